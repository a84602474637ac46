// The password dialog: two fields and buttons; it checks nothing.
#pragma once

#include <QDialog>

class QLineEdit;

class PasswordDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit PasswordDialog(QWidget* parent = nullptr);

  void confirm();
  void clearFields();

 private:
  QLineEdit* account_ = nullptr;
  QLineEdit* password_ = nullptr;
};
