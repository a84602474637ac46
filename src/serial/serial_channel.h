// The one serial port: settings, receive thread, receive buffer, open/close/send/flush.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "serial/byte_channel.h"
#include "serial/posix_port.h"
#include "serial/receive_buffer.h"

namespace kpx::serial {

inline constexpr std::uint32_t kQueueSize = 4096;
inline constexpr std::size_t kReadChunk = 80;  // the receive thread drains in chunks of at most 80 bytes
inline constexpr std::uint32_t kWriteTimeoutBase = 19200;  // ms per byte = 19200 / baud

// What the channel reports. The callers put it into words (the editor in its message boxes, the
// command line on its error output); the channel only says what happened and why.
enum class ChannelMessageKind {
  CannotOpen,
  CannotCreateThread,
  CannotCreateEvent,
  CommError,
  DeviceGone,  // the receive thread ended because the device left the line (unplugged, hung up)
  // The open went on on a pseudo-terminal, where no line carries the rate or the frame format
  // asked for; error.change holds what was asked and what the terminal holds. Said once per open.
  SettingsNotApplied,
};
struct ChannelMessage {
  ChannelMessageKind kind;
  PortError error;   // why; for CommError the raw code that the line reported
  std::string port;  // the name the channel was opened with, e.g. "COM1 (/dev/ttyS0)"
};

// Write time-out multiplier in milliseconds per byte; 0 means no total time-out.
constexpr std::uint32_t writeTimeoutMultiplier(std::uint32_t baud) {
  return baud == 0 ? 0 : kWriteTimeoutBase / baud;
}

class SerialChannel final : public ByteChannel {
 public:
  using MessageSink = std::function<void(const ChannelMessage&)>;
  using DebugSink = std::function<void(const std::string&)>;

  SerialChannel();
  ~SerialChannel() override;
  SerialChannel(const SerialChannel&) = delete;
  SerialChannel& operator=(const SerialChannel&) = delete;

  // Reports go here; the receive thread may report too, so the sink must be thread-safe. It may be
  // replaced at any time, also while the receive thread runs; a report already under way ends with
  // the sink it began with, so what a replaced sink refers to must outlive the channel's thread
  // or be shared with it.
  void setMessageSink(MessageSink sink);
  void setDebugSink(DebugSink sink) { debugSink_ = std::move(sink); }
  // When set before open(), the tty's settings as found are saved at the open and put back at the
  // close, on the same descriptor (a command-line program leaves a port as it found it).
  void setRestoreSettingsOnClose(bool restore) { restoreOnClose_ = restore; }
  // For a program that reopens one port at other settings many times in a run (the editor): while
  // set, the settings each device holds at its first open in this run are kept, the closes in
  // between leave the device as the channel set it, and closeRestoringFound() puts them back.
  void setKeepFoundSettings(bool keep) { keepFound_ = keep; }
  // The final close: closes as close() does and puts back the settings found at the first open of
  // every device opened in this run. A device that is no longer open is opened once more for this
  // (claimed like any open: one that another program holds now is left alone). The kept settings
  // are forgotten then; the destructor of a keeping channel does this final close itself.
  void closeRestoringFound();

  // Opens `devicePath` (shown to the user as `displayName`) and starts the receive thread.
  // Fails on a missing device, refused settings or a thread that cannot start, and says why. The
  // settings are read back after they are set: a real port whose driver took another rate (beyond
  // 3 %) or frame format fails with SettingSubstituted; a pseudo-terminal goes on and says so once.
  PortResult open(const std::string& devicePath, const std::string& displayName, const LineSettings& settings);
  // Ends the receive thread, lets what was written leave the line (bounded like a send), lowers
  // DTR, discards both queues and closes the device. Harmless when closed.
  void close();
  // Ends every wait for the line at once (a send, a flush, the drain of a close), from any thread
  // or a signal handler (it only stores a flag and writes to an eventfd). Holds until the next open.
  void cancelWaits();

  // A descriptor that becomes readable whenever received bytes have been stored, so whoever drives
  // an exchange can wake on an answer instead of looking for it on a timer; clearArrivals() makes it
  // quiet again. It lives as long as the channel; -1 when it could not be made.
  int arrivalFd() const { return arrivalEvent_.fd(); }
  void clearArrivals() { arrivalEvent_.clear(); }

