// MainWindow: the keypad layouts: pictures, key marker, clicks on picture keys, templates and their menus.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

#include "document/layouts.h"
#include "editor/main_window.h"
#include "editor/pictures.h"
#include "session/project_commands.h"

namespace {

// Passes mouse presses on a keypad picture to the window's keypadPicturePressed, in picture coordinates.
class KeypadMouseFilter final : public QObject {
 public:
  explicit KeypadMouseFilter(MainWindow& form) : QObject(&form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A double click's second press counts as a press of its own.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      form_.keypadPicturePressed(mouse->button(), at.x(), at.y());
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  MainWindow& form_;
};

}  // namespace

void MainWindow::connectLayoutCommands() {
  connect(layouts_, &kpx::LayoutController::applied, this, [this] { selectFirstKey(); });
  auto* filter = new KeypadMouseFilter(*this);
  for (QLabel* picture : devicePanel_->keypadPictures()) picture->installEventFilter(filter);
  // The marker lies over the selected key; a click on it is a click on that key of the picture.
  devicePanel_->keyMarker()->setAttribute(Qt::WA_TransparentForMouseEvents);

  // The items of "開新檔案(&N)" and "轉換為...(&T)", in the order of the layouts' key counts.
  for (std::size_t i = 0; i < kpx::layouts::kKeyCounts.size(); ++i) {
    const int keys = kpx::layouts::kKeyCounts[i];
    connect(newWithLayoutItems_[i], &QAction::triggered, this, [this, keys] { newProjectWithLayout(keys); });
    connect(convertItems_[i], &QAction::triggered, this, [this, keys] { convertToLayout(keys); });
  }
}

void MainWindow::applyLayout(int keys) { layouts_->apply(keys, cellGrid_->testBaudList()->currentIndex()); }

void MainWindow::selectFirstKey() {
  devicePanel_->showLayout();
  selectEntry(0, Qt::LeftButton, false);
  keyArea_->nameFields()[0]->setFocus(Qt::OtherFocusReason);
}

void MainWindow::keypadPicturePressed(Qt::MouseButton button, int x, int y) {
  const auto layout = kpx::layouts::layoutFor(project_.keyCount());
  if (!layout) return;
  if (const auto key = kpx::layouts::keyAt(*layout, x, y))
    nameFieldPressed(keyArea_->nameFields()[static_cast<std::size_t>(*key)], button);
}

void MainWindow::newProjectWithLayout(int keys) { layouts_->newProject(keys); }

void MainWindow::convertToLayout(int keys) { layouts_->convert(keys, cellGrid_->testBaudList()->currentIndex()); }
