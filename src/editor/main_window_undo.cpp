// MainWindow: the one path of document changes, the undo history and its "編輯" menu, the modified state.
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWheelEvent>

#include "editor/form_controls.h"
#include "editor/main_window.h"

namespace {

constexpr int kUndoLimit = 200;

}  // namespace

// One change of the document: the table bytes it changed (offset, before, after) and the transfer
// list positions before and after. Only what changed is written back, so selecting entries between
// changes (which prepares and discards unused records) is left alone by an undo.
class DocumentChange final : public QUndoCommand {
 public:
  struct ByteChange {
    std::uint32_t offset;
    std::uint8_t before, after;
  };
  DocumentChange(MainWindow& form, const QString& text, std::vector<ByteChange> bytes, std::array<int, 4> listsBefore,
                 std::array<int, 4> listsAfter)
      : QUndoCommand(text),
        form_(form),
        bytes_(std::move(bytes)),
        listsBefore_(listsBefore),
        listsAfter_(listsAfter) {}

  void undo() override { apply(false); }
  void redo() override {
    // The change has already been made when the command is pushed.
    if (firstRedo_) {
      firstRedo_ = false;
      return;
    }
    apply(true);
  }

 private:
  void apply(bool after) {
    std::vector<std::pair<std::uint32_t, std::uint8_t>> values;
    values.reserve(bytes_.size());
    for (const ByteChange& b : bytes_) values.emplace_back(b.offset, after ? b.after : b.before);
    form_.restoreDocument(values, after ? listsAfter_ : listsBefore_);
  }

  MainWindow& form_;
  std::vector<ByteChange> bytes_;
  std::array<int, 4> listsBefore_, listsAfter_;
  bool firstRedo_ = true;
};

MainWindow::DocumentState MainWindow::documentState() const {
  DocumentState state;
  const auto table = state_.table.bytes();
  state.table.assign(table.begin(), table.end());
  for (std::size_t i = 0; i < state.lists.size(); ++i) state.lists[i] = transferLists_[i]->currentIndex();
  return state;
}

void MainWindow::changeDocument(const QString& text, const std::function<void()>& change) {
  if (changeDepth_ > 0) {
    change();
    return;
  }
  DocumentState before = documentState();
  before.lists = documentLists_;
  ++changeDepth_;
  change();
  --changeDepth_;
  const DocumentState after = documentState();
  documentLists_ = after.lists;

  std::vector<DocumentChange::ByteChange> bytes;
  for (std::size_t i = 0; i < before.table.size(); ++i)
    if (before.table[i] != after.table[i])
      bytes.push_back({static_cast<std::uint32_t>(i), before.table[i], after.table[i]});
  if (bytes.empty() && before.lists == after.lists) {
    refreshTitle();  // a handler may have marked the project modified without a change
    return;
  }
  undoStack_->push(new DocumentChange(*this, text, std::move(bytes), before.lists, after.lists));
  setModified(true);
}

void MainWindow::restoreDocument(const std::vector<std::pair<std::uint32_t, std::uint8_t>>& bytes,
                             const std::array<int, 4>& lists) {
  const auto table = state_.table.bytes();
  for (const auto& [offset, value] : bytes)
    if (offset < table.size()) table[offset] = value;
  for (std::size_t i = 0; i < lists.size(); ++i) kpx::forms::selectItem(transferLists_[i], lists[i]);
  documentLists_ = lists;
  checkJointSetting(state_.table.deviceSettings()[kpx::dev::kJointSetting]);
  showRecord();
}

void MainWindow::setModified(bool modified) {
  state_.modified = modified ? 1 : 0;
  refreshTitle();
}

void MainWindow::startFreshHistory() {
  documentLists_ = documentState().lists;
  undoStack_->clear();
  undoStack_->setClean();
}

void MainWindow::markSaved() {
  undoStack_->setClean();
  setModified(false);
}

void MainWindow::buildEditMenu(QWidget* bar) {
  undoStack_ = new QUndoStack(this);
  undoStack_->setUndoLimit(kUndoLimit);
  // Back at the saved state the project is no longer modified; away from it, it is.
  connect(undoStack_, &QUndoStack::cleanChanged, this, [this](bool clean) { setModified(!clean); });

  auto* edit = new QMenu(QStringLiteral("編輯(&E)"), bar);
  edit->setObjectName(QStringLiteral("menuEdit"));
  edit->menuAction()->setObjectName(QStringLiteral("menuEdit"));
  bar->addAction(edit->menuAction());

  QAction* undo = undoStack_->createUndoAction(edit);
  undo->setObjectName(QStringLiteral("menuUndo"));
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  QAction* redo = undoStack_->createRedoAction(edit);
  redo->setObjectName(QStringLiteral("menuRedo"));
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // The stack names its actions after the command; the menu keeps its own captions.
  const auto keepCaption = [](QAction* action, const QString& caption) {
    action->setText(caption);
    connect(action, &QAction::changed, action, [action, caption] {
      if (action->text() != caption) action->setText(caption);
    });
  };
  keepCaption(undo, QStringLiteral("復原(&U)"));
  keepCaption(redo, QStringLiteral("重做(&R)"));
  edit->addAction(undo);
  edit->addAction(redo);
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
