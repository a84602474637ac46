// The dialogs that start-up creates besides the main window; each is filled in by its own feature.
#pragma once

#include <QDialog>

// The load dialog.
class TForm5 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm5(QWidget* parent = nullptr);
};

// The test console.
class TForm3 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);
};

// The serial settings of one entry.
class TForm2 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);
};

// The baud-rate dialog.
class TForm6 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm6(QWidget* parent = nullptr);
};

// The ASCII keyboard picker.
class TForm4 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* parent = nullptr);
};

// The advanced settings.
class TfrmAdvSetting final : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAdvSetting(QWidget* parent = nullptr);
};
