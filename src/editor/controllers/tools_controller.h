// The tools controller: the hidden "Test" item with the test console and its baud dialog, the
// hidden "??" item with the keyboard picker, the password dialog behind Ctrl+Alt+P on the clear
// button, and "版本(&V)". It creates the dialogs it shows and owns their actions.
#pragma once

#include <QObject>
#include <memory>

class BaudDialog;
class KeyboardPicker;
class PasswordDialog;
class QAction;
class QComboBox;
class QPushButton;
class TestConsole;

namespace kpx {

class SelectionController;
class UserPrompts;
namespace session {
class Project;
class EditSession;
class PortSession;
}  // namespace session

class ToolsController final : public QObject {
  Q_OBJECT

 public:
  // `testBaudList` gives the console its baud text; `clearButton` takes the password key.
  ToolsController(session::Project& project, session::EditSession& session, session::PortSession& port,
                  UserPrompts& prompts, SelectionController& selection, const QComboBox& testBaudList,
                  QPushButton& clearButton, QObject* parent);
  ~ToolsController() override;

  QAction* consoleAction() const { return consoleAction_; }
  QAction* pickerAction() const { return pickerAction_; }
  QAction* versionAction() const { return versionAction_; }

  // The dialogs, each created when it is first wanted: the start shows none of them.
  TestConsole& console();
  BaudDialog& baudDialog();
  KeyboardPicker& keyboardPicker();
  PasswordDialog& passwordDialog();

  // The console, application-modal, with the test baud list's text and the display mode.
  void showTestConsole();
  // The picker, not modal, with the picture it had.
  void showKeyboardPicker();
  void showVersionInfo();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  session::Project& project_;
  session::EditSession& session_;
  session::PortSession& port_;
  UserPrompts& prompts_;
  SelectionController& selection_;
  const QComboBox& testBaudList_;
  QPushButton& clearButton_;
  QAction* consoleAction_;
  QAction* pickerAction_;
  QAction* versionAction_;
  std::unique_ptr<TestConsole> console_;
  std::unique_ptr<BaudDialog> baudDialog_;
  std::unique_ptr<KeyboardPicker> keyboardPicker_;
  std::unique_ptr<PasswordDialog> passwordDialog_;
};

}  // namespace kpx
