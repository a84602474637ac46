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
    : form1_(create<TForm1>(prompts, channel)),
      form5_(create<TForm5>(*form1_)),
      form3_(create<TForm3>(*form1_)),
      form2_(create<TForm2>(*form1_)),
      form6_(create<TForm6>(*form1_, *form3_)),
      form4_(create<TForm4>(*form1_)),
      form7_(create<TForm7>()),
      frmAdvSetting_(create<TfrmAdvSetting>(*form1_)),
      forms_{*form1_, *form5_, *form3_, *form2_, *form6_, *form4_, *form7_, *frmAdvSetting_} {
  form1_->setPasswordDialog(form7_.get());
  form1_->setLoadDialog(form5_.get());
  form1_->setConsole(form3_.get());
  form1_->setEntrySerialDialog(form2_.get());
  form1_->setBaudDialog(form6_.get());
  form3_->setBaudDialog(form6_.get());
  form1_->setKeyboardPicker(form4_.get());
  form1_->setAdvancedSettingsDialog(frmAdvSetting_.get());
  // Closing the main window ends the program, whatever dialog is still open.
  for (QWidget* dialog : std::initializer_list<QWidget*>{form5_.get(), form3_.get(), form2_.get(), form6_.get(),
                                                         form4_.get(), form7_.get(), frmAdvSetting_.get()})
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
}

// The dialogs go first; the main window, which refers to them, goes last.
ApplicationForms::~ApplicationForms() = default;

}  // namespace kpx
