// The device panel view: pictures built, the layout, the marker and the LEDs repainted.
#include "editor/views/device_panel_view.h"

#include <QLabel>
#include <algorithm>

#include "document/identity.h"
#include "document/key_table.h"
#include "document/layouts.h"
#include "document/record_editing.h"
#include "controls/caption_fit.h"
#include "controls/form_controls.h"
#include "editor/pictures/pictures.h"
#include "session/edit_session.h"
#include "session/project.h"

namespace kpx {

DevicePanelView::DevicePanelView(QWidget* client, const session::Project& project, const session::EditSession& session,
                                 QObject* parent)
    : QObject(parent), client_(client), project_(project), session_(session) {
  connect(&project_, &session::Project::deviceSettingsChanged, this, &DevicePanelView::showDeviceState);
  connect(&project_, &session::Project::layoutChanged, this, &DevicePanelView::showLayout);
  connect(&project_, &session::Project::reset, this, [this] {
    showDeviceState();
    showLayout();
  });
  connect(&session_, &session::EditSession::selectionChanged, this, &DevicePanelView::showMarker);
}

void DevicePanelView::buildPictures() {
  // One keypad picture per layout, shown when a layout is applied; the marker lies on top of them.
  // Each is drawn when its layout is first shown: until then it is hidden.
  for (std::size_t i = 0; i < keypadPictures_.size(); ++i) {
    const int keys = layouts::kKeyCounts[i];
    QLabel* keypad = forms::addPicture(client_, QStringLiteral("p%1k").arg(keys),
                                       QRect(QPoint(layouts::kPictureLeft, layouts::kPictureTop), pictures::kKeypadSize), QPixmap());
    keypad->setVisible(false);
    forms::anchor(keypad);
    keypadPictures_[i] = keypad;
  }
  keyMarker_ = forms::addPicture(client_, QStringLiteral("Image3"), QRect(QPoint(668, 0), pictures::kKeyMarkerSize),
                                 pictures::keyMarker());
  keyMarker_->setScaledContents(true);
  // The marker's place is worked out from the keypad's, the LEDs lie on the front view: the
  // device's pictures stay where they are whatever the captions beside them need.
  forms::anchor(keyMarker_);

  forms::anchor(forms::addPicture(client_, QStringLiteral("Image7"), QRect(QPoint(544, 8), pictures::kFrontViewSize),
                                  pictures::frontView()));
  // The LED labels lie on the LED windows of the front view.
  const QPoint frontViewAt(544, 8);
  const QString ledTexts[] = {QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３"), QStringLiteral("４"),
                              QStringLiteral("Ｓ")};
  const QString ledNames[] = {QStringLiteral("lblLed1"), QStringLiteral("lblLed2"), QStringLiteral("lblLed3"),
                              QStringLiteral("lblLed4"), QStringLiteral("lblLedS")};
  for (int i = 0; i < pictures::kLedWindowCount; ++i) {
    auto* led = new QLabel(ledTexts[i], client_);
    ledLabels_[static_cast<std::size_t>(i)] = led;
    led->setObjectName(ledNames[i]);
    forms::anchor(led);
    led->setGeometry(pictures::ledWindow(i).translated(frontViewAt));
    led->setAlignment(Qt::AlignCenter);
    QFont font = led->font();
    font.setPixelSize(13);
    font.setBold(true);
    led->setFont(font);
    QPalette palette = led->palette();
    palette.setColor(QPalette::WindowText, i < 4 ? QColor(Qt::white) : QColor(0xc0, 0xc0, 0xc0));
    led->setPalette(palette);
  }
  forms::anchor(
      forms::addPicture(client_, QStringLiteral("Image1"), QRect(QPoint(660, 384), pictures::kCornerSize), pictures::corner()));
}

void DevicePanelView::showDeviceState() {
  const auto device = project_.table().deviceSettings();
  const bool visible = device[dev::kLedFunction] == 1;
  for (QLabel* led : ledLabels_) led->setVisible(visible);
  for (int i = 0; i < editing::kLedLabelCount; ++i) {
    QLabel* led = ledLabels_[static_cast<std::size_t>(i)];
    const bool configured = device[dev::ledUnitOffset(static_cast<std::size_t>(i)) + dev::kLedModel] != kEmptyByte;
    QPalette palette = led->palette();
    palette.setColor(QPalette::WindowText, configured ? QColor(Qt::red) : QColor(Qt::white));
    led->setPalette(palette);
  }
}

void DevicePanelView::showLayout() {
  const int keys = project_.keyCount();
  const auto layout = layouts::layoutFor(keys);
  for (QLabel* picture : keypadPictures_) picture->hide();
  if (!layout) return;
  // The keypad stands in front of the device picture, the marker in front of the keypad.
  const auto* known = std::find(layouts::kKeyCounts.begin(), layouts::kKeyCounts.end(), keys);
  if (known != layouts::kKeyCounts.end()) {
    QLabel* picture = keypadPictures_[static_cast<std::size_t>(known - layouts::kKeyCounts.begin())];
    if (picture->pixmap().isNull()) picture->setPixmap(pictures::keypad(keys));
    picture->show();
    picture->raise();
  }
  keyMarker_->resize(layout->markerWidth, layout->markerHeight);
  keyMarker_->raise();
}

void DevicePanelView::showMarker() {
  const int t = session_.currentIndex();
  if (t < 0) return;
  QPoint marker(layouts::kHiddenMarkerLeft, layouts::kHiddenMarkerTop);
  if (const auto layout = layouts::layoutFor(project_.keyCount()); layout && t < layout->keys && t < static_cast<int>(kKeypadKeyCount))
    marker = {layout->x[static_cast<std::size_t>(t)] + layouts::kMarkerLeft, layout->y[static_cast<std::size_t>(t)] + layouts::kMarkerTop};
  keyMarker_->move(marker);
}

}  // namespace kpx
