// The port session: the serial channel and the port state (the chosen port, closed by the user or
// not), opening, closing and sending; it says what happened by signals and shows nothing itself.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "serial/port_error.h"
#include "serial/line_settings.h"
#include "serial/serial_channel.h"
#include "session/port_access.h"

namespace kpx::session {

class PortSession final : public QObject, public PortAccess {
  Q_OBJECT

 public:
  // The channel must be closed; the session reports its messages from here on.
  explicit PortSession(serial::SerialChannel& channel, QObject* parent = nullptr);
  ~PortSession() override;

  serial::SerialChannel& channel() override { return channel_; }
  PortOpenResult openPort(std::uint32_t baud, std::uint8_t byteSize, std::uint8_t parity, std::uint8_t stopBits) override;
  void closePort() override;
  // Also true while the port is lent to the line monitor: nothing reopens it then either.
  bool portClosedByUser() const override { return closedByUser_ || lent_; }
  void tellPortClosed() override {
    if (lent_) emit portLentNoticeWanted();
    else emit portClosedNoticeWanted();
  }
  bool sendBytes(std::span<const std::uint8_t> bytes) override { return channel_.send(bytes); }

  bool isOpen() const { return channel_.running(); }
  // The numbered port (COM1..COM8) in use while no device was chosen by its path.
  std::uint8_t portNumber() const { return portNumber_; }
  // The device chosen by its path (a detected port or one typed in); empty while a COM item is in use.
  const std::string& chosenDevice() const { return chosenDevice_; }
  // The device the next open uses, and how messages name it.
  std::string devicePath() const;
  std::string portName() const;
  // The line settings of the last open that was asked for; nullopt before the first.
  const std::optional<serial::LineSettings>& lastSettings() const { return lastSettings_; }

  // The user's choices in the port menu: a numbered port or a device (opened at 19200 8N1), or
  // "Close", after which nothing reopens the port until the user chooses one again.
  PortOpenResult choosePort(int portNumber);
  PortOpenResult chooseDevice(const std::string& devicePath);
  void closeByUser();
  // The line monitor reads the window's port: closed while it runs, and reopened at 19200 8N1 when
  // it gives it back (unless the user closed the port before).
  void lend();
  void takeBack();
  bool lent() const { return lent_; }
  // The device to use without opening it (the port remembered from the last run).
  void setChosenDevice(const std::string& devicePath) { chosenDevice_ = devicePath; }

 signals:
  // Opened, closed or another port chosen.
  void stateChanged();
  void openFailed(const kpx::session::PortOpenResult& result);
  // The device left the line while open: the port is closed now.
  void deviceLost(const QString& portName);
  // A message of the channel for the user (a reader or writer failure, a setting not applied).
  void channelMessage(const kpx::serial::ChannelMessage& message);
  void portClosedNoticeWanted();
  // Something wanted the port while the line monitor holds it.
  void portLentNoticeWanted();

 private:
  void takeChannelMessage(const serial::ChannelMessage& message);

  serial::SerialChannel& channel_;
  std::uint8_t portNumber_ = 1;
  std::string chosenDevice_;
  bool closedByUser_ = false;
  bool lent_ = false;
  std::optional<serial::LineSettings> lastSettings_;
};

}  // namespace kpx::session
