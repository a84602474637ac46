// The line monitor in the editor: its item in the settings menu, its window, the window's port
// lent to it while it runs, and a block made an entry's TX, RX1 or RX2 as one undoable change.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "document/block_store.h"
#include "monitor/monitor_window.h"

class QAction;
class QWidget;

namespace kpx {
class UserPrompts;
namespace session {
class Project;
class EditSession;
class PortSession;
}  // namespace session
}  // namespace kpx

namespace kpx::monitor {


class MonitorController final : public QObject {
  Q_OBJECT

 public:
  // `testBaudItem` says which serial format an entry not yet in use is prepared with (the test
  // baud list beside the cells), as selecting it would.
  MonitorController(session::Project& project, session::EditSession& session, session::PortSession& port,
                    UserPrompts& prompts, QWidget* window, std::function<int()> testBaudItem);
  ~MonitorController() override;

  // "線路監看(&M)...": opens the monitor window, or brings it to the front.
  QAction* action() const { return action_; }
  // The window once opened; nullptr before.
  MonitorWindow* monitorWindow() const { return window_; }

  void open();
  // A block made the TX, RX1 or RX2 of entry `record` (0..62): the draft question first, then one
  // undoable change that stores it as a store would; a block that does not fit is refused with why.
  bool useBlockAs(int record, const std::vector<std::uint8_t>& bytes, editing::BlockTarget target);

 private:
  void lendPort(const QStringList& devices);
  void takePortBack();

  session::Project& project_;
  session::EditSession& session_;
  session::PortSession& port_;
  UserPrompts& prompts_;
  QWidget* parentWindow_;
  std::function<int()> testBaudItem_;
  QAction* action_;
  QPointer<MonitorWindow> window_;
};

}  // namespace kpx::monitor
