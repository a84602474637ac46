// The wheel over an unfocused value control scrolls the window.
#include "editor/input/wheel_guard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace kpx {

namespace {

bool isValueControl(QObject* control) {
  return qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control);
}

}  // namespace

WheelGuard::WheelGuard(QWidget* client, QScrollArea& scrollArea, QObject* parent) : QObject(parent), scrollArea_(scrollArea) {
  for (QWidget* control : client->findChildren<QWidget*>()) {
    if (!isValueControl(control)) continue;
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(this);
  }
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
  auto* control = qobject_cast<QWidget*>(watched);
  if (!control || control->hasFocus() || !isValueControl(control)) return QObject::eventFilter(watched, event);
  // The window scrolls as if the pointer were over its background.
  auto* wheel = static_cast<QWheelEvent*>(event);
  QScrollBar* bar = wheel->angleDelta().y() != 0 ? scrollArea_.verticalScrollBar() : scrollArea_.horizontalScrollBar();
  const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
  bar->setValue(bar->value() - delta * bar->singleStep() * 3 / 120);
  return true;
}

}  // namespace kpx
