// Line settings through termios2: it alone takes any baud rate (BOTHER), which 1800, 7200 and
// 14400 need. <asm/termbits.h> clashes with glibc's <termios.h>, so this file includes only it.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "serial/posix_port.h"

namespace kpx::serial {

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

bool applyLineSettings(int fd, const LineSettings& s) {
  if (fd < 0 || !lineSettingsSupported(s)) return false;
  struct termios2 tio {};
  if (ioctl(fd, TCGETS2, &tio) != 0) return false;

  tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
  tio.c_cflag |= BOTHER | CREAD | CLOCAL;
  switch (s.byteSize) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
  }
  if (s.stopBits == kStopTwo) tio.c_cflag |= CSTOPB;
  if (s.parity == kParityOdd) tio.c_cflag |= PARENB | PARODD;
  if (s.parity == kParityEven) tio.c_cflag |= PARENB;
  if (s.flowControl & 0x02) tio.c_cflag |= CRTSCTS;
  tio.c_cflag &= ~static_cast<tcflag_t>(CIBAUD);
  tio.c_ispeed = s.baud;
  tio.c_ospeed = s.baud;

  // Raw binary input with parity checking on whatever the parity, as the device expects.
  tio.c_iflag = INPCK | IGNBRK;
  if (s.flowControl & 0x04) tio.c_iflag |= IXON | IXOFF;
  tio.c_oflag = 0;
  tio.c_lflag = 0;
  tio.c_cc[VSTART] = kXonChar;
  tio.c_cc[VSTOP] = kXoffChar;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;

  return ioctl(fd, TCSETS2, &tio) == 0;
}

std::optional<std::uint32_t> readBaudRate(int fd) {
  struct termios2 tio {};
  if (fd < 0 || ioctl(fd, TCGETS2, &tio) != 0) return std::nullopt;
  return tio.c_ospeed;
}

}  // namespace kpx::serial
