// Line settings through termios2: it alone takes any baud rate (BOTHER), which 1800, 7200 and
// 14400 need. <asm/termbits.h> clashes with glibc's <termios.h>, so this file includes only it.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "serial/posix_port.h"

namespace kpx::serial {

namespace {
// The c_cflag bits of the frame format that a request sets, each of them, and the read-back compares.
constexpr std::uint32_t kFrameBits = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;
}  // namespace

bool lineSettingsSupported(const LineSettings& s) {
  if (s.baud == 0) return false;
  if (s.byteSize < 5 || s.byteSize > 8) return false;
  if (s.parity > kParityEven) return false;
  // POSIX ports know one or two stop bits only.
  if (s.stopBits != kStopOne && s.stopBits != kStopTwo) return false;
  // Hardware flow control on DSR/DTR has no termios form.
  if (s.flowControl & 0x01) return false;
  return true;
}

std::optional<TerminalSettings> terminalSettings(const LineSettings& s, const TerminalSettings& current) {
  if (!lineSettingsSupported(s)) return std::nullopt;
  TerminalSettings t = current;
  // Every bit of the frame and the rate comes from the request: an inherited CMSPAR (mark or space
  // parity) would otherwise turn the odd parity asked for into MARK on the line.
  t.cflag &= ~kFrameBits;
  t.cflag &= ~static_cast<std::uint32_t>(CBAUD | CIBAUD | CRTSCTS);
  t.cflag |= BOTHER | CREAD | CLOCAL;
  switch (s.byteSize) {
    case 5: t.cflag |= CS5; break;
    case 6: t.cflag |= CS6; break;
    case 7: t.cflag |= CS7; break;
    default: t.cflag |= CS8; break;
  }
  if (s.stopBits == kStopTwo) t.cflag |= CSTOPB;
  if (s.parity == kParityOdd) t.cflag |= PARENB | PARODD;
  if (s.parity == kParityEven) t.cflag |= PARENB;
  if (s.flowControl & 0x02) t.cflag |= CRTSCTS;
  t.ispeed = s.baud;
  t.ospeed = s.baud;

  // Raw binary input. INPCK stays off: with it the line discipline turns every byte received with
  // a parity or framing error into 00 (PARMRK would insert marks and double every FF), while the
  // device's replies are to reach the buffer as they came. Breaks are ignored.
  t.iflag = IGNBRK;
  if (s.flowControl & 0x04) t.iflag |= IXON | IXOFF;
  t.oflag = 0;
  t.lflag = 0;
  t.vstart = kXonChar;
  t.vstop = kXoffChar;
  t.vmin = 0;
  t.vtime = 0;
  return t;
}

namespace {

TerminalSettings fromKernel(const termios2& tio) {
  TerminalSettings t;
  t.iflag = tio.c_iflag;
  t.oflag = tio.c_oflag;
  t.cflag = tio.c_cflag;
  t.lflag = tio.c_lflag;
  t.ispeed = tio.c_ispeed;
  t.ospeed = tio.c_ospeed;
  t.vmin = tio.c_cc[VMIN];
  t.vtime = tio.c_cc[VTIME];
  t.vstart = tio.c_cc[VSTART];
  t.vstop = tio.c_cc[VSTOP];
  return t;
}

}  // namespace

std::uint32_t heldRate(const TerminalSettings& t) {
  if ((t.cflag & CBAUD) == BOTHER || t.ospeed != 0) return t.ospeed;
  // A driver that named a standard rate in c_cflag only.
  struct Code {
    std::uint32_t code, rate;
  };
  static constexpr Code kCodes[] = {
      {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},     {B200, 200},
      {B300, 300},     {B600, 600},       {B1200, 1200},     {B1800, 1800},     {B2400, 2400},   {B4800, 4800},
      {B9600, 9600},   {B19200, 19200},   {B38400, 38400},   {B57600, 57600},   {B115200, 115200},
      {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
  };
  for (const Code& c : kCodes)
    if ((t.cflag & CBAUD) == c.code) return c.rate;
  return 0;
}

namespace {

// "8N1", "7E2", "8O1"; M and S for mark and space parity.
std::array<char, 4> formatText(std::uint32_t cflag) {
  std::array<char, 4> text{};
  switch (cflag & CSIZE) {
    case CS5: text[0] = '5'; break;
    case CS6: text[0] = '6'; break;
    case CS7: text[0] = '7'; break;
    default: text[0] = '8'; break;
  }
  const bool odd = (cflag & PARODD) != 0;
  if (!(cflag & PARENB)) text[1] = 'N';
  else if (cflag & CMSPAR) text[1] = odd ? 'M' : 'S';
  else text[1] = odd ? 'O' : 'E';
  text[2] = (cflag & CSTOPB) ? '2' : '1';
  return text;
}

}  // namespace

SettingsReadBack compareReadBack(const TerminalSettings& asked, const TerminalSettings& held) {
  SettingsReadBack result;
  result.change.askedRate = heldRate(asked);
  result.change.takenRate = heldRate(held);
  result.change.askedFormat = formatText(asked.cflag);
  result.change.takenFormat = formatText(held.cflag);
  const std::uint64_t a = result.change.askedRate, h = result.change.takenRate;
  const std::uint64_t off = a > h ? a - h : h - a;
  result.rateSubstituted = off * 100 > a * kRateTolerancePercent;
  // Bit by bit, not by the text: a CMSPAR or PARODD the driver kept or added is a change even where
  // the text could not show it.
  result.formatChanged = ((asked.cflag ^ held.cflag) & kFrameBits) != 0 ||
                         result.change.askedFormat != result.change.takenFormat;
  return result;
}

std::optional<TerminalSettings> readTerminalSettings(int fd) {
  struct termios2 tio {};
  if (fd < 0 || ioctl(fd, TCGETS2, &tio) != 0) return std::nullopt;
  return fromKernel(tio);
}

bool applyLineSettings(int fd, const LineSettings& s) {
  if (fd < 0) return false;
  struct termios2 tio {};
  if (ioctl(fd, TCGETS2, &tio) != 0) return false;
  const std::optional<TerminalSettings> t = terminalSettings(s, fromKernel(tio));
  if (!t) return false;
  tio.c_iflag = t->iflag;
  tio.c_oflag = t->oflag;
  tio.c_cflag = t->cflag;
  tio.c_lflag = t->lflag;
  tio.c_ispeed = t->ispeed;
  tio.c_ospeed = t->ospeed;
  tio.c_cc[VMIN] = t->vmin;
  tio.c_cc[VTIME] = t->vtime;
  tio.c_cc[VSTART] = t->vstart;
  tio.c_cc[VSTOP] = t->vstop;
  return ioctl(fd, TCSETS2, &tio) == 0;
}

std::optional<std::uint32_t> readBaudRate(int fd) {
  struct termios2 tio {};
  if (fd < 0 || ioctl(fd, TCGETS2, &tio) != 0) return std::nullopt;
  return tio.c_ospeed;
}

SavedTerminal saveTerminal(int fd) {
  static_assert(sizeof(termios2) <= sizeof(SavedTerminal::raw), "termios2 must fit the saved block");
  SavedTerminal saved;
  struct termios2 tio {};
  if (fd >= 0 && ioctl(fd, TCGETS2, &tio) == 0) {
    std::memcpy(saved.raw.data(), &tio, sizeof tio);
    saved.valid = true;
  }
  return saved;
}

bool restoreTerminal(int fd, const SavedTerminal& saved) {
  if (fd < 0 || !saved.valid) return false;
  struct termios2 tio {};
  std::memcpy(&tio, saved.raw.data(), sizeof tio);
  return ioctl(fd, TCSETS2, &tio) == 0;
}

}  // namespace kpx::serial
