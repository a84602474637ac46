// MainWindow and the serial port: open, close and send, the port menu, and the channel's own messages.
#include <QAction>
#include <QLoggingCategory>
#include <QMenu>
#include <QMetaObject>
#include <QThread>

#include "editor/main_window.h"
#include "editor/port_diagnostics.h"
#include "editor/port_discovery_menu.h"
#include "editor/port_holder_lookup.h"
#include "serial/port_discovery.h"
#include "serial/port_messages.h"
#include "serial/port_names.h"
#include "serial/serial_channel.h"

Q_LOGGING_CATEGORY(lcSerial, "kpx.serial", QtWarningMsg)

void MainWindow::installChannelSinks() {
  // The receive thread may report too; its messages are shown on the user-interface thread, in the
  // order they came. Messages raised on this thread are shown at once, before the caller goes on.
  QThread* uiThread = QThread::currentThread();
  channel_.setMessageSink([this, uiThread](const kpx::serial::ChannelMessage& message) {
    if (QThread::currentThread() == uiThread) {
      showChannelMessage(message);
      return;
    }
    QMetaObject::invokeMethod(this, [this, message] { showChannelMessage(message); }, Qt::QueuedConnection);
  });
  channel_.setDebugSink([](const std::string& text) { qCDebug(lcSerial).noquote() << QString::fromStdString(text); });
}

void MainWindow::showChannelMessage(const kpx::serial::ChannelMessage& message) {
  using Kind = kpx::serial::ChannelMessageKind;
  kpx::PromptIcon icon = kpx::PromptIcon::Information;
  switch (message.kind) {
    case Kind::CannotOpen: return;  // openPort tells it in one box, with the reason
    case Kind::DeviceGone: portLost(); return;
    case Kind::CannotCreateThread: icon = kpx::PromptIcon::Error; break;
    case Kind::CannotCreateEvent: icon = kpx::PromptIcon::Warning; break;
    case Kind::CommError: icon = kpx::PromptIcon::Information; break;
    case Kind::SettingsNotApplied:
      // A pseudo-terminal (a simulator on the other side): nothing the user must act on, and no
      // box in the middle of a test send; what it did not take is noted in the port menu.
      qCInfo(lcSerial).noquote() << QString::fromStdString(kpx::serial::channelMessageText(message));
      if (!portMenu_ || !closeItem_) return;  // the menus are not built yet: told at a later open
      if (const std::optional<std::string> note = untakenSettings_.first(message))
        showPortNote(QString::fromStdString(*note));
      return;
  }
  // The channel's messages carry no caption of their own.
  prompts_.message(QString::fromStdString(kpx::serial::channelMessageText(message)), QString(), icon);
}

void MainWindow::showPortNote(const QString& note) {
  if (!portNoteItem_) {
    portNoteItem_ = new QAction(portMenu_);
    portNoteItem_->setObjectName(QStringLiteral("portNoteItem"));
    portNoteItem_->setEnabled(false);  // a note, nothing to choose
    // Below "Close", above the detected ports.
    const QList<QAction*> items = portMenu_->actions();
    const qsizetype close = items.indexOf(closeItem_);
    portMenu_->insertAction(close + 1 < items.size() ? items[close + 1] : nullptr, portNoteItem_);
  }
  QString shown = note;
  portNoteItem_->setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
  portNoteItem_->setToolTip(note);
}

std::string MainWindow::currentDevicePath() const {
  return chosenDevice_.empty() ? kpx::serial::devicePathForPort(portNumber_) : chosenDevice_;
}

std::string MainWindow::currentPortName() const {
  if (chosenDevice_.empty()) return kpx::serial::portDisplayName(portNumber_);
  return kpx::serial::shortName(chosenDevice_) + " (" + chosenDevice_ + ")";
}

