// The "編輯" menu: undo and redo, the focused field's own typing first, then the project's history
// (asking first about an entry with unsaved typing); and the undo keys in every control of the window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QAction;
class QEvent;
class QMenuBar;

namespace kpx {

class RecordController;
namespace session {
class Project;
}  // namespace session

class UndoController final : public QObject {
  Q_OBJECT

 public:
  // Adds "編輯(&E)" with "復原(&U)" and "重做(&R)" to `bar`.
  UndoController(session::Project& project, RecordController& records, QMenuBar* bar, QObject* parent);

  QAction* undoItem() const { return undoItem_; }
  QAction* redoItem() const { return redoItem_; }
  void undo();
  void redo();
  // Undo and redo keys in a control that takes the focus: the window's items run them, a field's
  // (or an editable list's) typing first; true when the event was taken. The controller watches
  // every control of the bar's window itself.
  bool handleKey(QObject* watched, QEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  RecordController& records_;
  QAction* undoItem_ = nullptr;
  QAction* redoItem_ = nullptr;
};

}  // namespace kpx
