// The file controller: the project file commands and their questions, on the project model.
#include "editor/controllers/file_controller.h"

#include <QFile>
#include <QFileInfo>

#include "controls/prompts.h"
#include "document/output_file.h"
#include "document/project_file.h"
#include "session/edit_session.h"
#include "session/project.h"
#include "session/project_commands.h"
#include "session/recovery_file.h"
#include "session/recovery_snapshot.h"

namespace kpx {

namespace {

const char* const kOpenFilter = "KPX & VT7 File|*.kpx; *.vt7";
const char* const kSaveFilter = "KPX File|*.kpx";
// A name typed without an extension gets the one the open dialog shows.
const char* const kDefaultExtension = "kpx";
const char* const kVtqFileName = "NU.vtq";

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString defaultFileName() { return QString::fromUtf8(kDefaultFileName.data(), static_cast<qsizetype>(kDefaultFileName.size())); }

}  // namespace

FileController::FileController(session::Project& project, session::EditSession& session, UserPrompts& prompts,
                               RecordController& records, QObject* parent)
    : QObject(parent), project_(project), session_(session), prompts_(prompts), records_(records) {}

bool FileController::save() {
  // The file holds what is stored: unsaved typing is asked about first (values typed become the
  // project's; a refused one says why and stops).
  if (!settled()) return false;
  const std::optional<QString> path = prompts_.saveFileName(
      {QString::fromLatin1(kSaveFilter), QString::fromLatin1(kDefaultExtension), project_.fileName()});
  if (!path || !confirmOverwrite(*path)) return false;

  const std::vector<std::uint8_t> bytes = project_.fileBytes();
  std::string error;
  if (!output::writeWholeFile(localPath(*path), bytes, error)) {
    // The previous file, the file name and the unsaved state stay as they were.
    prompts_.message(tr("無法儲存檔案「%1」：%2\n專案尚未儲存，原有的檔案未被更動。")
                         .arg(*path, QString::fromLocal8Bit(error.c_str())),
                     tr("錯誤"), PromptIcon::Error);
    return false;
  }
  project_.markSaved(*path);
  rememberFileOnDisk();
  return true;
}

void FileController::rememberFileOnDisk() { fileOnDisk_ = session::fingerprintOf(project_.fileName()); }

bool FileController::confirmOverwrite(const QString& path) {
  const QFileInfo target(path);
  if (!target.exists()) return true;
  const bool ownFile = !project_.untitled() &&
                       target.absoluteFilePath() == QFileInfo(project_.fileName()).absoluteFilePath();
  if (!ownFile) return prompts_.askYesNo(tr("檔案「%1」已存在，是否覆蓋?").arg(path), tr("訊息"));
  // The project's own file: ask only when another program changed it since it was opened or saved.
  if (!session::changedOnDisk(fileOnDisk_, path)) return true;
  return prompts_.askYesNo(tr("檔案「%1」已被其他程式修改，是否覆蓋?").arg(path), tr("訊息"));
}

bool FileController::openChosen() {
  const std::optional<QString> path =
      prompts_.openFileName({QString::fromLatin1(kOpenFilter), QString::fromLatin1(kDefaultExtension), QString()});
  // Cancelled: the editor stays exactly as it was.
  if (!path) return false;
  return open(*path);
}

bool FileController::open(const QString& path) {
  // Also for a file named on the command line, after recovered typing came back.
  if (!settled()) return false;
  std::vector<std::uint8_t> bytes;
  if (project::readFileHead(localPath(path), bytes) != project::ReadStatus::Ok) {
    prompts_.message(tr("無法讀取檔案「%1」。\n目前的專案保持不變。").arg(path), tr("錯誤"),
                     PromptIcon::Error);
    return false;
  }
  // A file that is refused changes nothing.
  const session::OpenedFile file = session::contentsOfFile(bytes, project_.contents(), project_.deviceIdentity());
  if (file.status == session::OpenStatus::TooShort) {
    prompts_.message(tr("檔案「%1」太短 (%n 位元組)，不是完整的專案檔案。\n目前的專案保持不變。", nullptr,
                        static_cast<int>(bytes.size()))
                         .arg(path),
                     tr("錯誤"), PromptIcon::Error);
    return false;
  }
  if (file.status == session::OpenStatus::WrongModel) {
    prompts_.message(tr("版本錯誤，請檢查檔案版本。"), tr("錯誤"), PromptIcon::Error);
    return false;
  }
  project_.replace(file.contents, path, false);
  rememberFileOnDisk();
  emit opened(project_.advancedFileOpen());
  return true;
}

void FileController::openWithQuestions() {
  if (!settled()) return;
  // Yes and then no save (cancelled or failed) keeps the project: the user asked for it to be kept.
  if (project_.isModified() && prompts_.askYesNo(tr("是否儲存變更?"), tr("訊息")) && !save())
    return;
  openChosen();
}

bool FileController::clear(int keys) {
  if (!settled()) return false;
  // Unsaved work is cleared only once it has been saved; the project then keeps the saved name.
  const bool saveFirst = project_.isModified();
  if (saveFirst && !save()) return false;
  // A new project carries this model's tag, whatever file was opened before; its name is never a
  // file's own, so saving over an existing file asks first.
  const QString name = saveFirst ? project_.fileName() : defaultFileName();
  project_.replace(session::commands::newProjectContents(project_.contents(), project_.deviceIdentity(), keys), name, true);
  fileOnDisk_ = {};
  emit cleared();
  return true;
}

bool FileController::confirmClose() {
  // Unsaved typing first, then unsaved work goes only when the user says so: save (a cancelled or
  // failed save keeps the window open), don't save, or cancel.
  if (!settled()) return false;
  if (!project_.isModified()) return true;
  const Answer answer = prompts_.askSaveDiscardCancel(tr("是否儲存變更?"), tr("訊息"));
  return answer == Answer::Discard || (answer == Answer::Save && save());
}

bool FileController::switchDisplayMode(int asciiMode) {
  // Yes and then a save that did not happen keeps the project and the mode as they were.
  if (!settled()) return false;
  if (project_.isModified() && prompts_.askYesNo(tr("是否儲存變更?"), tr("訊息")) && !save())
    return false;
  // The cleared project gets the device settings of a new project.
  session::ProjectContents contents = session::commands::newProjectContents(project_.contents(), project_.deviceIdentity());
  contents.advancedFileOpen = project_.advancedFileOpen();
  session_.setAsciiMode(asciiMode);
  project_.replace(contents, QString::fromLatin1(kVtqFileName), true);
  fileOnDisk_ = {};
  return true;
}

std::optional<session::RecoverySnapshot> FileController::recoverySnapshot() const {
  return session::snapshotOf(project_, session_, fileOnDisk_);
}

bool FileController::settled() { return session_.settleDraft() == session::SettleOutcome::Settled; }

bool FileController::restore(const session::RecoverySnapshot& snapshot) {
  if (!session::restoreSnapshot(project_, session_, snapshot)) return false;
  // The file on disk as it was when the work began: saving over it unchanged asks nothing.
  fileOnDisk_ = snapshot.fileOnDisk;
  emit restored();
  return true;
}

}  // namespace kpx
