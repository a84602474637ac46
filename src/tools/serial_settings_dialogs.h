// The serial settings dialogs: TForm2 edits one entry's SerialFormat, TForm6 reopens the PC's port.
#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QPushButton;
class QShowEvent;
class TForm1;

namespace kpx {

// The layout both dialogs share: baud, parity, data-bit and stop-bit lists, "储存" and "取消".
class SerialSettingsForm : public QDialog {
  Q_OBJECT

 public:
  QComboBox* baudList() const { return baud_; }      // ComboBox2
  QComboBox* parityList() const { return parity_; }  // ComboBox1
  QComboBox* dataBitsList() const { return dataBits_; }  // ComboBox3
  QComboBox* stopBitsList() const { return stopBits_; }  // ComboBox4

 protected:
  SerialSettingsForm(const char* objectName, QWidget* parent);
  QPushButton* saveButton() const { return save_; }      // Button1
  QPushButton* cancelButton() const { return cancel_; }  // Button2

 private:
  QComboBox* baud_ = nullptr;
  QComboBox* parity_ = nullptr;
  QComboBox* dataBits_ = nullptr;
  QComboBox* stopBits_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace kpx

// The serial format of the selected entry.
class TForm2 final : public kpx::SerialSettingsForm {
  Q_OBJECT

 public:
  // `form1` holds the key table and the selection.
  explicit TForm2(TForm1& form1, QWidget* parent = nullptr);

  // Sets the lists from the selected entry's SerialFormat; runs each time the dialog is shown.
  void FormActivate();
  // "储存": writes the lists' SerialFormat into the selected entry, shows it and closes.
  void Button1Click();
  // "取消": closes; nothing changes.
  void Button2Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The selected entry, or -1 when no record is selected.
  int selectedRecord() const;

  TForm1& form1_;
};

// The baud-rate dialog of the test console: reopens the PC's port with the chosen settings.
class TForm6 final : public kpx::SerialSettingsForm {
  Q_OBJECT

 public:
  // `form1` owns the port; `console` holds the baud field "Edit2" that gets the chosen rate.
  TForm6(TForm1& form1, QWidget& console, QWidget* parent = nullptr);

  // "储存": baud text into the console, port closed and, with a baud rate chosen, opened again.
  void Button1Click();
  // "取消": closes; nothing changes.
  void Button2Click();

 private:
  TForm1& form1_;
  QPointer<QWidget> console_;
};
