// The cell grid view: the selected entry's data cells, option boxes, lists, format and number, the
// store and clear buttons, and the test-send controls; the entry's controls show the draft and
// what the user changes in them goes into the draft only.
#pragma once

#include <QObject>
#include <QPoint>
#include <array>

#include "document/key_table.h"
#include "document/record_editing.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kpx::session {
class Project;
class EditSession;
}  // namespace kpx::session

namespace kpx {

class CellEdit;

class CellGridView final : public QObject {
  Q_OBJECT

 public:
  using DataCellList = std::array<CellEdit*, cell::kCount>;

  CellGridView(QWidget* client, const session::Project& project, session::EditSession& session, QObject* parent);

  // The controls, built in the window's order of creation.
  void buildCellRows();            // TX and RX cells, "RX / UP"
  void buildScheduleAndButtons();  // delayed execution, "儲存", "清除"
  void buildTestBaud();            // the test baud list
  void buildEntryNumber();         // "按鍵數位:" and its number
  void buildTxOutput();            // send mode, format, option boxes, read value, RX return, schedule, "發"
  void buildHidden();              // the relay list and the lock time, not offered on screen
  // After every control is built: upper case in the chain, and the draft follows the controls.
  void finishCells();

  // Cell k shows byte 8 + k of the selected record.
  const DataCellList& dataCells() const { return dataCells_; }
  int cellIndex(const QObject* cell) const;
  QCheckBox* optionBox(int n) const { return optionBoxes_[static_cast<std::size_t>(n - 1)]; }
  QComboBox* relayList() const { return relayList_; }
  QComboBox* sendModeList() const { return sendModeList_; }
  QComboBox* readValueList() const { return readValueList_; }
  QComboBox* testBaudList() const { return testBaudList_; }
  QLineEdit* serialFormatField() const { return serialFormatField_; }
  QLineEdit* testResultField() const { return testResultField_; }
  QPushButton* storeButton() const { return storeButton_; }
  QPushButton* clearButton() const { return clearButton_; }
  QPushButton* sendButton() const { return sendButton_; }

  // Repaints the entry's controls from the draft; the selected entry's number and format.
  void showDraft();
  void showSelection();
  // Shows the format of an entry the selection just prepared.
  void showPreparedFormat();
  // A refused store: the cell it names gets the focus (fields of other views are not looked at).
  void focusRefusedField(int field);
  // Takes the controls' state into the draft (a pending name stays as it is).
  void takeDraftFromControls();
  // Cells of the chain take upper-case hex digits in hexadecimal mode.
  void setHexMode(bool hex);
  // A tick by the mouse on option box n (1..5) clears the others, each box in its own order.
  void clearOtherOptionBoxes(int n);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CellEdit* addDataCell(int number, QPoint at, int width);

  QWidget* client_;
  const session::Project& project_;
  session::EditSession& session_;
  bool showingDraft_ = false;

  DataCellList dataCells_{};
  std::array<QCheckBox*, editing::kCheckBoxCount> optionBoxes_{};  // CheckBox1..5
  QComboBox* relayList_ = nullptr;                                  // ComboBox2
  QComboBox* sendModeList_ = nullptr;                               // ComboBox3
  QComboBox* readValueList_ = nullptr;                              // ComboBox4
  QComboBox* testBaudList_ = nullptr;                               // ComboBox1
  QLineEdit* serialFormatField_ = nullptr;                          // Edit98
  QLineEdit* testResultField_ = nullptr;                            // "結果", Edit118
  std::array<QLabel*, 2> entryNumberLabels_{};                      // Label7, Label8
  QPushButton* storeButton_ = nullptr;                              // "儲存", Button1
  QPushButton* clearButton_ = nullptr;                              // "清除", Button2
  QPushButton* sendButton_ = nullptr;                               // "發", Button3
};

}  // namespace kpx
