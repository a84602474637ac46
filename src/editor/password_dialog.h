// The password dialog TForm7: two fields and buttons; it checks nothing.
#pragma once

#include <QDialog>

class QLineEdit;

class TForm7 final : public QDialog {
  Q_OBJECT

 public:
  explicit TForm7(QWidget* parent = nullptr);

  void Button1Click();
  void Button2Click();

 private:
  QLineEdit* account_ = nullptr;
  QLineEdit* password_ = nullptr;
};
