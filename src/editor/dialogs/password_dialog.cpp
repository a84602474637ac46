// The password dialog: account and password fields, "確定" does nothing, "取消" empties both fields.
#include "editor/dialogs/password_dialog.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "controls/caption_fit.h"
#include "controls/form_controls.h"

namespace {

constexpr QSize kClientSize{218, 336};

using kpx::forms::addButton;
using kpx::forms::addField;
using kpx::forms::addLabel;

}  // namespace

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PasswordDialog"));
  setWindowTitle(QStringLiteral("Password"));
  setFixedSize(kClientSize);
  move(543, 428);

  addLabel(this, QStringLiteral("Label1"), {16, 20}, tr("帳號"));
  addLabel(this, QStringLiteral("Label2"), {16, 48}, tr("密碼"));
  account_ = addField(this, QStringLiteral("Edit1"), {56, 16, 145, 21});
  password_ = addField(this, QStringLiteral("Edit2"), {56, 44, 145, 21});
  password_->setEchoMode(QLineEdit::Password);
  password_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // '*'

  QPushButton* ok = addButton(this, QStringLiteral("Button1"), {24, 76, 75, 25}, tr("確定"));
  QPushButton* cancel = addButton(this, QStringLiteral("Button2"), {118, 76, 75, 25}, tr("取消"));
  connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
  connect(cancel, &QPushButton::clicked, this, [this] { clearFields(); });

  // Controls without a role of their own.
  auto* memo = new QPlainTextEdit(this);
  memo->setObjectName(QStringLiteral("Memo1"));
  memo->setGeometry(16, 112, 185, 89);
  addButton(this, QStringLiteral("Button3"), {16, 208, 89, 25}, QStringLiteral("Button3"));
  addButton(this, QStringLiteral("Button4"), {112, 208, 89, 25}, QStringLiteral("Button3"));
  for (int i = 0; i < 10; ++i)
    addField(this, QStringLiteral("Edit%1").arg(3 + i), {16 + 38 * (i % 5), 240 + 24 * (i / 5), 33, 21},
             QStringLiteral("Edit3"));
  addButton(this, QStringLiteral("Button5"), {72, 296, 75, 25}, QStringLiteral("OK"));
  kpx::forms::fitDialogToCaptions(*this, kClientSize);
}

// "確定" checks nothing and changes nothing: the user leaves the dialog with its close button.
void PasswordDialog::confirm() {}

void PasswordDialog::clearFields() {
  account_->clear();
  password_->clear();
}
