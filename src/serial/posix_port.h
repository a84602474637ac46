// The platform layer under the serial channel: a tty device, its line settings and a wake-up event.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "serial/line_settings.h"
#include "serial/port_error.h"

namespace kpx::serial {

inline constexpr std::uint8_t kXonChar = 0x11, kXoffChar = 0x13;

// False for settings a POSIX port cannot take (one and a half stop bits, DSR flow control, ...).
bool lineSettingsSupported(const LineSettings& settings);

// The terminal fields the channel sets, in the kernel's termios2 form (c_cflag, c_iflag, ... and
// the four control characters it uses), free of any header that clashes with <termios.h>.
struct TerminalSettings {
  std::uint32_t iflag = 0, oflag = 0, cflag = 0, lflag = 0;
  std::uint32_t ispeed = 0, ospeed = 0;
  std::uint8_t vmin = 0, vtime = 0, vstart = 0, vstop = 0;
  bool operator==(const TerminalSettings&) const = default;
};
// What the terminal must hold for `settings`, starting from what it holds now (`current`): the
// rate, size, stop bits, parity (PARENB, PARODD and CMSPAR, so mark or space parity is never
// inherited) and flow control come from `settings`; the other c_cflag bits are kept. Nothing for
// settings the port cannot take. Raw binary input with no parity checking, so a byte that arrived
// with a parity or framing error reaches the receive buffer as it came, never replaced by 00.
std::optional<TerminalSettings> terminalSettings(const LineSettings& settings, const TerminalSettings& current);
// The terminal fields an open tty holds now; nothing when they cannot be read.
std::optional<TerminalSettings> readTerminalSettings(int fd);

// What the read-back of the settings says against what was asked for. The rate counts as taken
// when it lies within 3 % of the one asked for (a UART's divisor rarely hits a rate exactly).
struct SettingsReadBack {
  bool rateSubstituted = false;
  bool formatChanged = false;  // any of CSIZE, CSTOPB, PARENB, PARODD, CMSPAR differs
  SettingChange change;        // the rates and formats, asked for and held
  bool matches() const { return !rateSubstituted && !formatChanged; }
};
inline constexpr std::uint32_t kRateTolerancePercent = 3;
SettingsReadBack compareReadBack(const TerminalSettings& asked, const TerminalSettings& held);
// The rate a terminal holds: its output speed, or the one its c_cflag names when that is 0.
std::uint32_t heldRate(const TerminalSettings& t);
// True when `majorNumber` is a pseudo-terminal slave's (the kernel's Unix98 range 136..143, or
// the old BSD slaves on 3), where no line carries a rate or a frame format.
constexpr bool isPseudoTerminalMajor(unsigned majorNumber) {
  return (majorNumber >= 136 && majorNumber <= 143) || majorNumber == 3;
}

// Applies the settings to an open tty (any baud rate, including 1800, 7200 and 14400).
// Parity checking is switched on in every case. False when the port refuses them.
bool applyLineSettings(int fd, const LineSettings& settings);
// Reads back the baud rate the tty holds; nullopt when it cannot be read.
std::optional<std::uint32_t> readBaudRate(int fd);

// Everything a tty's termios2 holds (custom speeds included), kept opaque so that no caller needs
// the kernel header; put back with the same termios2 call on the same open descriptor.
struct SavedTerminal {
  alignas(8) std::array<std::uint8_t, 64> raw{};
  bool valid = false;
};
SavedTerminal saveTerminal(int fd);
bool restoreTerminal(int fd, const SavedTerminal& saved);

// The time base of the waits on the line.
using SteadyTime = std::chrono::steady_clock::time_point;

// What ends a wait on the line early: a flag its owner sets from another thread or a signal
// handler, and a descriptor that is made readable at the same moment so a poll wakes at once.
struct WaitStop {
  const std::atomic<bool>* flag = nullptr;
  int fd = -1;
  bool requested() const { return flag != nullptr && flag->load(std::memory_order_acquire); }
};
// Sleeps until `until` in poll (a real wait, no spinning); false when stopped first.
bool sleepUntil(SteadyTime until, const WaitStop& stop);

// A file descriptor that can wake a poll from another thread.
class WakeEvent {
 public:
  WakeEvent() = default;
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;
  bool create();
  void destroy();
  void signal();
  void clear();
  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// What woke a wait on the device; more than one can hold at once (data queued before a hang-up).
struct WaitResult {
  bool readable = false;
  bool woken = false;
  bool hungUp = false;  // the device is gone or reports an error
};

class PosixPort {
 public:
  PosixPort() = default;
  ~PosixPort() { close(); }
  PosixPort(const PosixPort&) = delete;
  PosixPort& operator=(const PosixPort&) = delete;

  // Opens a character device for reading and writing, not as controlling terminal, and claims it:
  // a flock on the descriptor and a lock file in the lock folder (see port_claim.h). Anything but
  // a tty is refused as NotATty, a regular file or fifo before it is opened. A port that a running
  // program holds (its flock, a live lock file, or an exclusive mark while it holds the device) is
  // refused as Busy. A killed program's claim ends with it.
  PortResult open(const std::string& path);
  // Removes the lock file and closes the device, which ends the flock.
  void close();
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  bool configure(const LineSettings& settings) { return applyLineSettings(fd_, settings); }
  void setDtr(bool raised);  // quietly ignored where the device has no modem lines
  void purge();              // discards both queues
  // Waits until the output queue is empty, the deadline passes or the wait is stopped; true when
  // the queue emptied. (tcdrain has no deadline: a stalled adapter would hold it forever.)
  bool drain(SteadyTime deadline, const WaitStop& stop);
  // Bytes still waiting in the output queue, or -1 on error. A pseudo-terminal shows 0, and a USB
  // adapter's own buffer is not counted.
  int outputQueued() const;
  // True when the open device is a pseudo-terminal slave.
  bool isPseudoTerminal() const;

  // Bytes waiting in the input queue, or -1 on error.
  int inputQueued() const;
  // True once the device is gone: hung up (the other end closed, the adapter pulled) or in error.
  bool hungUp() const;
  // Reads what the input queue holds, at most out.size(); 0 when nothing is queued, -1 on error.
  long readSome(std::span<std::uint8_t> out);
  // Writes all bytes unless the deadline (if any) passes first or the device fails.
  // Returns the count written; `error` tells why the device failed, if it did.
  std::size_t writeAll(std::span<const std::uint8_t> bytes,
                       std::optional<std::chrono::milliseconds> totalTimeout, PortError& error);
  // The same, ending at `deadline` or when `stop` is requested.
  std::size_t writeAll(std::span<const std::uint8_t> bytes, SteadyTime deadline, const WaitStop& stop,
                       PortError& error);

  // Writes what the output queue takes now, never waiting for room; returns the count written.
  // `error` tells why the device failed, if it did (a full queue is no failure).
  std::size_t writeSome(std::span<const std::uint8_t> bytes, PortError& error);

  // Blocks until the device has input, the event is signalled, or the device is gone.
  WaitResult waitReadable(const WakeEvent& wake) const;

 private:
  int fd_ = -1;
  std::string lockFilePath_;  // the lock file this port wrote, empty when none
};

}  // namespace kpx::serial
