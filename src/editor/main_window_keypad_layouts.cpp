// MainWindow: the keypad layouts: pictures, key marker, clicks on picture keys, templates and their menus.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

#include "document/layouts.h"
#include "editor/main_window.h"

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

QString pictureName(int keys) { return QStringLiteral("p%1k").arg(keys); }

}  // namespace

void MainWindow::connectLayoutCommands() {
  auto* filter = new KeypadMouseFilter(*this);
  for (const int keys : kpx::layouts::kKeyCounts)
    if (auto* picture = client_->findChild<QLabel*>(pictureName(keys))) picture->installEventFilter(filter);
  // The marker lies over the selected key; a click on it is a click on that key of the picture.
  if (auto* marker = client_->findChild<QLabel*>(QStringLiteral("Image3")))
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);

  // The items of "開新檔案(&N)" and "轉換為...(&T)" by the keys of their layout.
  const struct {
    const char* item;
    int keys;
    bool convert;
  } items[] = {
      {"N1x31", 3, false}, {"N2x31", 6, false}, {"N2x41", 8, false}, {"N3x31", 9, false}, {"N3x41", 12, false},
      {"N1x32", 3, true},  {"N2x32", 6, true},  {"N2x42", 8, true},  {"N3x32", 9, true},  {"N3x42", 12, true},
  };
  for (const auto& item : items)
    if (auto* action = findChild<QAction*>(QString::fromLatin1(item.item)))
      connect(action, &QAction::triggered, this, [this, item] {
        if (item.convert)
          convertToLayout(item.keys);
        else
          newProjectWithLayout(item.keys);
      });
}

void MainWindow::applyLayout(int keys) {
  const auto layout = kpx::layouts::layoutFor(keys);
  if (!layout) return;
  for (const int n : kpx::layouts::kKeyCounts)
    if (auto* picture = client_->findChild<QLabel*>(pictureName(n))) picture->hide();
  state_.keyCount = keys;

  // The keypad stands in front of the device picture, the marker in front of the keypad.
  if (auto* picture = client_->findChild<QLabel*>(pictureName(keys))) {
    picture->show();
    picture->raise();
  }
  state_.markerX = layout->x;
  state_.markerY = layout->y;
  if (auto* marker = client_->findChild<QLabel*>(QStringLiteral("Image3"))) {
    marker->resize(layout->markerWidth, layout->markerHeight);
    marker->raise();
  }

  nameFieldPressed(nameFields_[0], Qt::LeftButton);
  nameFields_[0]->setFocus(Qt::OtherFocusReason);

  // An advanced file keeps the device settings it came with.
  if (state_.advancedFlag == 0) {
    const auto layoutTemplate = kpx::layouts::templateFor(keys);
    const auto device = state_.table.deviceSettings();
    std::copy(layoutTemplate.begin(), layoutTemplate.end(), device.begin());
  }
  showRecord();
}

void MainWindow::keypadPicturePressed(Qt::MouseButton button, int x, int y) {
  const auto* marker = client_->findChild<QLabel*>(QStringLiteral("Image3"));
  if (!marker) return;
  const kpx::layouts::Layout layout{state_.keyCount, state_.markerX, state_.markerY, marker->width(), marker->height()};
  if (const auto key = kpx::layouts::keyAt(layout, x, y))
    nameFieldPressed(nameFields_[static_cast<std::size_t>(*key)], button);
}

void MainWindow::newProjectWithLayout(int keys) {
  // A save that did not happen leaves the project as it was, and so without the new layout.
  if (!clearProject()) return;
  applyLayout(keys);
}

void MainWindow::convertToLayout(int keys) {
  changeDocument(QStringLiteral("轉換"), [this, keys] {
    applyLayout(keys);
    state_.fileModelTag = {};
  });
  setModified(true);
}

