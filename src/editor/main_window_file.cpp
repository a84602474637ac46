// MainWindow: the project file commands: new, open, save, and saving when the window closes.
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "document/cell_rules.h"
#include "document/project_file.h"
#include "editor/cell_edit.h"
#include "editor/form_controls.h"
#include "editor/main_window.h"

namespace {

const char* const kOpenFilter = "KPX & VT7 File|*.kpx; *.vt7";
const char* const kSaveFilter = "KPX File|*.kpx";
// A name typed without an extension gets the one the open dialog shows.
const char* const kDefaultExtension = "kpx";

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

kpx::project::SettingsBlock MainWindow::settingsBlock() const {
  const auto value = [](const QString& text) {
    return static_cast<std::int32_t>(kpx::cells::readDecimalNumber(text.toStdString()));
  };
  const TransferListIndexes lists = transferListIndexes();
  const kpx::ValueFieldTexts values = valueFieldTexts();
  kpx::project::SettingsBlock block;
  block.baudIndex = lists.baud;
  block.dataBitsIndex = lists.dataBits;
  block.parityIndex = lists.parity;
  block.stopBitsIndex = lists.stopBits;
  block.onValue1 = value(values.onValue1);
  block.offValue = value(values.offValue);
  block.onValue2 = value(values.onValue2);
  return block;
}

bool MainWindow::saveToChosenFile() {
  const std::optional<QString> path = prompts_.saveFileName(
      {QString::fromLatin1(kSaveFilter), QString::fromLatin1(kDefaultExtension), QString::fromStdString(state_.fileName)});
  if (!path || !confirmOverwrite(*path)) return false;

  const kpx::project::SettingsBlock block = settingsBlock();
  const kpx::ModelTag tag = kpx::project::tagToSave(state_.fileModelTag, kpx::buildModelTag(state_.deviceIdentity));
  const std::vector<std::uint8_t> bytes = kpx::project::encode(state_.table, block, state_.advancedFlag, tag);

  std::string error;
  if (!kpx::project::writeFileAtomically(localPath(*path), bytes, error)) {
    // The previous file, the file name and the unsaved state stay as they were.
    prompts_.message(QStringLiteral("無法儲存檔案「%1」：%2\n專案尚未儲存，原有的檔案未被更動。")
                         .arg(*path, QString::fromLocal8Bit(error.c_str())),
                     QStringLiteral("錯誤"), kpx::PromptIcon::Error);
    return false;
  }
  state_.fileName = path->toStdString();
  markSaved();
  return true;
}

bool MainWindow::confirmOverwrite(const QString& path) {
  const QFileInfo target(path);
  if (!target.exists()) return true;
  if (target.absoluteFilePath() == QFileInfo(QString::fromStdString(state_.fileName)).absoluteFilePath()) return true;
  return prompts_.askYesNo(QStringLiteral("檔案「%1」已存在，是否覆蓋?").arg(path), QStringLiteral("訊息"));
}

bool MainWindow::openChosenFile() {
  const std::optional<QString> path =
      prompts_.openFileName({QString::fromLatin1(kOpenFilter), QString::fromLatin1(kDefaultExtension), QString()});
  // Cancelled: the editor stays exactly as it was.
  if (!path) return false;
  return openProjectFile(*path);
}

bool MainWindow::openProjectFile(const QString& path) {
  std::vector<std::uint8_t> bytes;
  if (kpx::project::readFileHead(localPath(path), bytes) != kpx::project::ReadStatus::Ok) {
    prompts_.message(QStringLiteral("無法讀取檔案「%1」。\n目前的專案保持不變。").arg(path), QStringLiteral("錯誤"),
                     kpx::PromptIcon::Error);
    return false;
  }

  // A file that is refused changes nothing: it is decoded into a table of its own first.
  const kpx::ModelTag buildTag = kpx::buildModelTag(state_.deviceIdentity);
  kpx::KeyTable table = state_.table;
  const kpx::project::Decoded decoded = kpx::project::decode(bytes, table);
  if (bytes.size() < kpx::project::kFileSize) {
    prompts_.message(QStringLiteral("檔案「%1」太短 (%2 位元組)，不是完整的專案檔案。\n目前的專案保持不變。")
                         .arg(path)
                         .arg(bytes.size()),
                     QStringLiteral("錯誤"), kpx::PromptIcon::Error);
    return false;
  }
  if (!kpx::project::accepted(decoded, buildTag)) {
    prompts_.message(QStringLiteral("版本錯誤，請檢查檔案版本。"), QStringLiteral("錯誤"), kpx::PromptIcon::Error);
    return false;
  }

  state_.table = table;
  state_.projectReady = 0;
  state_.advancedFileOpen = 0;
  state_.advancedFlag = decoded.advancedFlag;
  state_.fileModelTag = decoded.tag;

  // An index the list does not have leaves it without a selection.
  kpx::forms::selectItem(transferLists_[0], decoded.block.baudIndex);
  kpx::forms::selectItem(transferLists_[1], decoded.block.parityIndex);
  kpx::forms::selectItem(transferLists_[2], decoded.block.dataBitsIndex);
  kpx::forms::selectItem(transferLists_[3], decoded.block.stopBitsIndex);
  checkJointSetting(state_.table.record(kpx::kDeviceSettingsIndex)[kpx::dev::kJointSetting]);
  showRecord();
  // The value fields come from the file even when no entry is selected: the load and the next
  // save read them.
  valueFields_[0]->setText(QString::number(decoded.block.onValue1));
  valueFields_[1]->setText(QString::number(decoded.block.offValue));
  valueFields_[2]->setText(QString::number(decoded.block.onValue2));

  state_.fileName = path.toStdString();
  startFreshHistory();
  setModified(false);
  messagePanel_->hide();
  state_.modelTagMatch = 1;
  if (state_.advancedFlag == 1) {
    panelMessage_->setText(QStringLiteral("進階檔已開啟"));
    state_.advancedFileOpen = 1;
    messagePanel_->show();
  } else {
    panelMessage_->setText(QStringLiteral("檔案已開啟"));
  }
  state_.projectReady = 1;
  loadItem_->setEnabled(!closeItem_->isChecked());
  advancedItem_->setEnabled(true);
  panelMessage_->adjustSize();
  panelMessage_->move((messagePanel_->width() - panelMessage_->width()) / 2, (messagePanel_->height() - panelMessage_->height()) / 2);
  return true;
}

void MainWindow::saveProject() { saveToChosenFile(); }

void MainWindow::openProject() {
  if (state_.modified) {
    // Yes and then no save (cancelled or failed) keeps the project: the user asked for it to be kept.
    if (prompts_.askYesNo(QStringLiteral("是否儲存變更?"), QStringLiteral("訊息")) && !saveToChosenFile()) return;
  }
  openChosenFile();
}

bool MainWindow::clearProject() {
  // Unsaved work is cleared only once it has been saved; the project then keeps the saved name.
  const bool saveFirst = state_.modified != 0;
  if (saveFirst && !saveToChosenFile()) return false;
  messagePanel_->hide();
  clearProjectTable();
  // A new project carries this model's tag, whatever file was opened before.
  state_.fileModelTag = {};
  if (!saveFirst) state_.fileName = std::string(kpx::kDefaultFileName);
  startFreshHistory();
  setModified(false);
  state_.advancedFileOpen = 0;
  showRecord();
  loadItem_->setEnabled(!closeItem_->isChecked());
  return true;
}

void MainWindow::clearProjectTable() {
  for (QLineEdit* field : nameFields_) field->clear();
  for (kpx::CellEdit* cell : dataCells_) cell->clear();
  kpx::project::clearTable(state_.table);
  state_.advancedFlag = 0;
}

void MainWindow::newProject() {
  if (!clearProject()) return;
  advancedItem_->setEnabled(true);
  kpx::project::fillNewDeviceSettings(state_.table, state_.deviceIdentity);
  checkJointSetting(kpx::dev::kJointContact);
  showRecord();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Unsaved work goes only when the user says so: save (a cancelled or failed save keeps the
  // window open), don't save, or cancel.
  if (state_.modified) {
    const kpx::Answer answer = prompts_.askSaveDiscardCancel(QStringLiteral("是否儲存變更?"), QStringLiteral("訊息"));
    if (answer == kpx::Answer::Cancel || (answer == kpx::Answer::Save && !saveToChosenFile())) {
      event->ignore();
      return;
    }
  }
  QMainWindow::closeEvent(event);
}
