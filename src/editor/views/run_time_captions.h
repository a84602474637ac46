// The captions the window's creation puts in place of the designed ones, set by control name.
#pragma once

class QWidget;

namespace kpx::window {

// Sets the captions of the window's menu items (found under `window`) and of the client area's
// labels and buttons, translated in the window's context.
void setRunTimeCaptions(QWidget& window, QWidget& client);

}  // namespace kpx::window
