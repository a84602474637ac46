// The eight forms of the program: the main window and the dialogs its controllers create, alive to the end.
#pragma once

#include <QStringList>
#include <memory>

#include "editor/dialogs/keyboard_picker.h"
#include "editor/dialogs/password_dialog.h"
#include "editor/main_window.h"
#include "tools/advanced_settings_dialog.h"
#include "tools/serial_settings_dialogs.h"
#include "tools/test_console.h"
#include "transfer/load_dialog.h"

namespace kpx {

class UserPrompts;
namespace serial {
class SerialChannel;
}

// One reference per form: start-up shows the main window, tests reach every form.
struct Forms {
  MainWindow& mainWindow;
  LoadDialog& loadDialog;
  TestConsole& console;
  EntrySerialDialog& entrySerialDialog;
  BaudDialog& baudDialog;
  KeyboardPicker& keyboardPicker;
  PasswordDialog& passwordDialog;
  AdvancedSettingsDialog& advancedSettingsDialog;
};

// Creates the main window, whose controllers create the dialogs they show, and owns it. The
// prompts and the channel must outlive the forms.
class ApplicationForms {
 public:
  ApplicationForms(UserPrompts& prompts, serial::SerialChannel& channel);
  ~ApplicationForms();
  ApplicationForms(const ApplicationForms&) = delete;
  ApplicationForms& operator=(const ApplicationForms&) = delete;

  const Forms& forms() const { return forms_; }
  // The class names of the forms: the main window, then its dialogs in the order of Forms.
  const QStringList& creationOrder() const { return creationOrder_; }

 private:
  std::unique_ptr<MainWindow> mainWindow_;
  Forms forms_;
  QStringList creationOrder_;
};

}  // namespace kpx
