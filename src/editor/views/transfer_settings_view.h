// The transfer settings view: the four transfer-setting lists and the three value fields "1 ON",
// "OFF", "2 ON", showing the project's settings block.
#pragma once

#include <QObject>
#include <array>

#include "session/edit_session.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace kpx::session {
class Project;
}  // namespace kpx::session

namespace kpx {

class TransferSettingsView final : public QObject {
  Q_OBJECT

 public:
  // Where the lists stand at start, before any project (baud, parity, data bits, stop bits).
  static constexpr std::array<int, 4> kStartIndexes{5, 0, 0, 1};

  TransferSettingsView(QWidget* client, const session::Project& project, session::EditSession& session,
                       QObject* parent);

  void buildTransferLists();  // "傳輸設定": baud, parity, data bits, stop bits
  void buildValueFields();    // "1 ON", "OFF", "2 ON"
  // The parity list's items and the lists' positions at start.
  void finishLists();

  // Baud, parity, data bits, stop bits: ComboBox8, 5, 6, 7.
  const std::array<QComboBox*, 4>& transferLists() const { return transferLists_; }
  // 1 ON, OFF, 2 ON: Edit183..185.
  const std::array<QLineEdit*, 3>& valueFields() const { return valueFields_; }

  void showSettings();
  // A refused store or value: the field it names gets the focus (fields of other views are not
  // looked at); a refused value field shows the value the project keeps again.
  void focusRefusedField(int field);
  void showRefusedValue(int valueField);
  // Recovered typing that had not left its value field shows there again.
  void showValueTyping(const session::ValueTyping& typing);

 signals:
  // The user chose an item in one of the transfer lists.
  void transferListChosen();
  // The user left a value field.
  void valueFieldLeft();

 private:
  QWidget* client_;
  const session::Project& project_;
  session::EditSession& session_;  // the value fields' typing is unsaved work there
  std::array<QComboBox*, 4> transferLists_{};
  std::array<QLineEdit*, 3> valueFields_{};
};

}  // namespace kpx
