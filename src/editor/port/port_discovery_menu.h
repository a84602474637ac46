// The detected ports in the port menu, below a separator: read afresh each time the menu opens,
// with "其他連接埠..." for any device path; and the port remembered for the next start.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "serial/port_discovery.h"

class QAction;
class QMenu;

namespace kpx {

class UserPrompts;

class PortDiscoveryMenu final : public QObject {
  Q_OBJECT

 public:
  using Lister = std::function<std::vector<serial::PortInfo>()>;
  using CurrentDevice = std::function<std::string()>;

  // Adds its items to `menu` each time it is about to show.
  PortDiscoveryMenu(QMenu* menu, UserPrompts& prompts, CurrentDevice current, QObject* parent);

  // Where the ports come from: port discovery unless a test says otherwise.
  void setLister(Lister lister) { lister_ = std::move(lister); }
  // Rebuilds the items below the separator from what is present now.
  void refresh();
  // The items below the separator, detected ports first, "其他連接埠..." last.
  const std::vector<QAction*>& items() const { return items_; }

 signals:
  void deviceChosen(const QString& devicePath);

 private:
  void askForPath();

  QMenu* menu_;
  UserPrompts& prompts_;
  CurrentDevice current_;
  Lister lister_;
  std::vector<QAction*> items_;
  QAction* separator_ = nullptr;
};

// The port chosen last by its device, kept in the settings as its stable name.
void rememberPort(const std::string& devicePath);
void forgetPort();
// The device the remembered port is now (the same adapter under whatever ttyUSB number it came
// back as); the remembered name itself when it is not present; empty when none is remembered.
std::string rememberedPortDevice();

}  // namespace kpx
