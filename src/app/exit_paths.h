// Every way out of the editor that it can catch, each ending the editor through its normal
// shutdown after a held "發" has been released.
#pragma once

#include <functional>

#include "controls/prompts.h"

class MainWindow;
class QGuiApplication;

namespace kpx::app {

class ShutdownSignals;

// The editor's prompts, which a way out that nobody is there to answer (a signal, a logout) makes
// quiet while it releases a held "發": a message then (the port that cannot be reopened) goes to
// standard error instead of a box that would hold the end up. Questions always go to the user.
class ExitPrompts final : public UserPrompts {
 public:
  explicit ExitPrompts(UserPrompts& shown) : shown_(shown) {}
  void setQuiet(bool quiet) { quiet_ = quiet; }
  bool quiet() const { return quiet_; }

  void message(const QString& text, const QString& caption, PromptIcon icon) override;
  bool askYesNo(const QString& text, const QString& caption) override { return shown_.askYesNo(text, caption); }
  Answer askSaveDiscardCancel(const QString& text, const QString& caption, Unsaved what) override {
    return shown_.askSaveDiscardCancel(text, caption, what);
  }
  std::optional<QString> openFileName(const FileDialogRequest& request) override { return shown_.openFileName(request); }
  std::optional<QString> saveFileName(const FileDialogRequest& request) override { return shown_.saveFileName(request); }
  bool askRestore(const QString& text, const QString& caption) override { return shown_.askRestore(text, caption); }
  std::optional<QString> askText(const QString& label, const QString& caption, const QString& proposed) override {
    return shown_.askText(label, caption, proposed);
  }

 private:
  UserPrompts& shown_;
  bool quiet_ = false;
};

// SIGTERM, SIGHUP and SIGINT, a desktop logout (the session asks for the work to be saved) and the
// end of the message loop first do what the button's release does while "發" is held (the release
// frame after a key press, its wait, the port back at 19200 8N1). Then a signal writes the recovery
// file and closes the window without questions, and a logout writes the recovery file, as before.
// The close box reaches the same release through the window's close event. `prompts` are quiet
// during the release of a signal, a logout and the end of the loop.
void connectExitPaths(QGuiApplication& app, ShutdownSignals& shutdownSignals, MainWindow& window,
                      ExitPrompts& prompts, std::function<void()> flushRecovery);

}  // namespace kpx::app