  bool running() const { return running_.load(std::memory_order_acquire); }
  // True while the receive thread is alive; it ends on close or when the device goes away.
  bool receiving() const { return threadAlive_.load(std::memory_order_acquire); }
  const LineSettings& settings() const { return settings_; }
  std::uint32_t baudRate() const { return settings_.baud; }
  // Bytes thrown away because they arrived while the receive buffer was full.
  std::uint64_t droppedBytes() const;

  // ByteChannel
  // The sends, sendProgress(), flush() and close() are called from one thread at a time (the one
  // that drives the exchange); the receive thread never touches a send.
  //
  // queueSend() hands the bytes to the driver without waiting (what its queue does not take now
  // goes on at the next sendProgress()) and returns the moment they will have left: the write's
  // start plus their time on the line at the channel's settings (a USB adapter's buffer and a
  // pseudo-terminal cannot be seen, so that time is the floor). Bytes queued while an earlier send
  // is still under way follow it. sendProgress() says they have left once that moment has passed
  // and the output queue is seen empty; a queue seen still holding bytes moves the end to when it
  // is seen empty. The waits are bounded by twice the bytes' time and 500 ms more, and by
  // cancelWaits(). lastSendEndMs() is the moment the bytes had (or, while under way, will have)
  // left the line.
  std::optional<std::uint64_t> queueSend(std::span<const std::uint8_t> bytes) override;
  SendProgress sendProgress() override;
  // queueSend() and a wait until sendProgress() says the bytes have left.
  bool send(std::span<const std::uint8_t> bytes) override;
  // Returns when the output queue is empty, bounded like a send of what it holds.
  void flush() override;
  std::int32_t receivedLength() const override;
  void resetReceived() override;
  std::size_t copyReceived(std::span<std::uint8_t> out) const override;
  std::int32_t receivedBy(std::uint64_t timeMs) const override;
  void discardReceivedThrough(std::uint64_t timeMs) override;
  std::optional<std::uint64_t> arrivalTime(std::size_t index) const override;
  void dropReceived(std::size_t count) override;
  std::uint64_t lastSendEndMs() const override { return lastSendEnd_.load(std::memory_order_acquire); }

 private:
  // The send under way; only the sending thread touches it.
  struct Outgoing {
    bool active = false;
    std::vector<std::uint8_t> rest;  // bytes the driver has not taken yet
    std::size_t taken = 0;           // bytes it took
    SteadyTime leaves{};             // when the bytes taken so far will have left the line
    SteadyTime writeDeadline{};      // the rest is given up after this
    SteadyTime drainDeadline{};      // the output queue is no longer waited for after this
    bool seenQueued = false;         // the queue still held bytes when `leaves` had passed
  };
  void takeMore(SteadyTime now);
  void endOutgoing(SteadyTime end);
  // Waits (bounded, and stopped by cancelWaits()) until the send under way has left the line.
  void waitForOutgoing();

  void store(std::span<const std::uint8_t> bytes, std::uint64_t arrivedMs);
  WaitStop waitStop() const { return WaitStop{&stopWaits_, stopEvent_.fd()}; }
  // Lets what the output queue holds leave the line, bounded like a send of it; true when it did.
  bool drainOutput();
  PortResult checkReadBack();
  void watch();
  void report(ChannelMessageKind kind, PortError error) const;
  void debug(const std::string& text) const;
  bool readAvailable(std::span<std::uint8_t> out, std::size_t& count);

  PosixPort port_;
  LineSettings settings_{};
  std::string displayName_;
  std::atomic<bool> running_{false};
  std::atomic<bool> threadAlive_{false};
  std::thread thread_;
  WakeEvent wake_;

  mutable std::mutex bufferMutex_;
  ReceiveBuffer buffer_;  // guarded by bufferMutex_

  std::atomic<bool> stopWaits_{false};
  WakeEvent stopEvent_;  // lives as long as the channel, so a signal handler never writes to a closed one
  WakeEvent arrivalEvent_;  // signalled by the receive thread after each store

  bool restoreOnClose_ = false;
  SavedTerminal savedTerminal_{};
  bool keepFound_ = false;
  std::string lastDevicePath_;                        // the device of the last open that reached the tty
  std::map<std::string, SavedTerminal> foundSettings_;  // by device path, from its first open
  std::atomic<std::uint64_t> lastSendEnd_{0};
  Outgoing out_;

  mutable std::mutex sinkMutex_;
  std::shared_ptr<const MessageSink> messageSink_;  // guarded by sinkMutex_; called outside it
  DebugSink debugSink_;
};

}  // namespace kpx::serial
