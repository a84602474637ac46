// The layout controller: applying a keypad layout, "轉換為..." and "開新檔案" with a layout, each
// after the questions about unsaved work, with the menu items of both and the presses on the
// keypad pictures.
#pragma once

#include <QObject>
#include <array>
#include <functional>

class QAction;
class QLabel;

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
  // `testBaudItem` gives the test baud list's position, the SerialFormat an empty entry 0 is
  // prepared with when a layout selects it.
  LayoutController(session::Project& project, session::EditSession& session, RecordController& records,
                   FileController& files, std::function<int()> testBaudItem, QObject* parent);

  // The items of "開新檔案(&N)" and "轉換為...(&T)", in the order of the layouts' key counts
  // (3, 6, 8, 9, 12).
  const std::array<QAction*, 5>& newWithLayoutActions() const { return newActions_; }
  const std::array<QAction*, 5>& convertActions() const { return convertActions_; }

  // The layout with `keys` (3, 6, 8, 9, 12) as one change of the project.
  void apply(int keys);
  // "轉換為...": the same, and the project takes this model's tag.
  void convert(int keys);
  // "開新檔案(&N)" with the layout.
  void newProject(int keys);

  // Mouse presses on the keypad pictures become presses on the entries their keys name.
  void watchPictures(const std::array<QLabel*, 5>& pictures);

 signals:
  // The layout is the project's: its picture shows and entry 0 is selected.
  void applied();
  // A press on the key of a picture that stands for entry `index`.
  void keyPressed(int index, Qt::MouseButton button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  session::Project& project_;
  session::EditSession& session_;
  RecordController& records_;
  FileController& files_;
  std::function<int()> testBaudItem_;
  std::array<QAction*, 5> newActions_{};
  std::array<QAction*, 5> convertActions_{};
};

}  // namespace kpx
