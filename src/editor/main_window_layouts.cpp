// TForm1: the keypad layouts: pictures, key marker, clicks on picture keys, templates and their menus.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

#include "document/layouts.h"
#include "editor/main_window.h"

namespace {

// Passes mouse presses on a keypad picture to the window's p9kMouseDown, in picture coordinates.
class KeypadMouseFilter final : public QObject {
 public:
  explicit KeypadMouseFilter(TForm1& form) : QObject(&form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A double click's second press counts as a press of its own.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      form_.p9kMouseDown(mouse->button(), at.x(), at.y());
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TForm1& form_;
};

QString pictureName(int keys) { return QStringLiteral("p%1k").arg(keys); }

}  // namespace

void TForm1::connectLayoutCommands() {
  auto* filter = new KeypadMouseFilter(*this);
  for (const int keys : kpx::layouts::kKeyCounts)
    if (auto* picture = client_->findChild<QLabel*>(pictureName(keys))) picture->installEventFilter(filter);
  // The marker lies over the selected key; a click on it is a click on that key of the picture.
  if (auto* marker = client_->findChild<QLabel*>(QStringLiteral("Image3")))
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);

  const struct {
    const char* item;
    void (TForm1::*handler)();
  } items[] = {
      {"N1x31", &TForm1::N1x31Click}, {"N2x31", &TForm1::N2x31Click}, {"N2x41", &TForm1::N2x41Click},
      {"N3x31", &TForm1::N3x31Click}, {"N3x41", &TForm1::N3x41Click}, {"N1x32", &TForm1::N1x32Click},
      {"N2x32", &TForm1::N2x32Click}, {"N2x42", &TForm1::N2x42Click}, {"N3x32", &TForm1::N3x32Click},
      {"N3x42", &TForm1::N3x42Click},
  };
  for (const auto& item : items)
    if (auto* action = findChild<QAction*>(QString::fromLatin1(item.item)))
      connect(action, &QAction::triggered, this, item.handler);
}

void TForm1::ApplyLayout(int keys) {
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

  Edit1MouseDown(nameFields_[0], Qt::LeftButton);
  nameFields_[0]->setFocus(Qt::OtherFocusReason);

  // An advanced file keeps the device settings it came with.
  if (state_.advancedFlag == 0) {
    const auto layoutTemplate = kpx::layouts::templateFor(keys);
    const auto device = state_.table.deviceSettings();
    std::copy(layoutTemplate.begin(), layoutTemplate.end(), device.begin());
  }
  Show();
}

void TForm1::p9kMouseDown(Qt::MouseButton button, int x, int y) {
  const auto* marker = client_->findChild<QLabel*>(QStringLiteral("Image3"));
  if (!marker) return;
  const kpx::layouts::Layout layout{state_.keyCount, state_.markerX, state_.markerY, marker->width(), marker->height()};
  if (const auto key = kpx::layouts::keyAt(layout, x, y))
    Edit1MouseDown(nameFields_[static_cast<std::size_t>(*key)], button);
}

void TForm1::newProjectWithLayout(int keys) {
  // A save that did not happen leaves the project as it was, and so without the new layout.
  if (!N5Click()) return;
  ApplyLayout(keys);
}

void TForm1::convertToLayout(int keys) {
  changeDocument(QStringLiteral("轉換"), [this, keys] {
    ApplyLayout(keys);
    state_.fileModelTag = {};
  });
  setModified(true);
}

void TForm1::N1x31Click() { newProjectWithLayout(3); }
void TForm1::N2x31Click() { newProjectWithLayout(6); }
void TForm1::N2x41Click() { newProjectWithLayout(8); }
void TForm1::N3x31Click() { newProjectWithLayout(9); }
void TForm1::N3x41Click() { newProjectWithLayout(12); }
void TForm1::N1x32Click() { convertToLayout(3); }
void TForm1::N2x32Click() { convertToLayout(6); }
void TForm1::N2x42Click() { convertToLayout(8); }
void TForm1::N3x32Click() { convertToLayout(9); }
void TForm1::N3x42Click() { convertToLayout(12); }
