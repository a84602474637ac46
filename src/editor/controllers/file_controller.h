// The file controller: new, open, save and the questions before unsaved work would be lost, the
// display-mode switch that clears the project, and the recovery snapshot; it speaks to the user
// through the prompts. No widgets.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "session/file_fingerprint.h"

namespace kpx {

class UserPrompts;
class RecordController;
namespace session {
class Project;
class EditSession;
struct RecoverySnapshot;
}  // namespace session

class FileController final : public QObject {
  Q_OBJECT

 public:
  FileController(session::Project& project, session::EditSession& session, UserPrompts& prompts,
                 RecordController& records, QObject* parent);

  // Shows the save dialog and writes the project; false when cancelled or when writing failed.
  bool save();
  // Shows the open dialog and reads the chosen file; false when cancelled or refused, and then
  // nothing changed.
  bool openChosen();
  // Reads the project at `path` as the open command does after its dialog.
  bool open(const QString& path);
  // "開啟舊檔(&O)": the questions, then the open dialog.
  void openWithQuestions();
  // "開新檔案(&N)", with the layout of `keys` (0: the layout stays): the questions, a save of
  // unsaved work, then the new project. False when that did not happen.
  bool clear(int keys);
  // Closing: the questions; true when the window may close.
  bool confirmClose();
  // The display-mode switch clears the project after the questions; false when it did not happen.
  bool switchDisplayMode(int asciiMode);

  // The unsaved work (draft included) for the recovery file; nullopt when there is none.
  std::optional<session::RecoverySnapshot> recoverySnapshot() const;
  // Brings recovered work back; false (and nothing changed) for a project this editor does not open.
  bool restore(const session::RecoverySnapshot& snapshot);

 signals:
  // A project file was opened (an advanced file when `advancedFile`).
  void opened(bool advancedFile);
  // A new project replaced the one before.
  void cleared();
  // Recovered work was brought back.
  void restored();

 private:
  // Asks before a save writes over an existing file that is not the project's own, or over the
  // project's own file when another program changed it.
  bool confirmOverwrite(const QString& path);
  void rememberFileOnDisk();
  // The session's guard before the project is replaced, left or written: true when it may go on.
  bool settled();

  session::Project& project_;
  session::EditSession& session_;
  UserPrompts& prompts_;
  RecordController& records_;
  // The file as it was when opened or saved, to notice another program's change.
  session::FileFingerprint fileOnDisk_;
};

}  // namespace kpx
