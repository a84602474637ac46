// errno to the serial layer's error kinds, in one function.
#include "serial/port_error.h"

#include <cerrno>

namespace kpx::serial {

PortErrorKind errorKindFromErrno(int code) {
  switch (code) {
    case 0: return PortErrorKind::None;
    case ENOENT:
    case ENODEV:
    case ENXIO: return PortErrorKind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return PortErrorKind::Permission;
    case ENOTTY: return PortErrorKind::NotATty;
    case EBUSY:
    case ETXTBSY: return PortErrorKind::Busy;
    case EINVAL: return PortErrorKind::UnsupportedSetting;
    // PosixPort treats EAGAIN from reads and writes as an empty or full queue, and open turns a
    // refused flock's EAGAIN into EBUSY first, because here it would be reported as a thread
    // failure.
    case EAGAIN: return PortErrorKind::ThreadStart;  // what thread creation fails with
    // Codes not listed above, such as the EIO and EBADF that writeAll passes, end here, so an
    // unknown nonzero code still counts as an error.
    default: return PortErrorKind::Io;
  }
}

const char* errorKindName(PortErrorKind kind) {
  switch (kind) {
    case PortErrorKind::None: return "none";
    case PortErrorKind::NotFound: return "not found";
    case PortErrorKind::Permission: return "permission";
    case PortErrorKind::NotATty: return "not a tty";
    case PortErrorKind::Busy: return "busy";
    case PortErrorKind::UnsupportedSetting: return "unsupported setting";
    case PortErrorKind::Io: return "I/O";
    case PortErrorKind::ThreadStart: return "thread start";
    case PortErrorKind::SettingSubstituted: return "setting substituted";
  }
  // Reached only by a value outside the enumerators, which then reads like Io.
  return "I/O";
}

}  // namespace kpx::serial
