// The serial channel: open/close sequence, receive thread, guarded receive buffer, timed writes.
#include "serial/serial_channel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace kpx::serial {

std::uint64_t monotonicMs() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

SerialChannel::~SerialChannel() { close(); }

void SerialChannel::report(ChannelMessageKind kind, PortError error) const {
  if (messageSink_) messageSink_(ChannelMessage{kind, error, displayName_});
}

void SerialChannel::debug(const std::string& text) const {
  if (debugSink_) debugSink_(text);
}

PortResult SerialChannel::open(const std::string& devicePath, const std::string& displayName,
                               const LineSettings& settings) {
  close();
  settings_ = settings;
  displayName_ = displayName;
  length_.store(0, std::memory_order_release);

  if (const PortResult opened = port_.open(devicePath); !opened) {
    report(ChannelMessageKind::CannotOpen, opened.error);
    return opened;
  }
  savedTerminal_ = restoreOnClose_ ? saveTerminal(port_.fd()) : SavedTerminal{};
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

void SerialChannel::close() {
  const bool wasRunning = running_.exchange(false, std::memory_order_acq_rel);
  wake_.signal();
  if (thread_.joinable()) thread_.join();
  wake_.destroy();
  // A closed port holds no reply: what arrived before the close is nobody's answer.
  resetReceived();
  if (port_.isOpen()) {
    if (wasRunning) {
      port_.setDtr(false);
      port_.purge();
    }
    restoreTerminal(port_.fd(), savedTerminal_);
    savedTerminal_ = {};
    port_.close();
  }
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
        appendReceived(std::span<const std::uint8_t>(chunk.data(), n));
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

void SerialChannel::appendReceived(std::span<const std::uint8_t> bytes, std::uint64_t arrivedMs) {
  std::lock_guard lock(bufferMutex_);
  const auto length = static_cast<std::size_t>(length_.load(std::memory_order_relaxed));
  const std::size_t room = kReceiveBufferSize - std::min(length, kReceiveBufferSize);
  const std::size_t take = std::min(room, bytes.size());
  // Stamps along the buffer never go back in time, even from a caller with a clock of its own.
  if (length > 0) arrivedMs = std::max(arrivedMs, arrived_[length - 1]);
  if (take > 0) {
    std::memcpy(buffer_.data() + length, bytes.data(), take);
    std::fill_n(arrived_.begin() + static_cast<std::ptrdiff_t>(length), take, arrivedMs);
  }
  if (take < bytes.size()) dropped_.fetch_add(bytes.size() - take, std::memory_order_relaxed);
  // The count is raised only after the bytes are in place.
  length_.store(static_cast<std::int32_t>(length + take), std::memory_order_release);
}

std::int32_t SerialChannel::receivedLength() const { return length_.load(std::memory_order_acquire); }

void SerialChannel::resetReceived() {
  std::lock_guard lock(bufferMutex_);
  length_.store(0, std::memory_order_release);
}

std::size_t SerialChannel::copyReceived(std::span<std::uint8_t> out) const {
  std::lock_guard lock(bufferMutex_);
  const auto length = static_cast<std::size_t>(length_.load(std::memory_order_relaxed));
  const std::size_t count = std::min(out.size(), length);
  if (count > 0) std::memcpy(out.data(), buffer_.data(), count);  // an empty span may have no storage
  return count;
}

std::int32_t SerialChannel::receivedBy(std::uint64_t timeMs) const {
  std::lock_guard lock(bufferMutex_);
  const auto length = static_cast<std::size_t>(length_.load(std::memory_order_relaxed));
  // Stamps never decrease along the buffer: count the leading ones not after `timeMs`.
  const auto end = std::upper_bound(arrived_.begin(), arrived_.begin() + static_cast<std::ptrdiff_t>(length), timeMs);
  return static_cast<std::int32_t>(end - arrived_.begin());
}

void SerialChannel::discardReceivedThrough(std::uint64_t timeMs) {
  std::lock_guard lock(bufferMutex_);
  const auto length = static_cast<std::size_t>(length_.load(std::memory_order_relaxed));
  const auto first = std::upper_bound(arrived_.begin(), arrived_.begin() + static_cast<std::ptrdiff_t>(length), timeMs);
  const auto drop = static_cast<std::size_t>(first - arrived_.begin());
  const std::size_t keep = length - drop;
  if (keep > 0 && drop > 0) {
    std::memmove(buffer_.data(), buffer_.data() + drop, keep);
    std::copy(arrived_.begin() + static_cast<std::ptrdiff_t>(drop), arrived_.begin() + static_cast<std::ptrdiff_t>(length),
              arrived_.begin());
  }
  length_.store(static_cast<std::int32_t>(keep), std::memory_order_release);
}

void SerialChannel::dropReceived(std::size_t count) {
  std::lock_guard lock(bufferMutex_);
  const auto length = static_cast<std::size_t>(length_.load(std::memory_order_relaxed));
  const std::size_t drop = std::min(count, length);
  const std::size_t keep = length - drop;
  if (keep > 0 && drop > 0) {
    std::memmove(buffer_.data(), buffer_.data() + drop, keep);
    std::copy(arrived_.begin() + static_cast<std::ptrdiff_t>(drop), arrived_.begin() + static_cast<std::ptrdiff_t>(length),
              arrived_.begin());
  }
  length_.store(static_cast<std::int32_t>(keep), std::memory_order_release);
}

std::optional<std::uint64_t> SerialChannel::arrivalTime(std::size_t index) const {
  std::lock_guard lock(bufferMutex_);
  if (index >= static_cast<std::size_t>(length_.load(std::memory_order_relaxed))) return std::nullopt;
  return arrived_[index];
}

bool SerialChannel::send(std::span<const std::uint8_t> bytes) {
  if (!running_.load(std::memory_order_acquire) || !port_.isOpen()) return false;
  if (bytes.empty()) return true;
  const std::uint32_t perByte = writeTimeoutMultiplier(settings_.baud);
  std::optional<std::chrono::milliseconds> timeout;
  if (perByte != 0) timeout = std::chrono::milliseconds(std::uint64_t{perByte} * bytes.size());
  PortError error;
  const std::size_t written = port_.writeAll(bytes, timeout, error);
  lastSendEnd_.store(monotonicMs(), std::memory_order_release);
  if (!error.ok() && written == 0) {
    // Nothing went out: the write did not start (the device is gone or refuses writes).
    debug("\n<CE-" + std::to_string(error.code) + ">");
    return false;
  }
  if (!error.ok()) report(ChannelMessageKind::CommError, error);
  if (written != bytes.size())
    debug("\nProbable Write Timeout: Total of " + std::to_string(written) + " bytes sent");
  else
    debug("\n" + std::to_string(written) + " bytes written");
  return true;
}

void SerialChannel::flush() {
  if (port_.isOpen()) port_.drain();
}

}  // namespace kpx::serial
