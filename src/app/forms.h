// The eight forms of the program: created once each at start-up, in a fixed order, alive to the end.
#pragma once

#include <QStringList>
#include <memory>

#include "editor/form_shells.h"
#include "editor/main_window.h"
#include "editor/password_dialog.h"

namespace kpx {

class UserPrompts;
namespace serial {
class SerialChannel;
}

// One reference per form, through which the forms reach each other.
struct Forms {
  TForm1& Form1;
  TForm5& Form5;
  TForm3& Form3;
  TForm2& Form2;
  TForm6& Form6;
  TForm4& Form4;
  TForm7& Form7;
  TfrmAdvSetting& frmAdvSetting;
};

// Creates the forms in start-up order (TForm1, TForm5, TForm3, TForm2, TForm6, TForm4, TForm7,
// TfrmAdvSetting) and owns them. The prompts and the channel must outlive the forms.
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
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TForm5> form5_;
  std::unique_ptr<TForm3> form3_;
  std::unique_ptr<TForm2> form2_;
  std::unique_ptr<TForm6> form6_;
  std::unique_ptr<TForm4> form4_;
  std::unique_ptr<TForm7> form7_;
  std::unique_ptr<TfrmAdvSetting> frmAdvSetting_;
  Forms forms_;
};

}  // namespace kpx
