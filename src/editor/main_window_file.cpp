// MainWindow: the project file commands: new, open, save, and saving when the window closes.
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "controls/form_controls.h"
#include "document/cell_rules.h"
#include "document/project_file.h"
#include "editor/cell_edit.h"
#include "editor/main_window.h"
#include "session/file_fingerprint.h"
#include "session/project_commands.h"

namespace {

const char* const kOpenFilter = "KPX & VT7 File|*.kpx; *.vt7";
const char* const kSaveFilter = "KPX File|*.kpx";
// A name typed without an extension gets the one the open dialog shows.
const char* const kDefaultExtension = "kpx";

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

bool MainWindow::saveToChosenFile() {
  // A value being typed is saved as the project's value (a refused one says why and stops).
  if (!commitValueFields()) return false;
  const std::optional<QString> path = prompts_.saveFileName(
      {QString::fromLatin1(kSaveFilter), QString::fromLatin1(kDefaultExtension), project_.fileName()});
  if (!path || !confirmOverwrite(*path)) return false;

  const std::vector<std::uint8_t> bytes = project_.fileBytes();
  std::string error;
  if (!kpx::project::writeFileAtomically(localPath(*path), bytes, error)) {
    // The previous file, the file name and the unsaved state stay as they were.
    prompts_.message(QStringLiteral("無法儲存檔案「%1」：%2\n專案尚未儲存，原有的檔案未被更動。")
                         .arg(*path, QString::fromLocal8Bit(error.c_str())),
                     QStringLiteral("錯誤"), kpx::PromptIcon::Error);
    return false;
  }
  project_.markSaved(*path);
  rememberFileOnDisk();
  return true;
}

void MainWindow::rememberFileOnDisk() { fileOnDisk_ = kpx::session::fingerprintOf(project_.fileName()); }

bool MainWindow::confirmOverwrite(const QString& path) {
  const QFileInfo target(path);
  if (!target.exists()) return true;
  const bool ownFile = !project_.untitled() &&
                       target.absoluteFilePath() == QFileInfo(project_.fileName()).absoluteFilePath();
  if (!ownFile)
    return prompts_.askYesNo(QStringLiteral("檔案「%1」已存在，是否覆蓋?").arg(path), QStringLiteral("訊息"));
  // The project's own file: ask only when another program changed it since it was opened or saved.
  if (!kpx::session::changedOnDisk(fileOnDisk_, path)) return true;
  return prompts_.askYesNo(tr("檔案「%1」已被其他程式修改，是否覆蓋?").arg(path), QStringLiteral("訊息"));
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

  // A file that is refused changes nothing.
  const kpx::session::OpenedFile opened =
      kpx::session::contentsOfFile(bytes, project_.contents(), project_.deviceIdentity());
  if (opened.status == kpx::session::OpenStatus::TooShort) {
    prompts_.message(QStringLiteral("檔案「%1」太短 (%2 位元組)，不是完整的專案檔案。\n目前的專案保持不變。")
                         .arg(path)
                         .arg(bytes.size()),
                     QStringLiteral("錯誤"), kpx::PromptIcon::Error);
    return false;
  }
  if (opened.status == kpx::session::OpenStatus::WrongModel) {
    prompts_.message(QStringLiteral("版本錯誤，請檢查檔案版本。"), QStringLiteral("錯誤"), kpx::PromptIcon::Error);
    return false;
  }

  readiness_.projectReady = false;
  project_.replace(opened.contents, path, false);
  rememberFileOnDisk();
  readiness_.modelTagMatch = true;
  // An advanced file keeps the panel over the window, with its message.
  if (project_.advancedFileOpen())
    messagePanel_->showMessage(QStringLiteral("進階檔已開啟"), true);
  else
    messagePanel_->showMessage(QStringLiteral("檔案已開啟"), false);
  readiness_.projectReady = true;
  loadItem_->setEnabled(!closeItem_->isChecked());
  advancedItem_->setEnabled(true);
  return true;
}

void MainWindow::saveProject() { saveToChosenFile(); }

void MainWindow::openProject() {
  if (!settleDraft()) return;
  if (project_.isModified()) {
    // Yes and then no save (cancelled or failed) keeps the project: the user asked for it to be kept.
    if (prompts_.askYesNo(QStringLiteral("是否儲存變更?"), QStringLiteral("訊息")) && !saveToChosenFile()) return;
  }
  openChosenFile();
}

bool MainWindow::clearProject() { return clearProjectTo(0); }

bool MainWindow::clearProjectTo(int keys) {
  if (!settleDraft()) return false;
  // Unsaved work is cleared only once it has been saved; the project then keeps the saved name.
  const bool saveFirst = project_.isModified();
  if (saveFirst && !saveToChosenFile()) return false;
  messagePanel_->hide();
  // A new project carries this model's tag, whatever file was opened before; its name is never
  // a file's own, so saving over an existing file asks first.
  const QString name = saveFirst ? project_.fileName() : QString::fromUtf8(kpx::kDefaultFileName.data(), static_cast<qsizetype>(kpx::kDefaultFileName.size()));
  kpx::session::ProjectContents contents =
      kpx::session::commands::newProjectContents(project_.contents(), project_.deviceIdentity(), keys);
  project_.replace(contents, name, true);
  fileOnDisk_ = {};
  loadItem_->setEnabled(!closeItem_->isChecked());
  return true;
}

void MainWindow::newProject() {
  if (!clearProject()) return;
  advancedItem_->setEnabled(true);
}

void MainWindow::closeWithoutQuestions() {
  closeWithoutQuestions_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closeWithoutQuestions_) {
    QMainWindow::closeEvent(event);
    return;
  }
  // Unsaved typing first, then unsaved work goes only when the user says so: save (a cancelled or
  // failed save keeps the window open), don't save, or cancel.
  if (!settleDraft()) {
    event->ignore();
    return;
  }
  if (project_.isModified()) {
    const kpx::Answer answer = prompts_.askSaveDiscardCancel(QStringLiteral("是否儲存變更?"), QStringLiteral("訊息"));
    if (answer == kpx::Answer::Cancel || (answer == kpx::Answer::Save && !saveToChosenFile())) {
      event->ignore();
      return;
    }
  }
  QMainWindow::closeEvent(event);
}
