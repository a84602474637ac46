// The "編輯" menu: undo and redo, the focused field's own typing first, then the project's history
// (asking first about an entry with unsaved typing); and the undo keys inside the fields.
#pragma once

#include <QObject>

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
  // Undo and redo keys in a field: the window's items run them, the field's typing first; true
  // when the event was taken.
  bool handleKey(QObject* watched, QEvent* event);

 private:
  RecordController& records_;
  QAction* undoItem_ = nullptr;
  QAction* redoItem_ = nullptr;
};

}  // namespace kpx