void MainWindow::openPort(std::uint32_t baud, std::uint8_t byteSize, std::uint8_t parity, std::uint8_t stopBits) {
  const kpx::serial::LineSettings settings{baud, byteSize, parity, stopBits, 0};
  const std::string device = currentDevicePath();
  const kpx::serial::PortResult opened = channel_.open(device, currentPortName(), settings);
  if (!opened && opened.error.kind == kpx::serial::PortErrorKind::Busy) {
    // Who holds it is looked up in /proc off this thread; the box follows when that is known.
    auto* lookup = new kpx::PortHolderLookup(this);
    lookup->find(device, [this, lookup, shown = currentPortName(), device, error = opened.error](
                             const kpx::serial::HolderSearch& holders) {
      lookup->deleteLater();
      prompts_.message(kpx::openFailureText(shown, device, error, holders), tr("錯誤"),
                       kpx::PromptIcon::Error);
    });
  } else if (!opened) {
    prompts_.message(kpx::openFailureText(currentPortName(), device, opened.error), tr("錯誤"),
                     kpx::PromptIcon::Error);
  }
  showPortState();
}

void MainWindow::portLost() {
  // A report from a line that has since been closed or reopened is stale.
  if (!channel_.running() || channel_.receiving()) return;
  closePort();
  showPortState();
  prompts_.message(kpx::deviceGoneNotice(currentPortName()), tr("訊息"), kpx::PromptIcon::Warning);
}

void MainWindow::closePort() { channel_.close(); }

bool MainWindow::sendBytes(std::span<const std::uint8_t> bytes) { return channel_.send(bytes); }

bool MainWindow::sendBytes(const std::uint8_t* bytes, std::uint32_t count) {
  if (!bytes && count != 0) return false;
  return sendBytes(std::span<const std::uint8_t>(bytes, count));
}

void MainWindow::checkPortItem(QAction* item) {
  for (QAction* port : portItems_) port->setChecked(port == item);
  closeItem_->setChecked(closeItem_ == item);
}

// After every open the port menu tells the truth: the check mark on the port when it opened, on
// "Close" when it did not; "載入" only with an open port and a ready project, as nothing could
// answer a load on a port that failed to open.
void MainWindow::showPortState() {
  if (!portItems_[0] || !closeItem_ || !loadItem_) return;  // the menus are not built yet
  if (!channel_.running()) {
    checkPortItem(closeItem_);
    loadItem_->setEnabled(false);
    return;
  }
  checkPortItem(chosenDevice_.empty() ? portItems_[portNumber_ - 1] : nullptr);
  if (readiness_.projectReady && readiness_.modelTagMatch) loadItem_->setEnabled(true);
}

// Moves the check mark and reopens on the chosen port.
void MainWindow::choosePort(int portNumber) {
  if (portNumber < kpx::serial::kFirstPort || portNumber > kpx::serial::kLastPort) return;
  checkPortItem(portItems_[portNumber - 1]);
  portClosedByUser_ = false;
  closePort();
  portNumber_ = static_cast<std::uint8_t>(portNumber);
  if (!chosenDevice_.empty()) kpx::forgetPort();
  chosenDevice_.clear();
  openPort(19200, 8, kpx::serial::kParityNone, kpx::serial::kStopOne);
}

void MainWindow::choosePortDevice(const std::string& devicePath) {
  if (devicePath.empty()) return;
  checkPortItem(nullptr);
  portClosedByUser_ = false;
  closePort();
  chosenDevice_ = devicePath;
  openPort(19200, 8, kpx::serial::kParityNone, kpx::serial::kStopOne);
  if (channel_.running()) kpx::rememberPort(devicePath);
}

void MainWindow::buildPortDiscovery() {
  portDiscoveryMenu_ = new kpx::PortDiscoveryMenu(
      portMenu_, prompts_, [this] { return channel_.running() ? chosenDevice_ : std::string(); }, this);
  connect(portDiscoveryMenu_, &kpx::PortDiscoveryMenu::deviceChosen, this,
          [this](const QString& path) { choosePortDevice(path.toStdString()); });
}

void MainWindow::restoreRememberedPort() { chosenDevice_ = kpx::rememberedPortDevice(); }

void MainWindow::closePortFromMenu() {
  checkPortItem(closeItem_);
  portClosedByUser_ = true;
  closePort();
  loadItem_->setEnabled(false);
}

void MainWindow::tellPortClosed() {
  prompts_.message(tr("連接埠已關閉，請先在「設定」的 COM 選單中選擇連接埠。"), tr("訊息"),
                   kpx::PromptIcon::Information);
}
