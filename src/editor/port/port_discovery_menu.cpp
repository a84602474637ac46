// The detected ports and "其他連接埠..." in the port menu, and the remembered port in QSettings.
#include "editor/port/port_discovery_menu.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

#include "controls/prompts.h"

namespace kpx {

namespace {
// All three port functions at the end of the file use this one key, so what one stores is what the
// others read or remove.
const QString kRememberedPortKey = QStringLiteral("serial/port");
}

PortDiscoveryMenu::PortDiscoveryMenu(QMenu* menu, UserPrompts& prompts, CurrentDevice current, QObject* parent)
    : QObject(parent), menu_(menu), prompts_(prompts), current_(std::move(current)), lister_(serial::discoverPorts) {
  connect(menu_, &QMenu::aboutToShow, this, &PortDiscoveryMenu::refresh);
}

void PortDiscoveryMenu::refresh() {
  // Last opening's actions leave the menu at once but are destroyed later from the event loop, so
  // an action still inside its own triggered signal is not deleted under it.
  for (QAction* item : items_) {
    menu_->removeAction(item);
    item->deleteLater();
  }
  items_.clear();
  // Made once and kept. New actions are appended to the menu's end, so they land below it on each
  // rebuild.
  if (!separator_) separator_ = menu_->addSeparator();

  const std::string current = current_ ? current_() : std::string();
  const std::vector<serial::PortInfo> ports = lister_ ? lister_() : std::vector<serial::PortInfo>{};
  int number = 0;
  for (const serial::PortInfo& port : ports) {
    auto* item = new QAction(QString::fromStdString(serial::portLabel(port)), menu_);
    item->setObjectName(QStringLiteral("detectedPort%1").arg(++number));
    item->setCheckable(true);
    // The current port may be known by either of its names. The empty check matters: with no
    // current port, a port without a stable name would otherwise match "" and get the tick.
    item->setChecked(!current.empty() && (current == port.devicePath || current == port.stableName));
    if (!port.stableName.empty()) item->setToolTip(QString::fromStdString(port.stableName));
    const QString path = QString::fromStdString(port.devicePath);
    connect(item, &QAction::triggered, this, [this, path] { emit deviceChosen(path); });
    menu_->addAction(item);
    items_.push_back(item);
  }
  auto* other = new QAction(tr("其他連接埠..."), menu_);
  other->setObjectName(QStringLiteral("otherPortItem"));
  connect(other, &QAction::triggered, this, &PortDiscoveryMenu::askForPath);
  menu_->addAction(other);
  items_.push_back(other);
}

void PortDiscoveryMenu::askForPath() {
  const std::string current = current_ ? current_() : std::string();
  // Cancelling and entering only blanks both end without a signal, so the current port stays as it
  // is.
  const auto path = prompts_.askText(tr("請輸入連接埠的裝置路徑（例如 /dev/ttyUSB0）："),
                                     tr("其他連接埠"),
                                     QString::fromStdString(current.empty() ? std::string("/dev/") : current));
  if (!path || path->trimmed().isEmpty()) return;
  emit deviceChosen(path->trimmed());
}

void rememberPort(const std::string& devicePath) {
  QSettings().setValue(kRememberedPortKey, QString::fromStdString(serial::rememberedName(devicePath)));
}

void forgetPort() { QSettings().remove(kRememberedPortKey); }

std::string rememberedPortDevice() {
  const std::string name = QSettings().value(kRememberedPortKey).toString().toStdString();
  // Nothing remembered ends here, so an empty name is never handed on to be resolved.
  if (name.empty()) return {};
  return serial::resolvePortName(name).value_or(name);
}

}  // namespace kpx
