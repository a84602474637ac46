// The selection and the entry menu: selecting with the draft question, rename, the cell cursor.
#include "editor/controllers/selection_controller.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>

#include "document/cell_rules.h"
#include "document/picker_keys.h"
#include "editor/views/cell_edit.h"
#include "editor/views/cell_grid_view.h"
#include "editor/views/key_area_view.h"
#include "editor/controllers/record_controller.h"
#include "session/edit_session.h"
#include "session/project.h"

namespace kpx {

namespace {

constexpr int kFirstNameCell = 4;  // where the focus goes when a name edit ends

// An item of the entry menu; the creation sets its caption.
QAction* addItem(QMenu* menu, const char* name) {
  auto* item = new QAction(menu);
  item->setObjectName(QString::fromLatin1(name));
  menu->addAction(item);
  return item;
}

}  // namespace

SelectionController::SelectionController(session::Project& project, session::EditSession& session,
                                         RecordController& records, KeyAreaView& keyArea, CellGridView& cellGrid,
                                         QScrollArea& scrollArea, QWidget* window)
    : QObject(window), project_(project), session_(session), records_(records), keyArea_(keyArea),
      cellGrid_(cellGrid), scrollArea_(scrollArea), window_(window) {
  entryMenu_ = new QMenu(window);
  entryMenu_->setObjectName(QStringLiteral("PopupMenu1"));
  clearDataItem_ = addItem(entryMenu_, "N4");
  entrySerialItem_ = addItem(entryMenu_, "N8");
  entrySerialItem_->setVisible(false);  // built like the others, never shown
  renameItem_ = addItem(entryMenu_, "N12");
  QAction* copyItem = addItem(entryMenu_, "N15");
  QAction* pasteItem = addItem(entryMenu_, "N16");
  connect(clearDataItem_, &QAction::triggered, &records_, &RecordController::clearEntryData);
  connect(entrySerialItem_, &QAction::triggered, this, &SelectionController::entrySerialWanted);
  connect(renameItem_, &QAction::triggered, this, &SelectionController::startRename);
  connect(copyItem, &QAction::triggered, &records_, &RecordController::copyEntry);
  connect(pasteItem, &QAction::triggered, &records_, &RecordController::pasteEntry);
  connect(&keyArea_, &KeyAreaView::renameEdited, this, &SelectionController::takeRenameIntoDraft);
  connect(&records_, &RecordController::renameEnded, &keyArea_, &KeyAreaView::endRename);
  // Where the focus was before a press on a name field took it: a cancelled question gives it back.
  // Bound to the key area, which the window deletes first, and ended with this controller.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, &keyArea_, [this](QWidget* old, QWidget* now) {
    if (now && keyArea_.fieldIndex(now) >= 0 && (!old || keyArea_.fieldIndex(old) < 0)) focusBeforePress_ = old;
  });
  connect(&project_, &session::Project::undoneOrRedone, this, &SelectionController::showUndoneOrRedone);
}

SelectionController::~SelectionController() { disconnect(focusWatch_); }

bool SelectionController::selectable(int index) const {
  return index >= 0 && index < static_cast<int>(kEntryCount) &&
         keyArea_.nameFields()[static_cast<std::size_t>(index)]->isEnabled();
}

void SelectionController::focusAndReveal(QWidget* control) {
  control->setFocus(Qt::OtherFocusReason);
  scrollArea_.ensureWidgetVisible(control);
}

void SelectionController::nameFieldPressed(int index, Qt::MouseButton button) {
  if (!selectable(index)) return;
  select(index, button);
}

bool SelectionController::select(int t, Qt::MouseButton button, bool askFirst) {
  const bool right = button == Qt::RightButton;
  const QPoint pointer = QCursor::pos();
  bool prepared = false;
  if (askFirst) {
    // The session's guard asks about unsaved typing, the selected entry's own included.
    QPointer<QWidget> focusBefore = focusBeforePress_;
    switch (session_.requestSelect(t, right, cellGrid_.testBaudList()->currentIndex())) {
      case session::SelectOutcome::KeepsRename:
        return true;  // a press into the name being typed places the cursor; the rename goes on
      case session::SelectOutcome::Cancelled:
      case session::SelectOutcome::Refused:
        // The typing stays where it was, and so does the focus the press took from it (unless a
        // refusal put it on the field at fault).
        if (focusBefore && keyArea_.fieldIndex(QApplication::focusWidget()) >= 0)
          focusBefore->setFocus(Qt::OtherFocusReason);
        return false;
      case session::SelectOutcome::Prepared:
        prepared = true;
        break;
      case session::SelectOutcome::Selected:
        break;
    }
  } else {
    if (t == keyArea_.renamingField() && !right) return true;
    prepared = session_.select(t, right, cellGrid_.testBaudList()->currentIndex());
  }
  keyArea_.endRename();
  keyArea_.showSelectionColours(t);

  if (right) {
    const bool inUse = project_.table().inUse(static_cast<std::size_t>(t));
    for (QAction* action : {clearDataItem_, entrySerialItem_, renameItem_}) action->setEnabled(inUse);
    // The chosen command runs from the event loop, after this handler has finished.
    entryMenu_->popup(pointer);
  } else if (prepared) {
    cellGrid_.showPreparedFormat();
  }
  session_.setCurrentCell(0);
  cellGrid_.dataCells()[0]->setFocus(Qt::MouseFocusReason);
  scrollArea_.ensureWidgetVisible(cellGrid_.dataCells()[0]);
  return true;
}

