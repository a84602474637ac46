// The display mode's hidden items, "16進制" and "ASCII": a choice switches the mode after the
// file controller's questions; the marks follow the edit session's mode.
#pragma once

#include <QObject>

class QAction;

namespace kpx {

class FileController;
namespace session {
class EditSession;
}  // namespace session

class DisplayModeController final : public QObject {
  Q_OBJECT

 public:
  DisplayModeController(session::EditSession& session, FileController& files, QObject* parent);

  QAction* hexAction() const { return hexAction_; }
  QAction* asciiAction() const { return asciiAction_; }

  // Switches to the mode (0 hexadecimal, 1 ASCII), which clears the project after the questions.
  void choose(int asciiMode);
  // The marks as the session's mode is.
  void showMode();

 private:
  session::EditSession& session_;
  FileController& files_;
  QAction* hexAction_;
  QAction* asciiAction_;
};

}  // namespace kpx
