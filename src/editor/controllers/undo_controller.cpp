// Undo and redo from the "編輯" menu and the keys.
#include "editor/controllers/undo_controller.h"

#include <QAction>
#include <QApplication>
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
}

void UndoController::undo() {
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (field && !field->isReadOnly() && field->isUndoAvailable()) {
    field->undo();
    return;
  }
  records_.undo();
}

void UndoController::redo() {
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (field && !field->isReadOnly() && field->isRedoAvailable()) {
    field->redo();
    return;
  }
  records_.redo();
}

bool UndoController::handleKey(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  if (!qobject_cast<QLineEdit*>(watched)) return false;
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

}  // namespace kpx
