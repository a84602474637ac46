// MainWindow: the one path of document changes, the undo history and its "編輯" menu, the modified state.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QScrollArea>
#include <QUndoCommand>
#include <QUndoStack>

#include "controls/form_controls.h"
#include "document/cp950.h"
#include "session/project_commands.h"
#include "editor/main_window.h"

namespace {

bool isUndoKey(const QKeyEvent* key) { return key->matches(QKeySequence::Undo); }
// Ctrl+Y is tested by itself because the platform's standard redo key may be Ctrl+Shift+Z alone.
bool isRedoKey(const QKeyEvent* key) {
  return key->matches(QKeySequence::Redo) ||
         (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier);
}

}  // namespace

void MainWindow::buildEditMenu(QWidget* bar) {
  auto* edit = new QMenu(tr("編輯(&E)"), bar);
  edit->setObjectName(QStringLiteral("menuEdit"));
  edit->menuAction()->setObjectName(QStringLiteral("menuEdit"));
  bar->addAction(edit->menuAction());

  QUndoStack* stack = project_.undoStack();
  undoItem_ = new QAction(tr("復原(&U)"), edit);
  undoItem_->setObjectName(QStringLiteral("menuUndo"));
  undoItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  // The stack signals only changes, so the item takes its first state here.
  undoItem_->setEnabled(stack->canUndo());
  connect(stack, &QUndoStack::canUndoChanged, undoItem_, &QAction::setEnabled);
  connect(undoItem_, &QAction::triggered, this, [this] { undo(); });
  redoItem_ = new QAction(tr("重做(&R)"), edit);
  redoItem_->setObjectName(QStringLiteral("menuRedo"));
  redoItem_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  redoItem_->setEnabled(stack->canRedo());
  connect(stack, &QUndoStack::canRedoChanged, redoItem_, &QAction::setEnabled);
  connect(redoItem_, &QAction::triggered, this, [this] { redo(); });
  edit->addAction(undoItem_);
  edit->addAction(redoItem_);
}

// Works on two levels: an editable field with the focus takes back its own typing first, and the
// project's history moves only when that field has nothing left to undo. After typing in a field,
// the first Ctrl+Z therefore changes the text and a later one the project.
void MainWindow::undo() {
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (field && !field->isReadOnly() && field->isUndoAvailable()) {
    field->undo();
    return;
  }
  records_->undo();
}

void MainWindow::redo() {
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (field && !field->isReadOnly() && field->isRedoAvailable()) {
    field->redo();
    return;
  }
  records_->redo();
}

// Returns true when the key has been dealt with and false when the event should go on its usual
// way. Qt offers a key as ShortcutOverride before it looks for shortcuts; accepting that offer
// makes the key come back as a KeyPress, and only this second event runs undo() or redo(), so one
// press makes one step.
bool MainWindow::undoKeyEvent(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (!field) return false;
  // The cast is valid because both event types let through above are carried by a QKeyEvent.
  auto* key = static_cast<QKeyEvent*>(event);
  const bool undoKey = isUndoKey(key), redoKey = isRedoKey(key);
  if (!undoKey && !redoKey) return false;
  // The field's own typing goes first; the project's history after it, also while the field has
  // the focus.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();  // the window's shortcut must not run as well
    return true;
  }
  if (undoKey) undo();
  else redo();
  return true;
}

bool MainWindow::settleDraft() { return records_->settleDraft(); }
