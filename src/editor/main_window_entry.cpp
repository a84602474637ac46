// MainWindow: selecting an entry, typing into the data cells and ending a name edit.
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <algorithm>

#include "document/cell_rules.h"
#include "document/cp950.h"
#include "document/layouts.h"
#include "editor/cell_edit.h"
#include "session/project_commands.h"
#include "editor/main_window.h"

namespace {

constexpr int kFirstNameCell = 4;       // where the focus goes when a name edit ends

// The Windows virtual-key code of a key, as the cell handlers compare them; 0 for keys without one.
int virtualKeyOf(const QKeyEvent* event) {
  const int key = event->key();
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_ScrollLock: return 145;
    default: return 0;
  }
}

constexpr int kVkReturn = 13;

bool isPrintable(const QString& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

}  // namespace

void MainWindow::installEntryHandlers() {
  for (QLineEdit* field : keyArea_->nameFields()) {
    field->installEventFilter(this);
    // The right button opens the entry menu instead of the field's own edit menu.
    field->setContextMenuPolicy(Qt::PreventContextMenu);
  }
  for (int k = 0; k < kpx::cell::kCount; ++k)
    cellGrid_->dataCells()[k]->installEventFilter(this);  // the hex cells have handlers; all take undo keys
  for (QLineEdit* field : transferSettings_->valueFields()) field->installEventFilter(this);
  connect(cellGrid_->storeButton(), &QPushButton::clicked, this, [this] { storeEntry(); });
}

int MainWindow::nameFieldIndex(const QObject* field) const { return keyArea_->fieldIndex(field); }

int MainWindow::cellIndex(const QObject* cell) const { return cellGrid_->cellIndex(cell); }

bool MainWindow::entryEvent(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  if (event->type() != QEvent::KeyPress && !press) return false;
  if (const int field = nameFieldIndex(watched); field >= 0) {
    // Record 63 holds the device settings and is never an entry; a disabled field is not
    // selectable either, though its presses still reach this filter.
    if (press && !selectableField(field)) return true;
    if (press) nameFieldPressed(keyArea_->nameFields()[field], static_cast<QMouseEvent*>(event)->button());
    else nameFieldKeyPressed(keyArea_->nameFields()[field], virtualKeyOf(static_cast<QKeyEvent*>(event)));
    return false;
  }
  const int k = cellIndex(watched);
  if (!kpx::cell::isHex(k)) return false;
  if (press) {
    cellPressed(cellGrid_->dataCells()[k]);
    return false;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  const int virtualKey = virtualKeyOf(key);
  if (session_.asciiMode() == 0) {
    cellKeyPressed(cellGrid_->dataCells()[k], virtualKey);
    return false;  // the cell takes the typing itself
  }
  // ASCII mode: the handler writes key names and moves on; any other key's character becomes the
  // emptied cell's whole text.
  kpx::CellEdit* cell = cellGrid_->dataCells()[k];
  const bool named = kpx::cells::keyNameForVirtualKey(virtualKey).has_value();
  cellKeyPressed(cell, virtualKey);
  if (!named && isPrintable(key->text())) cell->setText(key->text());
  return true;
}

bool MainWindow::selectableField(int index) const {
  return index >= 0 && index < static_cast<int>(kpx::kEntryCount) &&
         keyArea_->nameFields()[static_cast<std::size_t>(index)]->isEnabled();
}

void MainWindow::focusAndReveal(QWidget* control) {
  control->setFocus(Qt::OtherFocusReason);
  scrollArea_->ensureWidgetVisible(control);
}

void MainWindow::nameFieldPressed(QLineEdit* field, Qt::MouseButton button) {
  const int t = nameFieldIndex(field);
  if (!selectableField(t)) return;
  selectEntry(t, button);
}

bool MainWindow::selectEntry(int t, Qt::MouseButton button, bool askFirst) {
  // A press into the name being typed places the cursor; the rename goes on.
  if (t == keyArea_->renamingField() && button == Qt::LeftButton) return true;
  // Leaving an entry with unsaved typing asks first.
  if (askFirst && t != session_.currentIndex() && !settleDraft()) return false;
  keyArea_->endRename();
  const QPoint pointer = QCursor::pos();

  const bool right = button == Qt::RightButton;
  const bool prepared = session_.select(t, right, cellGrid_->testBaudList()->currentIndex());
  keyArea_->showSelectionColours(t);

  if (right) {
    const bool inUse = project_.table().inUse(static_cast<std::size_t>(t));
    for (QAction* action : {clearDataItem_, entrySerialItem_, renameItem_}) action->setEnabled(inUse);
    // The chosen command runs from the event loop, after this handler has finished.
    entryMenu_->popup(pointer);
  } else if (prepared) {
    cellGrid_->showPreparedFormat();
  }
  session_.setCurrentCell(0);
  cellGrid_->dataCells()[0]->setFocus(Qt::MouseFocusReason);
  scrollArea_->ensureWidgetVisible(cellGrid_->dataCells()[0]);
  return true;
}

void MainWindow::nameFieldKeyPressed(QLineEdit* field, int key) {
  if (key != kVkReturn) return;
  // Only the field being renamed ("改變名稱") ends a rename; Enter elsewhere does nothing.
  const int index = nameFieldIndex(field);
  if (index < 0 || index != keyArea_->renamingField() || index != session_.currentIndex()) return;
  // A name code page 950 cannot hold is refused and stays in the field.
  if (!records_->rename(index, field->text())) return;
  kpx::setFieldColour(field, palette().color(QPalette::Base));
  session_.setCurrentCell(kFirstNameCell);
  focusAndReveal(cellGrid_->dataCells()[kFirstNameCell]);
}

void MainWindow::cellPressed(QWidget* cell) {
  const int k = cellIndex(cell);
  if (k >= 0 && k < kpx::cell::kChainLength) session_.setCurrentCell(k);
}

void MainWindow::cellKeyPressed(kpx::CellEdit* cell, int key) {
  session_.setCellsEdited(true);
  if (session_.asciiMode() == 0) {
    if (key == kVkReturn) moveToNextCell();
    return;
  }
  cell->clear();
  if (const auto name = kpx::cells::keyNameForVirtualKey(key))
    cell->setText(QString::fromStdString(kpx::text::cellText(*name)));
  moveToNextCell();
}

void MainWindow::moveToNextCell() {
  const int next = session_.currentCell() + 1;
  session_.setCurrentCell(next);
  if (next >= kpx::cell::kChainLength || next < 0) {
    focusAndReveal(cellGrid_->storeButton());
    return;
  }
  focusAndReveal(cellGrid_->dataCells()[next]);
}
