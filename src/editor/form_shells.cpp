// Names, captions and sizes of the dialogs that are not yet filled in.
#include "editor/form_shells.h"

namespace {

void setUpForm(QDialog& form, const char* name, const QString& caption, QSize clientSize) {
  form.setObjectName(QString::fromLatin1(name));
  form.setWindowTitle(caption);
  form.resize(clientSize);
}

}  // namespace

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
  setUpForm(*this, "TForm5", QStringLiteral("訊息"), {270, 124});
}

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
  setUpForm(*this, "TForm3", QStringLiteral("测试-回传资料"), {330, 268});
  move(202, 249);
}

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  setUpForm(*this, "TForm2", QStringLiteral("鲍率设定"), {261, 195});
}

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
  setUpForm(*this, "TForm6", QStringLiteral("鲍率设定"), {261, 195});
}

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
  setUpForm(*this, "TForm4", QStringLiteral("ASCII鍵盤設定"), {430, 210});
}

TfrmAdvSetting::TfrmAdvSetting(QWidget* parent) : QDialog(parent) {
  setUpForm(*this, "TfrmAdvSetting", QStringLiteral("進階設定"), {400, 320});
}
