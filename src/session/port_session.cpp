// The port session: opening, closing and the channel's messages, told by signals.
#include "session/port_session.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QThread>

#include "serial/port_discovery.h"
#include "serial/port_messages.h"
#include "serial/port_names.h"

Q_LOGGING_CATEGORY(lcSerial, "kpx.serial", QtWarningMsg)

namespace kpx::session {

PortSession::PortSession(serial::SerialChannel& channel, QObject* parent) : QObject(parent), channel_(channel) {
  // The receive thread may report too; its messages come out on this object's thread, in the
  // order they came. Messages raised on this thread come out at once, before the caller goes on.
  QThread* ownThread = thread();
  channel_.setMessageSink([this, ownThread](const serial::ChannelMessage& message) {
    if (QThread::currentThread() == ownThread) {
      takeChannelMessage(message);
      return;
    }
    QMetaObject::invokeMethod(this, [this, message] { takeChannelMessage(message); }, Qt::QueuedConnection);
  });
  channel_.setDebugSink([](const std::string& text) { qCDebug(lcSerial).noquote() << QString::fromStdString(text); });
}

PortSession::~PortSession() {
  // The receive thread reports through this object; it stops before the object goes.
  channel_.close();
  channel_.setMessageSink({});
  channel_.setDebugSink({});
}

std::string PortSession::devicePath() const {
  return chosenDevice_.empty() ? serial::devicePathForPort(portNumber_) : chosenDevice_;
}

std::string PortSession::portName() const {
  if (chosenDevice_.empty()) return serial::portDisplayName(portNumber_);
  return serial::shortName(chosenDevice_) + " (" + chosenDevice_ + ")";
}

PortOpenResult PortSession::openPort(std::uint32_t baud, std::uint8_t byteSize, std::uint8_t parity,
                                     std::uint8_t stopBits) {
  const serial::LineSettings settings{baud, byteSize, parity, stopBits, 0};
  lastSettings_ = settings;
  PortOpenResult result{{}, devicePath(), portName()};
  result.error = channel_.open(result.devicePath, result.shownName, settings).error;
  if (!result) emit openFailed(result);
  emit stateChanged();
  return result;
}

void PortSession::closePort() {
  const bool wasOpen = channel_.running();
  channel_.close();
  if (wasOpen) emit stateChanged();
}

PortOpenResult PortSession::choosePort(int portNumber) {
  // A port chosen in the menu is the user's again, also one the monitor held.
  closedByUser_ = false;
  lent_ = false;
  closePort();
  portNumber_ = static_cast<std::uint8_t>(portNumber);
  chosenDevice_.clear();
  return openPort(19200, 8, serial::kParityNone, serial::kStopOne);
}

PortOpenResult PortSession::chooseDevice(const std::string& devicePath) {
  closedByUser_ = false;
  lent_ = false;
  closePort();
  chosenDevice_ = devicePath;
  return openPort(19200, 8, serial::kParityNone, serial::kStopOne);
}

void PortSession::closeByUser() {
  closedByUser_ = true;
  lent_ = false;
  closePort();
  emit stateChanged();
}

void PortSession::lend() {
  if (closedByUser_ || lent_) return;
  lent_ = true;
  closePort();
  emit stateChanged();
}

void PortSession::takeBack() {
  if (!lent_) return;
  lent_ = false;
  openPort(19200, 8, serial::kParityNone, serial::kStopOne);
}

void PortSession::takeChannelMessage(const serial::ChannelMessage& message) {
  using Kind = serial::ChannelMessageKind;
  switch (message.kind) {
    case Kind::CannotOpen: return;  // the open's own result says it, with the reason
    case Kind::DeviceGone:
      // A report from a line that has since been closed or reopened is stale.
      if (!channel_.running() || channel_.receiving()) return;
      closePort();
      emit deviceLost(QString::fromStdString(portName()));
      return;
    case Kind::SettingsNotApplied:
      qCInfo(lcSerial).noquote() << QString::fromStdString(serial::channelMessageText(message));
      break;
    case Kind::CannotCreateThread:
    case Kind::CannotCreateEvent:
    case Kind::CommError: break;
  }
  emit channelMessage(message);
}

}  // namespace kpx::session
