// The frame under the menu bar: a scroll area over the client area that holds the controls.
#pragma once

class QMainWindow;
class QScrollArea;
class QWidget;

namespace kpx::window {

struct ClientArea {
  QScrollArea* scrollArea = nullptr;
  QWidget* client = nullptr;
};

// The frame as the window's central widget; the message panel shares its grid with the scroll
// area, on top of it.
ClientArea buildClientArea(QMainWindow& window);
// The scroll range reaches the farthest control; enlarged to that extent, `frame` shows every
// control without scroll bars.
void fitClientToControls(QWidget& client, QWidget& frame);

}  // namespace kpx::window
