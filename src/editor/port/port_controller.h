// The port menu and the port's messages: COM1..COM8, "Close", the detected ports, the note of what
// a pseudo-terminal did not take; what the port session reports is shown to the user here.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <string>

#include "serial/port_messages.h"

class QAction;
class QMenu;
class QWidget;

namespace kpx {

class PortDiscoveryMenu;
class UserPrompts;
namespace session {
class PortSession;
struct PortOpenResult;
}  // namespace session

class PortController final : public QObject {
  Q_OBJECT

 public:
  // Builds the port menu (a child of `window`) and shows the session's messages through `prompts`.
  PortController(session::PortSession& port, UserPrompts& prompts, QWidget* window);

  QMenu* menu() const { return menu_; }
  PortDiscoveryMenu* discoveryMenu() const { return discovery_; }
  // Pops the port menu up at the mouse pointer.
  void popUp();
  // The port menu's items: the check mark moves, the port reopens (or closes) as the user chose.
  void choosePort(int portNumber);
  void chooseDevice(const std::string& devicePath);
  void closeByUser();
  // The device remembered from the last run becomes the one the first open uses.
  void restoreRememberedPort();

 private:
  void checkItem(QAction* item);
  void showState();
  void showOpenFailure(const session::PortOpenResult& result);
  void showChannelMessage(const serial::ChannelMessage& message);
  // What a pseudo-terminal did not take: a note below "Close" (made at the first one), each port
  // and setting told once in a run.
  void showNote(const QString& note);

  session::PortSession& port_;
  UserPrompts& prompts_;
  QWidget* window_;
  QMenu* menu_ = nullptr;
  std::array<QAction*, 8> portItems_{};
  QAction* closeItem_ = nullptr;
  QAction* noteItem_ = nullptr;
  PortDiscoveryMenu* discovery_ = nullptr;
  serial::UntakenSettingsNotice untakenSettings_;
};

}  // namespace kpx
