// TForm1: the project file commands: new, open, save, and saving when the window closes.
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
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
const char* const kDefaultExtension = "ple";

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

kpx::project::SettingsBlock TForm1::settingsBlock() const {
  const auto value = [this](const char* field) {
    return static_cast<std::int32_t>(kpx::cells::readDecimalNumber(control<QLineEdit>(field)->text().toStdString()));
  };
  kpx::project::SettingsBlock block;
  block.baudIndex = control<QComboBox>("ComboBox8")->currentIndex();
  block.dataBitsIndex = control<QComboBox>("ComboBox6")->currentIndex();
  block.parityIndex = control<QComboBox>("ComboBox5")->currentIndex();
  block.stopBitsIndex = control<QComboBox>("ComboBox7")->currentIndex();
  block.onValue1 = value("Edit183");
  block.offValue = value("Edit184");
  block.onValue2 = value("Edit185");
  return block;
}

bool TForm1::Save() {
  const std::optional<QString> path = prompts_.saveFileName(
      {QString::fromLatin1(kSaveFilter), QString::fromLatin1(kDefaultExtension), QString::fromStdString(state_.fileName)});
  if (!path) return false;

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
  refreshTitle();
  state_.modified = 0;
  return true;
}

bool TForm1::Open() {
  const std::optional<QString> path =
      prompts_.openFileName({QString::fromLatin1(kOpenFilter), QString::fromLatin1(kDefaultExtension), QString()});
  // Cancelled: the editor stays exactly as it was.
  if (!path) return false;
  std::vector<std::uint8_t> bytes;
  if (kpx::project::readFileHead(localPath(*path), bytes) != kpx::project::ReadStatus::Ok) {
    prompts_.message(QStringLiteral("無法讀取檔案「%1」。\n目前的專案保持不變。").arg(*path), QStringLiteral("錯誤"),
                     kpx::PromptIcon::Error);
    return false;
  }

  state_.projectReady = 0;
  state_.advancedFileOpen = 0;
  state_.modelTagMatch = 0;
  state_.advancedFlag = 0;
  state_.fileModelTag = {};
  const kpx::project::Decoded decoded = kpx::project::decode(bytes, state_.table);
  state_.advancedFlag = decoded.advancedFlag;
  state_.fileModelTag = decoded.tag;

  // An index the list does not have leaves it without a selection.
  const auto select = [this](const char* name, std::int32_t index) {
    kpx::forms::selectItem(control<QComboBox>(name), index);
  };
  select("ComboBox8", decoded.block.baudIndex);
  select("ComboBox5", decoded.block.parityIndex);
  select("ComboBox6", decoded.block.dataBitsIndex);
  select("ComboBox7", decoded.block.stopBitsIndex);
  checkJointSetting(state_.table.record(kpx::kDeviceSettingsIndex)[kpx::dev::kJointSetting]);
  Show();

  state_.fileName = path->toStdString();
  refreshTitle();
  panel_->hide();
  const kpx::ModelTag buildTag = kpx::buildModelTag(state_.deviceIdentity);
  state_.modelTagMatch = decoded.tag == buildTag ? 1 : 0;
  auto* advancedItem = findChild<QAction*>(QStringLiteral("menuAdvSetting"));
  if (kpx::project::accepted(decoded, buildTag)) {
    if (state_.advancedFlag == 1) {
      label64_->setText(QStringLiteral("進階檔已開啟"));
      state_.advancedFileOpen = 1;
      panel_->show();
    } else {
      label64_->setText(QStringLiteral("檔案已開啟"));
    }
    state_.projectReady = 1;
    loadItem_->setEnabled(!closeItem_->isChecked());
    advancedItem->setEnabled(true);
  } else {
    std::ranges::fill(state_.table.bytes(), std::uint8_t{0xFF});
    loadItem_->setEnabled(false);
    advancedItem->setEnabled(false);
    label64_->setText(QStringLiteral("版本錯誤，請檢查檔案版本。"));
    panel_->show();
  }
  label64_->adjustSize();
  label64_->move((panel_->width() - label64_->width()) / 2, (panel_->height() - label64_->height()) / 2);
  return true;
}

void TForm1::N7Click() { Save(); }

void TForm1::N6Click() {
  if (state_.modified) {
    // Yes and then no save (cancelled or failed) keeps the project: the user asked for it to be kept.
    if (prompts_.askYesNo(QStringLiteral("是否儲存變更?"), QStringLiteral("訊息")) && !Save()) return;
  }
  if (Open()) state_.modified = 0;
}

bool TForm1::N5Click() {
  // Unsaved work is cleared only once it has been saved; the project then keeps the saved name.
  const bool saveFirst = state_.modified != 0;
  if (saveFirst && !Save()) return false;
  panel_->hide();
  clearProjectTable();
  state_.modified = 0;
  if (!saveFirst) {
    state_.fileName = std::string(kpx::kDefaultFileName);
    refreshTitle();
  }
  state_.advancedFileOpen = 0;
  Show();
  loadItem_->setEnabled(!closeItem_->isChecked());
  return true;
}

void TForm1::clearProjectTable() {
  for (QLineEdit* field : nameFields_) field->clear();
  for (kpx::CellEdit* cell : dataCells_) cell->clear();
  kpx::project::clearTable(state_.table);
  state_.advancedFlag = 0;
}

void TForm1::menuNewFileClick() {
  if (!N5Click()) return;
  findChild<QAction*>(QStringLiteral("menuAdvSetting"))->setEnabled(true);
  kpx::project::fillNewDeviceSettings(state_.table, state_.deviceIdentity);
  checkJointSetting(kpx::dev::kJointContact);
  Show();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Unsaved work goes only when it was saved: a cancelled or failed save keeps the window open.
  if (state_.modified && !Save()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}
