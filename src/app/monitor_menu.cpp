// The line monitor joined to the main window: its project, edit session, port and prompts.
#include "app/monitor_menu.h"

#include <QComboBox>
#include <QMenu>

#include "editor/main_window.h"
#include "monitor/monitor_controller.h"

namespace kpx::app {

monitor::MonitorController* addLineMonitor(MainWindow& window, UserPrompts& prompts) {
  // An entry not yet in use is prepared with the test baud rate beside the cells, as selecting it is.
  auto testBaudItem = [&window] {
    const auto* list = window.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    return list ? list->currentIndex() : 0;
  };
  auto* controller = new monitor::MonitorController(window.project(), window.session(), window.port(), prompts,
                                                    &window, testBaudItem);
  window.settingsMenu()->addAction(controller->action());
  return controller;
}

}  // namespace kpx::app
