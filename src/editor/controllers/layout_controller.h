// The layout controller: applying a keypad layout, "轉換為..." and "開新檔案" with a layout, each
// after the questions about unsaved work. No widgets.
#pragma once

#include <QObject>

namespace kpx {

class FileController;
class RecordController;
namespace session {
class Project;
class EditSession;
}  // namespace session

class LayoutController final : public QObject {
  Q_OBJECT

 public:
  LayoutController(session::Project& project, session::EditSession& session, RecordController& records,
                   FileController& files, QObject* parent);

  // The layout with `keys` (3, 6, 8, 9, 12) as one change of the project; `testBaudItem` is the
  // SerialFormat an empty entry 0 is prepared with when the layout selects it.
  void apply(int keys, int testBaudItem);
  // "轉換為...": the same, and the project takes this model's tag.
  void convert(int keys, int testBaudItem);
  // "開新檔案(&N)" with the layout.
  void newProject(int keys);

 signals:
  // The layout is the project's: its picture shows and entry 0 is selected.
  void applied();

 private:
  session::Project& project_;
  session::EditSession& session_;
  RecordController& records_;
  FileController& files_;
};

}  // namespace kpx
