// MainWindow: the one path of document changes, the undo history and its "編輯" menu, the modified state.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWheelEvent>

#include "controls/form_controls.h"
#include "document/cp950.h"
#include "session/project_commands.h"
#include "editor/main_window.h"

namespace {

bool isUndoKey(const QKeyEvent* key) { return key->matches(QKeySequence::Undo); }
bool isRedoKey(const QKeyEvent* key) {
  return key->matches(QKeySequence::Redo) ||
         (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier);
}

}  // namespace

void MainWindow::buildEditMenu(QWidget* bar) {
  auto* edit = new QMenu(QStringLiteral("編輯(&E)"), bar);
  edit->setObjectName(QStringLiteral("menuEdit"));
  edit->menuAction()->setObjectName(QStringLiteral("menuEdit"));
  bar->addAction(edit->menuAction());

  QUndoStack* stack = project_.undoStack();
  undoItem_ = new QAction(QStringLiteral("復原(&U)"), edit);
  undoItem_->setObjectName(QStringLiteral("menuUndo"));
  undoItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  undoItem_->setEnabled(stack->canUndo());
  connect(stack, &QUndoStack::canUndoChanged, undoItem_, &QAction::setEnabled);
  connect(undoItem_, &QAction::triggered, this, [this] { undo(); });
  redoItem_ = new QAction(QStringLiteral("重做(&R)"), edit);
  redoItem_->setObjectName(QStringLiteral("menuRedo"));
  redoItem_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  redoItem_->setEnabled(stack->canRedo());
  connect(stack, &QUndoStack::canRedoChanged, redoItem_, &QAction::setEnabled);
  connect(redoItem_, &QAction::triggered, this, [this] { redo(); });
  edit->addAction(undoItem_);
  edit->addAction(redoItem_);
}

void MainWindow::undo() {
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (field && !field->isReadOnly() && field->isUndoAvailable()) {
    field->undo();
    return;
  }
  if (!project_.undoStack()->canUndo() || !settleDraft()) return;
  inUndoRedo_ = true;
  project_.undoStack()->undo();
  inUndoRedo_ = false;
}

void MainWindow::redo() {
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (field && !field->isReadOnly() && field->isRedoAvailable()) {
    field->redo();
    return;
  }
  if (!project_.undoStack()->canRedo() || !settleDraft()) return;
  inUndoRedo_ = true;
  project_.undoStack()->redo();
  inUndoRedo_ = false;
}

bool MainWindow::undoKeyEvent(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (!field) return false;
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

bool MainWindow::settleDraft() {
  const int index = session_.currentIndex();
  // A value being typed becomes the project's first (a refused one says why and stops).
  if (!commitValueFields()) return false;
  if (!session_.draftPending()) return true;
  const kpx::Answer answer = prompts_.askSaveDiscardCancel(
      tr("按鍵 %1 尚未儲存，是否儲存?").arg(index + 1), QStringLiteral("訊息"));
  if (answer == kpx::Answer::Cancel) return false;
  if (answer == kpx::Answer::Discard) {
    session_.revertDraft();
    keyArea_->endRename();
    return true;
  }
  // "儲存": the name being typed, then the entry's cells and choices.
  if (const std::optional<QString> name = session_.draft().pendingName; name && *name != session_.storedName()) {
    const std::optional<std::string> bytes = kpx::text::toCp950(name->toStdString());
    if (!bytes) {
      prompts_.message(QStringLiteral("名稱中有 Big5 (code page 950) 無法表示的字元，名稱未儲存。請修改後再按 Enter。"),
                       QStringLiteral("錯誤"), kpx::PromptIcon::Error);
      return false;
    }
    kpx::session::commands::renameEntry(project_, index, kpx::text::cutCp950(*bytes, kpx::rec::kRecordNameMaxLength));
  }
  keyArea_->endRename();
  kpx::session::Draft draft = session_.draft();
  draft.pendingName.reset();
  session_.setDraft(draft);
  if (!session_.draftPending()) return true;
  storeEntry();
  // A refused store has said why; the flow stops and the typing stays.
  return !session_.draftPending();
}

void MainWindow::showUndoneOrRedone(int entry) {
  // The change is shown where it happened: its entry selected and scrolled into view.
  if (entry >= 0 && entry < static_cast<int>(kpx::kEntryCount) && keyArea_->nameFields()[static_cast<std::size_t>(entry)]->isEnabled()) {
    // The draft was settled before the undo or redo began.
    if (entry != session_.currentIndex()) selectEntry(entry, Qt::LeftButton, false);
    else session_.revertDraft();
    scrollArea_->ensureWidgetVisible(keyArea_->nameFields()[static_cast<std::size_t>(entry)]);
  } else if (session_.currentIndex() >= 0) {
    session_.revertDraft();
  }
}

void MainWindow::installWheelGuards() {
  for (QWidget* control : client_->findChildren<QWidget*>()) {
    if (!qobject_cast<QComboBox*>(control) && !qobject_cast<QAbstractSpinBox*>(control)) continue;
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(this);
  }
}

bool MainWindow::wheelEventToScrollArea(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel) return false;
  auto* control = qobject_cast<QWidget*>(watched);
  if (!control || control->hasFocus()) return false;
  if (!qobject_cast<QComboBox*>(control) && !qobject_cast<QAbstractSpinBox*>(control)) return false;
  // The window scrolls as if the pointer were over its background.
  auto* wheel = static_cast<QWheelEvent*>(event);
  QScrollBar* bar = wheel->angleDelta().y() != 0 ? scrollArea_->verticalScrollBar() : scrollArea_->horizontalScrollBar();
  const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
  bar->setValue(bar->value() - delta * bar->singleStep() * 3 / 120);
  return true;
}
