// Creation of the eight forms in start-up order.
#include "app/forms.h"

#include "session/project_commands.h"

namespace kpx {

template <typename Form, typename... Args>
std::unique_ptr<Form> ApplicationForms::create(Args&&... args) {
  auto form = std::make_unique<Form>(std::forward<Args>(args)...);
  creationOrder_ << QString::fromLatin1(form->metaObject()->className());
  return form;
}

// The dialogs get the project, the port session (its PortAccess side) and the prompts; they
// never see the main window itself.
ApplicationForms::ApplicationForms(UserPrompts& prompts, serial::SerialChannel& channel)
    : mainWindow_(create<MainWindow>(prompts, channel)),
      loadDialog_(create<LoadDialog>(mainWindow_->project(), mainWindow_->port())),
      console_(create<TestConsole>(mainWindow_->project(), mainWindow_->port(), prompts)),
      entrySerialDialog_(create<EntrySerialDialog>(prompts)),
      baudDialog_(create<BaudDialog>(mainWindow_->port())),
      keyboardPicker_(create<KeyboardPicker>()),
      passwordDialog_(create<PasswordDialog>()),
      advancedSettingsDialog_(create<AdvancedSettingsDialog>()),
      forms_{*mainWindow_, *loadDialog_, *console_, *entrySerialDialog_, *baudDialog_, *keyboardPicker_, *passwordDialog_, *advancedSettingsDialog_} {
  mainWindow_->setPasswordDialog(passwordDialog_.get());
  mainWindow_->setLoadDialog(loadDialog_.get());
  mainWindow_->setConsole(console_.get(), [console = console_.get()](const QString& testBaudText, bool asciiMode) {
    console->setTestBaudText(testBaudText);
    console->setAsciiMode(asciiMode);
  });
  mainWindow_->setEntrySerialDialog(entrySerialDialog_.get(),
                                    [dialog = entrySerialDialog_.get()](int index, std::uint8_t serialFormat) {
                                      dialog->setEntry(index, serialFormat);
                                    });
  console_->setBaudDialog(baudDialog_.get());
  mainWindow_->setKeyboardPicker(keyboardPicker_.get());
  QObject::connect(keyboardPicker_.get(), &KeyboardPicker::keyPicked, mainWindow_.get(), &MainWindow::writePickedKey);
  mainWindow_->setAdvancedSettingsDialog(advancedSettingsDialog_.get(),
                                         [dialog = advancedSettingsDialog_.get()](ConstRecordSpan deviceSettings) {
                                           dialog->loadDeviceSettings(deviceSettings);
                                         });
  // The dialogs give their values out; the project takes them as changes that can be undone.
  session::Project& project = mainWindow_->project();
  QObject::connect(advancedSettingsDialog_.get(), &AdvancedSettingsDialog::settingsAccepted, mainWindow_.get(),
                   [&project](const session::RecordBytes& device) { session::commands::setDeviceSettings(project, device); });
  QObject::connect(entrySerialDialog_.get(), &EntrySerialDialog::formatAccepted, mainWindow_.get(),
                   [&project](int index, std::uint8_t format) { session::commands::setEntrySerialFormat(project, index, format); });
  // Closing the main window ends the program, whatever dialog is still open.
  for (QWidget* dialog : std::initializer_list<QWidget*>{loadDialog_.get(), console_.get(), entrySerialDialog_.get(), baudDialog_.get(),
                                                         keyboardPicker_.get(), passwordDialog_.get(), advancedSettingsDialog_.get()})
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
}

// The dialogs go first; the main window, which refers to them, goes last.
ApplicationForms::~ApplicationForms() = default;

}  // namespace kpx
