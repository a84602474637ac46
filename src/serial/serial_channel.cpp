// The serial channel: open/close sequence, receive thread, guarded receive buffer, timed writes.
#include "serial/serial_channel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <system_error>

#include "serial/wire_time.h"

namespace kpx::serial {

std::uint64_t monotonicMs() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

namespace {

// The debug texts, appended part by part (GCC 12 takes "literal" + std::string for an overlapping
// copy in optimised builds and warns).
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

}  // namespace

SerialChannel::SerialChannel() {
  // Without the event a stop is still seen, only at the end of the current short wait.
  stopEvent_.create();
  arrivalEvent_.create();
}

SerialChannel::~SerialChannel() {
  // However the run ends (an exception past the final close among the ways), what the first open
  // found is put back.
  if (keepFound_) closeRestoringFound();
  else close();
}

void SerialChannel::cancelWaits() {
  stopWaits_.store(true, std::memory_order_release);
  stopEvent_.signal();
}

void SerialChannel::setMessageSink(MessageSink sink) {
  auto shared = sink ? std::make_shared<const MessageSink>(std::move(sink)) : nullptr;
  std::lock_guard lock(sinkMutex_);
  messageSink_ = std::move(shared);
}

void SerialChannel::report(ChannelMessageKind kind, PortError error) const {
  // Called outside the lock: a sink that shows a box, or closes the channel, holds nothing up.
  std::shared_ptr<const MessageSink> sink;
  {
    std::lock_guard lock(sinkMutex_);
    sink = messageSink_;
  }
  if (sink) (*sink)(ChannelMessage{kind, error, displayName_});
}

void SerialChannel::debug(const std::string& text) const {
  if (debugSink_) debugSink_(text);
}

PortResult SerialChannel::open(const std::string& devicePath, const std::string& displayName,
                               const LineSettings& settings) {
  close();
  settings_ = settings;
  displayName_ = displayName;
  resetReceived();
  stopWaits_.store(false, std::memory_order_release);
  stopEvent_.clear();

  if (const PortResult opened = port_.open(devicePath); !opened) {
    report(ChannelMessageKind::CannotOpen, opened.error);
    return opened;
  }
  savedTerminal_ = restoreOnClose_ ? saveTerminal(port_.fd()) : SavedTerminal{};
  if (keepFound_) {
    lastDevicePath_ = devicePath;
    // Only the first open of a device in this run finds its own settings; later ones find ours.
    if (!foundSettings_.contains(devicePath)) foundSettings_[devicePath] = saveTerminal(port_.fd());
  }
  port_.purge();
  errno = 0;
  if (!port_.configure(settings_)) {
    // Refused settings fail the open without a message of the channel's own.
    const int code = errno != 0 ? errno : EINVAL;
    restoreTerminal(port_.fd(), savedTerminal_);
    savedTerminal_ = {};
    port_.close();
    return PortError{PortErrorKind::UnsupportedSetting, code};
  }
  if (const PortResult readBack = checkReadBack(); !readBack) {
    restoreTerminal(port_.fd(), savedTerminal_);
    savedTerminal_ = {};
    port_.close();
    return readBack;
  }
  if (!wake_.create()) {
    // The port is open for writing, but nothing will be received.
    report(ChannelMessageKind::CannotCreateEvent, errorFromErrno(errno));
    running_.store(true, std::memory_order_release);
    port_.setDtr(true);
    return {};
  }
  running_.store(true, std::memory_order_release);
  threadAlive_.store(true, std::memory_order_release);
  try {
    thread_ = std::thread(&SerialChannel::watch, this);
  } catch (const std::system_error& failure) {
    threadAlive_.store(false, std::memory_order_release);
    running_.store(false, std::memory_order_release);
    wake_.destroy();
    port_.close();
    const PortError error{PortErrorKind::ThreadStart, failure.code().value()};
    report(ChannelMessageKind::CannotCreateThread, error);
    return error;
  }
  port_.setDtr(true);
  return {};
}

PortResult SerialChannel::checkReadBack() {
  const std::optional<TerminalSettings> held = readTerminalSettings(port_.fd());
  const std::optional<TerminalSettings> asked = terminalSettings(settings_, held.value_or(TerminalSettings{}));
  if (!held || !asked) return {};  // nothing to compare with; the settings were taken
  const SettingsReadBack readBack = compareReadBack(*asked, *held);
  if (port_.isPseudoTerminal()) {
    // The pty driver carries no rate and keeps only eight data bits without parity; the bytes
    // still pass, which is all a simulator on the other side needs.
    report(ChannelMessageKind::SettingsNotApplied, PortError{PortErrorKind::None, 0, readBack.change});
    return {};
  }
  if (readBack.matches()) return {};
  return PortError{PortErrorKind::SettingSubstituted, 0, readBack.change};
}

bool SerialChannel::drainOutput() {
  const int queued = port_.outputQueued();
  if (queued <= 0) return queued == 0;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(sendDeadlineMs(static_cast<std::size_t>(queued), settings_));
  return port_.drain(deadline, waitStop());
}

void SerialChannel::close() {
  const bool wasRunning = running_.exchange(false, std::memory_order_acq_rel);
  wake_.signal();
  if (thread_.joinable()) thread_.join();
  wake_.destroy();
  // A closed port holds no reply: what arrived before the close is nobody's answer.
  resetReceived();
  if (port_.isOpen()) {
    if (wasRunning) {
      // The purge below would cut what is still on its way out (the release frame of a test send).
      if (out_.active) waitForOutgoing();
      drainOutput();
      port_.setDtr(false);
      port_.purge();
    }
    restoreTerminal(port_.fd(), savedTerminal_);
    savedTerminal_ = {};
    port_.close();
  }
  out_ = Outgoing{};
}

bool SerialChannel::readAvailable(std::span<std::uint8_t> out, std::size_t& count) {
  const long n = port_.readSome(out);
  if (n < 0) {
    const int error = errno;
    count = 0;
    // A device that left the line fails its reads (EIO once the tty is hung up); that ends the
    // line quietly, like the hang-up itself, and is no line error to report.
    if (!port_.hungUp()) report(ChannelMessageKind::CommError, errorFromErrno(error));
    return false;
  }
  count = static_cast<std::size_t>(n);
  return true;
}

void SerialChannel::watch() {
  std::array<std::uint8_t, kReadChunk> chunk{};
  bool deviceGone = false;
  while (running_.load(std::memory_order_acquire)) {
    const WaitResult event = port_.waitReadable(wake_);
    if (event.woken) break;  // close() asked us to stop
    bool failed = false;
    if (event.readable) {
      // Drain the input queue in chunks until a read returns nothing.
      for (;;) {
        std::size_t n = 0;
        if (!readAvailable(chunk, n)) {
          failed = true;
          break;
        }
        if (n == 0) break;
        store(std::span<const std::uint8_t>(chunk.data(), n), monotonicMs());
      }
    }
    // The device went away (adapter pulled, other side of a pseudo-terminal closed): stop quietly;
    // later writes fail on their own.
    if (failed || (event.hungUp && port_.inputQueued() <= 0)) {
      deviceGone = true;
      break;
    }
  }
  threadAlive_.store(false, std::memory_order_release);
  // Said after the thread counts as ended, so a listener that looks finds the line down.
  if (deviceGone && running_.load(std::memory_order_acquire))
    report(ChannelMessageKind::DeviceGone, errorFromErrno(EIO));
}

void SerialChannel::store(std::span<const std::uint8_t> bytes, std::uint64_t arrivedMs) {
  {
    std::lock_guard lock(bufferMutex_);
    buffer_.append(bytes, arrivedMs);
  }
  arrivalEvent_.signal();
}

std::int32_t SerialChannel::receivedLength() const {
  std::lock_guard lock(bufferMutex_);
  return static_cast<std::int32_t>(buffer_.length());
}

std::uint64_t SerialChannel::droppedBytes() const {
  std::lock_guard lock(bufferMutex_);
  return buffer_.dropped();
}

void SerialChannel::resetReceived() {
  std::lock_guard lock(bufferMutex_);
  buffer_.reset();
}

std::size_t SerialChannel::copyReceived(std::span<std::uint8_t> out) const {
  std::lock_guard lock(bufferMutex_);
  return buffer_.copy(out);
}

std::int32_t SerialChannel::receivedBy(std::uint64_t timeMs) const {
  std::lock_guard lock(bufferMutex_);
  return static_cast<std::int32_t>(buffer_.receivedBy(timeMs));
}

void SerialChannel::discardReceivedThrough(std::uint64_t timeMs) {
  std::lock_guard lock(bufferMutex_);
  buffer_.discardThrough(timeMs);
}

void SerialChannel::dropReceived(std::size_t count) {
  std::lock_guard lock(bufferMutex_);
  buffer_.dropFirst(count);
}

std::optional<std::uint64_t> SerialChannel::arrivalTime(std::size_t index) const {
  std::lock_guard lock(bufferMutex_);
  return buffer_.arrivalTime(index);
}

namespace {

std::uint64_t floorMs(SteadyTime t) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

// The first whole millisecond at or after `t`: a look arranged for then never comes early.
std::uint64_t ceilMs(SteadyTime t) {
  return static_cast<std::uint64_t>(std::chrono::ceil<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

// How soon a look at a queue that cannot say when it empties comes again.
constexpr std::chrono::milliseconds kLookAgain{2};

}  // namespace

std::optional<std::uint64_t> SerialChannel::queueSend(std::span<const std::uint8_t> bytes) {
  using std::chrono::milliseconds;
  if (!running_.load(std::memory_order_acquire) || !port_.isOpen()) return std::nullopt;
  const SteadyTime now = std::chrono::steady_clock::now();
  if (bytes.empty()) return out_.active ? floorMs(out_.leaves) : std::max(lastSendEndMs(), floorMs(now));
  const bool fresh = !out_.active;
  if (fresh) {
    out_ = Outgoing{};
    out_.active = true;
    out_.leaves = now;
  }
  // The write's own time-out (per byte, none at 38400 baud) within the send's deadline.
  const SteadyTime deadline = now + milliseconds(sendDeadlineMs(bytes.size(), settings_));
  SteadyTime writeDeadline = deadline;
  if (const std::uint32_t perByte = writeTimeoutMultiplier(settings_.baud); perByte != 0)
    writeDeadline = std::min(deadline, now + milliseconds(std::uint64_t{perByte} * bytes.size()));
  out_.writeDeadline = std::max(out_.writeDeadline, writeDeadline);
  out_.drainDeadline = std::max(out_.drainDeadline, deadline);
  out_.rest.insert(out_.rest.end(), bytes.begin(), bytes.end());

  PortError error;
  const std::size_t written = port_.writeSome(out_.rest, error);
  if (!error.ok() && written == 0 && fresh) {
    // Nothing went out: the write did not start (the device is gone or refuses writes).
    out_ = Outgoing{};
    lastSendEnd_.store(monotonicMs(), std::memory_order_release);
    debug(joined({"\n<CE-", std::to_string(error.code), ">"}));
    return std::nullopt;
  }
  // Bytes queued behind an earlier send start on the line when it has left.
  out_.leaves = std::max(out_.leaves, now) + milliseconds(wireTimeMs(written, settings_));
  out_.taken += written;
  out_.rest.erase(out_.rest.begin(), out_.rest.begin() + static_cast<std::ptrdiff_t>(written));
  if (!error.ok()) {
    report(ChannelMessageKind::CommError, error);
    out_.rest.clear();
  }
  // Until the bytes are seen gone this is the moment they will have left.
  lastSendEnd_.store(floorMs(out_.leaves), std::memory_order_release);
  return floorMs(out_.leaves);
}

void SerialChannel::takeMore(SteadyTime now) {
  using std::chrono::milliseconds;
  if (out_.rest.empty()) return;
  if (now >= out_.writeDeadline || waitStop().requested()) {
    debug(joined({"\nProbable Write Timeout: Total of ", std::to_string(out_.taken), " bytes sent"}));
    out_.rest.clear();
    return;
  }
  PortError error;
  const std::size_t written = port_.writeSome(out_.rest, error);
  // What the driver takes late starts on the line when it is taken, at the earliest.
  if (written > 0) out_.leaves = std::max(out_.leaves, now) + milliseconds(wireTimeMs(written, settings_));
  out_.taken += written;
  out_.rest.erase(out_.rest.begin(), out_.rest.begin() + static_cast<std::ptrdiff_t>(written));
  if (!error.ok()) {
    report(ChannelMessageKind::CommError, error);
    out_.rest.clear();
  }
}

void SerialChannel::endOutgoing(SteadyTime end) {
  lastSendEnd_.store(floorMs(end), std::memory_order_release);
  debug(joined({"\n", std::to_string(out_.taken), " bytes written"}));
  out_ = Outgoing{};
}

SendProgress SerialChannel::sendProgress() {
  if (!out_.active) return {true, lastSendEndMs()};
  SteadyTime now = std::chrono::steady_clock::now();
  if (!port_.isOpen()) {
    endOutgoing(now);
    return {true, lastSendEndMs()};
  }
  takeMore(now);
  if (!out_.rest.empty()) return {false, ceilMs(now + kLookAgain)};
  if (now < out_.leaves) return {false, ceilMs(out_.leaves)};
  // On the line: the bytes' time has passed; the output queue must be empty too. When it was seen
  // holding bytes at an earlier look, it emptied between that look and this one.
  const int queued = port_.outputQueued();
  if (queued > 0 && now < out_.drainDeadline && !waitStop().requested()) {
    out_.seenQueued = true;
    return {false, ceilMs(now + kLookAgain)};
  }
  // The end is when the bytes had left, not when this look came: on a busy machine a late look
  // would otherwise push the pauses after the frame past an answer that came in time.
  endOutgoing(out_.seenQueued || queued > 0 ? now : out_.leaves);
  return {true, lastSendEndMs()};
}

void SerialChannel::waitForOutgoing() {
  for (;;) {
    const SendProgress progress = sendProgress();
    if (progress.left) return;
    const SteadyTime until{std::chrono::milliseconds(progress.atMs)};
    if (!sleepUntil(until, waitStop())) {
      // Stopped: nothing more is waited for; the bytes end now.
      out_.rest.clear();
      endOutgoing(std::chrono::steady_clock::now());
      return;
    }
  }
}

bool SerialChannel::send(std::span<const std::uint8_t> bytes) {
  if (!queueSend(bytes)) return false;
  waitForOutgoing();
  return true;
}

void SerialChannel::flush() {
  if (!port_.isOpen()) return;
  if (out_.active) waitForOutgoing();
  // Only a queue that had to be waited for moves the end of the last send: the pauses after a
  // flush start when the line went quiet.
  if (port_.outputQueued() <= 0) return;
  drainOutput();
  lastSendEnd_.store(std::max(lastSendEnd_.load(std::memory_order_acquire), monotonicMs()), std::memory_order_release);
}

void SerialChannel::closeRestoringFound() {
  // Done once: what was found is forgotten here, so that a later final close (the destructor's)
  // opens nothing again.
  std::map<std::string, SavedTerminal> found = std::move(foundSettings_);
  foundSettings_.clear();
  const std::string openDevice = port_.isOpen() ? lastDevicePath_ : std::string();
  lastDevicePath_.clear();
  if (const auto own = found.find(openDevice); own != found.end()) {
    // The close lets what is still on its way out leave at our settings, then puts these back on
    // its descriptor.
    if (own->second.valid) savedTerminal_ = own->second;
    found.erase(own);
  }
  close();
  // Every other device this run opened (the user chose another port meanwhile) gets its own back
  // too, opened once more for it; one that another program holds now is left alone.
  for (const auto& [devicePath, settings] : found) {
    if (!settings.valid) continue;
    PosixPort again;
    if (!again.open(devicePath)) continue;
    restoreTerminal(again.fd(), settings);
    again.close();
  }
}

}  // namespace kpx::serial