void SelectionController::commitRename(int index) {
  // Only the field being renamed ("改變名稱") ends a rename; Enter elsewhere does nothing.
  if (index < 0 || index != keyArea_.renamingField()) return;
  QLineEdit* field = keyArea_.nameFields()[static_cast<std::size_t>(index)];
  // A name code page 950 cannot hold is refused and stays in the field.
  if (!records_.rename(index, field->text())) return;
  setFieldColour(field, window_->palette().color(QPalette::Base));
  session_.setCurrentCell(kFirstNameCell);
  focusAndReveal(cellGrid_.dataCells()[kFirstNameCell]);
}

void SelectionController::startRename() {
  const int index = session_.currentIndex();
  if (index < 0) return;
  QLineEdit* field = keyArea_.nameFields()[static_cast<std::size_t>(index)];
  // Starting a rename changes nothing yet; the name typed is part of the entry's draft, which is
  // where the rename is kept.
  session::Draft draft = session_.draft();
  draft.pendingName = field->text();
  session_.setDraft(draft);
  keyArea_.startRename(index);
  field->setFocus(Qt::OtherFocusReason);
}

void SelectionController::takeRenameIntoDraft() {
  const int index = keyArea_.renamingField();
  if (index < 0) return;
  session::Draft draft = session_.draft();
  draft.pendingName = keyArea_.nameFields()[static_cast<std::size_t>(index)]->text();
  session_.setDraft(draft);
}

void SelectionController::showUndoneOrRedone(int entry) {
  // The change is shown where it happened: its entry selected and scrolled into view.
  if (entry >= 0 && entry < static_cast<int>(kEntryCount) && keyArea_.nameFields()[static_cast<std::size_t>(entry)]->isEnabled()) {
    // The draft was settled before the undo or redo began.
    if (entry != session_.currentIndex()) select(entry, Qt::LeftButton, false);
    else session_.revertDraft();
    scrollArea_.ensureWidgetVisible(keyArea_.nameFields()[static_cast<std::size_t>(entry)]);
  } else if (session_.currentIndex() >= 0) {
    session_.revertDraft();
  }
}

void SelectionController::cellPressed(int k) {
  if (k >= 0 && k < cell::kChainLength) session_.setCurrentCell(k);
}

void SelectionController::moveToNextCell() {
  const int next = session_.currentCell() + 1;
  session_.setCurrentCell(next);
  if (next >= cell::kChainLength || next < 0) {
    focusAndReveal(cellGrid_.storeButton());
    return;
  }
  focusAndReveal(cellGrid_.dataCells()[static_cast<std::size_t>(next)]);
}

void SelectionController::writePickedKey(const picker::PickerKey& key, bool lowerCasePicture) {
  // Key codes go into the TX and RX cells only: the decimal schedule and delay cells are passed
  // over, and after the last RX cell the picker writes nothing more.
  int k = session_.currentCell();
  if (!cell::isHex(k)) return;
  const std::string text = picker::cellTextFor(key, session_.asciiMode() == 1, lowerCasePicture);
  cellGrid_.dataCells()[static_cast<std::size_t>(k)]->setText(QString::fromStdString(text));
  ++k;
  while (k < cell::kCount && !cell::isHex(k)) ++k;
  session_.setCurrentCell(k);
}

void SelectionController::restoreDraft(int entry, const QByteArray& draftBytes) {
  if (entry < 0) return;
  const std::optional<session::Draft> draft = session::decodeDraft(draftBytes);
  if (!draft) return;
  select(entry, Qt::LeftButton, false);
  session_.restoreDraft(entry, *draft);
  if (draft->pendingName) {
    keyArea_.nameFields()[static_cast<std::size_t>(entry)]->setText(*draft->pendingName);
    keyArea_.startRename(entry);
  }
}

}  // namespace kpx
