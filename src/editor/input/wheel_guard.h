// Wheel events over value controls (lists, spin boxes) without keyboard focus scroll the window
// instead of changing the value under the pointer.
#pragma once

#include <QObject>

class QScrollArea;
class QWidget;

namespace kpx {

class WheelGuard final : public QObject {
  Q_OBJECT

 public:
  // Guards every list and spin box under `client`; they take the focus only by a click or Tab.
  WheelGuard(QWidget* client, QScrollArea& scrollArea, QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QScrollArea& scrollArea_;
};

}  // namespace kpx
