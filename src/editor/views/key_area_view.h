// The key area view: the name fields of all entries (key area, link area and beyond), their
// numbers, and the DI contact mode; repainted from the project and the edit session.
#pragma once

#include <QObject>
#include <QPoint>
#include <array>
#include <cstdint>

#include "document/key_table.h"

class QLineEdit;
class QRadioButton;
class QWidget;

namespace kpx::session {
class Project;
class EditSession;
}  // namespace kpx::session

namespace kpx {

// The key area's second column: entries 40..43, in use in the switch contact mode only.
inline constexpr int kSecondColumnFirst = 40;
inline constexpr int kSecondColumnCount = 4;

class KeyAreaView final : public QObject {
  Q_OBJECT

 public:
  using NameFieldList = std::array<QLineEdit*, kRecordCount>;

  KeyAreaView(QWidget* client, const session::Project& project, const session::EditSession& session, QObject* parent);

  // The controls, built in the window's order of creation.
  void buildKeyArea();     // entries 1..4 with the second column, the DI contact mode
  void buildLinkArea();    // entries 5..28
  void buildBeyondRight(); // entries 29..32
  void buildNameRows();    // entries 33..63 below the designed area
  // After every control is built: tooltips and the tab order of the name fields.
  void finishNameFields();

  // Field i shows the name of record i.
  const NameFieldList& nameFields() const { return nameFields_; }
  QRadioButton* contactModeButton(int n) const { return contactModeButtons_[static_cast<std::size_t>(n - 1)]; }
  int fieldIndex(const QObject* field) const;

  // The name being typed in a rename ("改變名稱"), -1 when none: it keeps its text while shown.
  // The rename is the draft's pending name; this view only makes the field editable and back.
  int renamingField() const;
  void startRename(int index);
  // Every name field read-only again, the selected one showing its stored name.
  void endRename();

  // Repaints the names of records first..last; the contact mode and its fields; the colours of
  // the selection.
  void showNames(int first, int last);
  void showJointSetting(std::uint8_t jointSetting);
  void showSelectionColours(int selected);

 signals:
  // The user typed into the name being renamed.
  void renameEdited();

 private:
  QLineEdit* addNameField(int number, QPoint at);

  QWidget* client_;
  const session::Project& project_;
  const session::EditSession& session_;
  NameFieldList nameFields_{};
  std::array<QRadioButton*, 3> contactModeButtons_{};  // rbJointSetting1..3
};

}  // namespace kpx
