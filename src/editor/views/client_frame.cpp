// The frame under the menu bar and the scroll range of the client area.
#include "editor/views/client_frame.h"

#include <QFrame>
#include <QGridLayout>
#include <QMainWindow>
#include <QScrollArea>

#include "editor/main_window.h"

namespace kpx::window {

namespace {

constexpr int kScrollMargin = 6;  // room kept after the last control when scrolled to the end

// The designed client area is the frame's natural size; the window may grow up to the full extent
// of the controls (fitClientToControls) or shrink, scrolling as needed.
class ClientFrame final : public QWidget {
 public:
  using QWidget::QWidget;
  QSize sizeHint() const override { return {kClientWidth, kClientHeight}; }
};

}  // namespace

ClientArea buildClientArea(QMainWindow& window) {
  auto* frame = new ClientFrame(&window);
  frame->setObjectName(QStringLiteral("clientFrame"));
  window.setCentralWidget(frame);
  ClientArea area;
  area.scrollArea = new QScrollArea(frame);
  area.scrollArea->setObjectName(QStringLiteral("scrollArea"));
  area.scrollArea->setFrameShape(QFrame::NoFrame);
  area.scrollArea->setWidgetResizable(false);
  area.client = new QWidget;
  area.client->setObjectName(QStringLiteral("clientArea"));
  area.scrollArea->setWidget(area.client);  // the scroll area owns the client from here on
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(area.scrollArea, 0, 0);
  return area;
}

void fitClientToControls(QWidget& client, QWidget& frame) {
  // The scroll range reaches the farthest visible control, as the form's automatic scrolling does.
  const QRect used = client.childrenRect().united(QRect(0, 0, kClientWidth, kClientHeight));
  client.setFixedSize(used.right() + 1 + kScrollMargin, used.bottom() + 1 + kScrollMargin);
  frame.setMaximumSize(client.size());
}

}  // namespace kpx::window
