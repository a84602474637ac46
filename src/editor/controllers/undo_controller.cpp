// Undo and redo from the "編輯" menu and the keys.
#include "editor/controllers/undo_controller.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

#include "editor/controllers/record_controller.h"
#include "session/project.h"

namespace kpx {

namespace {

// The typing a control holds: a field's own, or an editable list's field.
QLineEdit* typingOf(QObject* control) {
  if (auto* field = qobject_cast<QLineEdit*>(control)) return field;
  if (auto* list = qobject_cast<QComboBox*>(control)) return list->lineEdit();
  return nullptr;
}

bool isUndoKey(const QKeyEvent* key) { return key->matches(QKeySequence::Undo); }
bool isRedoKey(const QKeyEvent* key) {
  return key->matches(QKeySequence::Redo) || (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier);
}

}  // namespace

// The menu's words are the main window's, where the translation keeps them.
UndoController::UndoController(session::Project& project, RecordController& records, QMenuBar* bar, QObject* parent)
    : QObject(parent), records_(records) {
  auto* edit = new QMenu(QCoreApplication::translate("MainWindow", "編輯(&E)"), bar);
  edit->setObjectName(QStringLiteral("menuEdit"));
  edit->menuAction()->setObjectName(QStringLiteral("menuEdit"));
  bar->addAction(edit->menuAction());

  QUndoStack* stack = project.undoStack();
  undoItem_ = new QAction(QCoreApplication::translate("MainWindow", "復原(&U)"), edit);
  undoItem_->setObjectName(QStringLiteral("menuUndo"));
  undoItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  undoItem_->setEnabled(stack->canUndo());
  connect(stack, &QUndoStack::canUndoChanged, undoItem_, &QAction::setEnabled);
  connect(undoItem_, &QAction::triggered, this, &UndoController::undo);
  redoItem_ = new QAction(QCoreApplication::translate("MainWindow", "重做(&R)"), edit);
  redoItem_->setObjectName(QStringLiteral("menuRedo"));
  redoItem_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  redoItem_->setEnabled(stack->canRedo());
  connect(stack, &QUndoStack::canRedoChanged, redoItem_, &QAction::setEnabled);
  connect(redoItem_, &QAction::triggered, this, &UndoController::redo);
  edit->addAction(undoItem_);
  edit->addAction(redoItem_);
  // The keys work in every control of the window that takes the focus, lists included: their
  // fields would otherwise take Ctrl+Z for their own (empty) typing history.
  window_ = bar->window();
  qApp->installEventFilter(this);
}

bool UndoController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  auto* control = qobject_cast<QWidget*>(watched);
  if (!control || !window_ || control->window() != window_) return false;
  return handleKey(watched, event);
}

void UndoController::undo() {
  QLineEdit* field = typingOf(QApplication::focusWidget());
  if (field && !field->isReadOnly() && field->isUndoAvailable()) {
    field->undo();
    return;
  }
  records_.undo();
}

void UndoController::redo() {
  QLineEdit* field = typingOf(QApplication::focusWidget());
  if (field && !field->isReadOnly() && field->isRedoAvailable()) {
    field->redo();
    return;
  }
  records_.redo();
}

bool UndoController::handleKey(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  auto* control = qobject_cast<QWidget*>(watched);
  if (!control || control->focusPolicy() == Qt::NoFocus) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool undoKey = isUndoKey(key), redoKey = isRedoKey(key);
  if (!undoKey && !redoKey) return false;
  // The field's own typing goes first; the project's history after it, also while the field (or
  // a list, a button, a check box) has the focus.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();  // the window's shortcut must not run as well
    return true;
  }
  if (undoKey) undo();
  else redo();
  return true;
}

}  // namespace kpx
