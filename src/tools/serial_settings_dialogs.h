// The serial settings dialogs: EntrySerialDialog edits one entry's SerialFormat, BaudDialog reopens the PC's port.
#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QPushButton;
class QShowEvent;
class MainWindow;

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
class EntrySerialDialog final : public kpx::SerialSettingsForm {
  Q_OBJECT

 public:
  // `window` holds the key table and the selection.
  explicit EntrySerialDialog(MainWindow& window, QWidget* parent = nullptr);

  // Sets the lists from the selected entry's SerialFormat; runs each time the dialog is shown.
  void showEntryFormat();
  // "储存": writes the lists' SerialFormat into the selected entry, shows it and closes.
  void saveEntryFormat();
  // "取消": closes; nothing changes.
  void cancel();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The selected entry, or -1 when no record is selected.
  int selectedRecord() const;

  MainWindow& window_;
};

// The baud-rate dialog of the test console: reopens the PC's port with the chosen settings.
class BaudDialog final : public kpx::SerialSettingsForm {
  Q_OBJECT

 public:
  // `window` owns the port; `console` holds the baud field "Edit2" that gets the chosen rate.
  BaudDialog(MainWindow& window, QWidget& console, QWidget* parent = nullptr);

  // "储存": baud text into the console, port closed and, with a baud rate chosen, opened again.
  void applyBaud();
  // "取消": closes; nothing changes.
  void cancel();

 private:
  MainWindow& window_;
  QPointer<QWidget> console_;
};
