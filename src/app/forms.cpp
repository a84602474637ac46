// Creation of the eight forms in start-up order.
#include "app/forms.h"

namespace kpx {

template <typename Form, typename... Args>
std::unique_ptr<Form> ApplicationForms::create(Args&&... args) {
  auto form = std::make_unique<Form>(std::forward<Args>(args)...);
  creationOrder_ << QString::fromLatin1(form->metaObject()->className());
  return form;
}

ApplicationForms::ApplicationForms(UserPrompts& prompts, serial::SerialChannel& channel)
    : window_(create<MainWindow>(prompts, channel)),
      form5_(create<LoadDialog>(*window_)),
      form3_(create<TestConsole>(*window_)),
      form2_(create<EntrySerialDialog>(*window_)),
      form6_(create<BaudDialog>(*window_, *form3_)),
      form4_(create<KeyboardPicker>(*window_)),
      form7_(create<PasswordDialog>()),
      frmAdvSetting_(create<AdvancedSettingsDialog>(*window_)),
      forms_{*window_, *form5_, *form3_, *form2_, *form6_, *form4_, *form7_, *frmAdvSetting_} {
  window_->setPasswordDialog(form7_.get());
  window_->setLoadDialog(form5_.get());
  window_->setConsole(form3_.get());
  window_->setEntrySerialDialog(form2_.get());
  window_->setBaudDialog(form6_.get());
  form3_->setBaudDialog(form6_.get());
  window_->setKeyboardPicker(form4_.get());
  window_->setAdvancedSettingsDialog(frmAdvSetting_.get());
  // Closing the main window ends the program, whatever dialog is still open.
  for (QWidget* dialog : std::initializer_list<QWidget*>{form5_.get(), form3_.get(), form2_.get(), form6_.get(),
                                                         form4_.get(), form7_.get(), frmAdvSetting_.get()})
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
}

// The dialogs go first; the main window, which refers to them, goes last.
ApplicationForms::~ApplicationForms() = default;

}  // namespace kpx
