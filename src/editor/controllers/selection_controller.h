// The selection: which entry is selected (asking first about unsaved typing), the entry menu and its
// commands, the rename, and the cell cursor's moves along the chain.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <Qt>

class QAction;
class QByteArray;
class QMenu;
class QScrollArea;

namespace kpx {

namespace picker {
struct PickerKey;
}  // namespace picker
class CellGridView;
class KeyAreaView;
class RecordController;
namespace session {
class EditSession;
class Project;
}  // namespace session

class SelectionController final : public QObject {
  Q_OBJECT

 public:
  // The entry menu is a child of `window`.
  SelectionController(session::Project& project, session::EditSession& session, RecordController& records,
                      KeyAreaView& keyArea, CellGridView& cellGrid, QScrollArea& scrollArea, QWidget* window);
  ~SelectionController() override;

  QMenu* entryMenu() const { return entryMenu_; }

  // Selects entry `t` as a press on its name field does, through the session's guard (unless told
  // not to ask): unsaved typing is asked about, the selected entry's own included. False when the
  // user cancelled or the store was refused: the typing and the focus stay, no menu opens.
  bool select(int t, Qt::MouseButton button, bool askFirst = true);
  // A press on name field `index`: selects it when it is an entry whose field is enabled.
  void nameFieldPressed(int index, Qt::MouseButton button);
  // Enter in the field being renamed ends the rename with its text.
  void commitRename(int index);
  // "改變名稱": the selected entry's field takes the typing.
  void startRename();
  // The name typed in a rename goes into the draft.
  void takeRenameIntoDraft();
  // An undo or redo changed the project: its entry is selected and shown.
  void showUndoneOrRedone(int entry);

  // The cell cursor: a press on a chain cell puts it there; it moves on to the next cell, or to
  // "儲存" past the chain's end.
  void cellPressed(int k);
  void moveToNextCell();
  // A key picked on the keyboard picker: its text or code into the cell under the cursor, which
  // then moves on to the next TX or RX cell.
  void writePickedKey(const picker::PickerKey& key, bool lowerCasePicture);
  // Recovered typing for entry `entry` (-1: none) comes back as the draft it was, still to be
  // stored, with the rename it had begun.
  void restoreDraft(int entry, const QByteArray& draftBytes);

 signals:
  // "改變鮑率" was chosen for the selected entry.
  void entrySerialWanted();

 private:
  // Name field `index` can be selected: an entry (not record 63) whose field is enabled.
  bool selectable(int index) const;
  void focusAndReveal(QWidget* control);

  session::Project& project_;
  session::EditSession& session_;
  RecordController& records_;
  KeyAreaView& keyArea_;
  CellGridView& cellGrid_;
  QScrollArea& scrollArea_;
  QWidget* window_;
  QMenu* entryMenu_ = nullptr;
  QPointer<QWidget> focusBeforePress_;
  QMetaObject::Connection focusWatch_;
  // "清除資料", "改變鮑率" (hidden), "改變名稱".
  QAction* clearDataItem_ = nullptr;
  QAction* entrySerialItem_ = nullptr;
  QAction* renameItem_ = nullptr;
};

}  // namespace kpx
