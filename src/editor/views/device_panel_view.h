// The device panel view: the keypad picture of the applied layout, the marker on the selected key,
// the device's front view with its LED labels, and the corner picture.
#pragma once

#include <QObject>
#include <array>

class QLabel;
class QWidget;

namespace kpx::session {
class Project;
class EditSession;
}  // namespace kpx::session

namespace kpx {

class DevicePanelView final : public QObject {
  Q_OBJECT

 public:
  DevicePanelView(QWidget* client, const session::Project& project, const session::EditSession& session, QObject* parent);

  void buildPictures();

  // p3k, p6k, p8k, p9k, p12k: by the layouts' key counts.
  const std::array<QLabel*, 5>& keypadPictures() const { return keypadPictures_; }
  QLabel* keyMarker() const { return keyMarker_; }
  // lblLed1..4, lblLedS.
  const std::array<QLabel*, 5>& ledLabels() const { return ledLabels_; }

  // The LED labels from the device settings; the layout's picture and marker size; the marker on
  // the selected entry's key (out of sight when the entry is no key of the layout).
  void showDeviceState();
  void showLayout();
  void showMarker();

 private:
  QWidget* client_;
  const session::Project& project_;
  const session::EditSession& session_;
  std::array<QLabel*, 5> keypadPictures_{};
  QLabel* keyMarker_ = nullptr;  // Image3
  std::array<QLabel*, 5> ledLabels_{};
};

}  // namespace kpx
