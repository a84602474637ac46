// The serial settings dialogs: EntrySerialDialog edits one entry's SerialFormat, BaudDialog reopens the PC's port.
#pragma once

#include <QDialog>
#include <cstdint>

class QComboBox;
class QPushButton;
class QShowEvent;

namespace kpx {

class UserPrompts;
namespace session {
class PortAccess;
}  // namespace session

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
  // `prompts` says why "储存" refuses.
  explicit EntrySerialDialog(kpx::UserPrompts& prompts, QWidget* parent = nullptr);

  // The entry the next showing edits and its SerialFormat; set before each showing.
  void setEntry(int index, std::uint8_t serialFormat);
  // Sets the lists from the entry's SerialFormat; runs each time the dialog is shown.
  void showEntryFormat();
  // "储存": gives out the lists' SerialFormat for the selected entry and closes.
  void saveEntryFormat();
  // "取消": closes; nothing changes.
  void cancel();

 signals:
  // The SerialFormat chosen for entry `index`; the caller makes it a change of the project.
  void formatAccepted(int index, std::uint8_t format);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The entry set, or -1 when none is or it is no record.
  int selectedRecord() const;

  kpx::UserPrompts& prompts_;
  int index_ = -1;
  std::uint8_t serialFormat_ = 0;
};

// The baud-rate dialog of the test console: reopens the PC's port with the chosen settings.
class BaudDialog final : public kpx::SerialSettingsForm {
  Q_OBJECT

 public:
  // `port` is the main window's port, which "储存" reopens.
  explicit BaudDialog(kpx::session::PortAccess& port, QWidget* parent = nullptr);

  // "储存": the baud text to the console (baudTextChosen), port closed and, with a baud rate chosen,
  // opened again.
  void applyBaud();
  // "取消": closes; nothing changes.
  void cancel();

 signals:
  // The chosen baud rate's text, empty when none is chosen; the console shows it in its baud field.
  void baudTextChosen(const QString& text);

 private:
  kpx::session::PortAccess& port_;
};
