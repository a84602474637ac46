// The name fields' and data cells' presses and keys, turned into selection, rename and cell text.
#include "editor/input/entry_input.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

#include "document/cell_rules.h"
#include "document/cp950.h"
#include "editor/views/cell_edit.h"
#include "editor/views/cell_grid_view.h"
#include "editor/views/key_area_view.h"
#include "editor/controllers/selection_controller.h"
#include "session/edit_session.h"

namespace kpx {

namespace {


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

EntryInput::EntryInput(session::EditSession& session, KeyAreaView& keyArea, CellGridView& cellGrid,
                       SelectionController& selection)
    : session_(session), keyArea_(keyArea), cellGrid_(cellGrid), selection_(selection) {}

bool EntryInput::handle(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  if (event->type() != QEvent::KeyPress && !press) return false;
  if (const int field = keyArea_.fieldIndex(watched); field >= 0) {
    // Record 63 holds the device settings and is never an entry; a disabled field is not
    // selectable either, though its presses still reach this filter.
    const bool selectable = field < static_cast<int>(kEntryCount) && keyArea_.nameFields()[static_cast<std::size_t>(field)]->isEnabled();
    if (press && !selectable) return true;
    if (press) selection_.nameFieldPressed(field, static_cast<QMouseEvent*>(event)->button());
    else if (virtualKeyOf(static_cast<QKeyEvent*>(event)) == kVkReturn) selection_.commitRename(field);
    return false;
  }
  const int k = cellGrid_.cellIndex(watched);
  if (!cell::isHex(k)) return false;
  if (press) {
    selection_.cellPressed(k);
    return false;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  const int virtualKey = virtualKeyOf(key);
  if (session_.asciiMode() == 0) {
    cellKeyPressed(k, virtualKey);
    return false;  // the cell takes the typing itself
  }
  // ASCII mode: the handler writes key names and moves on; any other key's character becomes the
  // emptied cell's whole text.
  const bool named = cells::keyNameForVirtualKey(virtualKey).has_value();
  cellKeyPressed(k, virtualKey);
  if (!named && isPrintable(key->text())) cellGrid_.dataCells()[static_cast<std::size_t>(k)]->setText(key->text());
  return true;
}

void EntryInput::cellKeyPressed(int k, int virtualKey) {
  if (k < 0 || k >= cell::kCount) return;
  session_.setCellsEdited(true);
  if (session_.asciiMode() == 0) {
    if (virtualKey == kVkReturn) selection_.moveToNextCell();
    return;
  }
  CellEdit* cell = cellGrid_.dataCells()[static_cast<std::size_t>(k)];
  cell->clear();
  if (const auto name = cells::keyNameForVirtualKey(virtualKey)) cell->setText(QString::fromStdString(text::cellText(*name)));
  selection_.moveToNextCell();
}

}  // namespace kpx
