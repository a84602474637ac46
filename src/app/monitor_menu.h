// "線路監看(&M)..." at the end of the settings menu: the line monitor joined to the main window.
#pragma once

class MainWindow;

namespace kpx {
class UserPrompts;
}  // namespace kpx

namespace kpx::monitor {
class MonitorController;
}  // namespace kpx::monitor

namespace kpx::app {

// Adds the item last in the settings menu; the controller is a child of the window and speaks
// through the window's prompts.
monitor::MonitorController* addLineMonitor(MainWindow& window, UserPrompts& prompts);

}  // namespace kpx::app
