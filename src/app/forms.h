// The eight forms of the program: created once each at start-up, in a fixed order, alive to the end.
#pragma once

#include <QStringList>
#include <memory>

#include "editor/dialogs/keyboard_picker.h"
#include "editor/main_window.h"
#include "editor/dialogs/password_dialog.h"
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

// Creates the forms in start-up order (MainWindow, LoadDialog, TestConsole, EntrySerialDialog, BaudDialog, KeyboardPicker, PasswordDialog,
// AdvancedSettingsDialog) and owns them. The prompts and the channel must outlive the forms.
class ApplicationForms {
 public:
  ApplicationForms(UserPrompts& prompts, serial::SerialChannel& channel);
  ~ApplicationForms();
  ApplicationForms(const ApplicationForms&) = delete;
  ApplicationForms& operator=(const ApplicationForms&) = delete;

  const Forms& forms() const { return forms_; }
  // The class names of the forms in the order they were created.
  const QStringList& creationOrder() const { return creationOrder_; }

 private:
  template <typename Form, typename... Args>
  std::unique_ptr<Form> create(Args&&... args);

  QStringList creationOrder_;
  // Declared in creation order: members are built top to bottom.
  std::unique_ptr<MainWindow> mainWindow_;
  std::unique_ptr<LoadDialog> loadDialog_;
  std::unique_ptr<TestConsole> console_;
  std::unique_ptr<EntrySerialDialog> entrySerialDialog_;
  std::unique_ptr<BaudDialog> baudDialog_;
  std::unique_ptr<KeyboardPicker> keyboardPicker_;
  std::unique_ptr<PasswordDialog> passwordDialog_;
  std::unique_ptr<AdvancedSettingsDialog> advancedSettingsDialog_;
  Forms forms_;
};

}  // namespace kpx
