// The serial layer's one error vocabulary: what kind of failure, and the errno it came from.
#pragma once

namespace kpx::serial {

enum class PortErrorKind {
  None,
  NotFound,            // no such device (never there, or unplugged)
  Permission,          // the user may not open it
  NotATty,             // it exists but is no serial device
  Busy,                // another program holds it
  UnsupportedSetting,  // the port refuses the line settings
  Io,                  // a read, write or control call failed
  ThreadStart,         // the receive thread could not be started
};

struct PortError {
  PortErrorKind kind = PortErrorKind::None;
  int code = 0;  // the raw errno, 0 when there was none
  bool ok() const { return kind == PortErrorKind::None; }
  bool operator==(const PortError&) const = default;
};

// The one place where an errno becomes a kind. 0 gives no error.
PortErrorKind errorKindFromErrno(int code);
inline PortError errorFromErrno(int code) { return PortError{errorKindFromErrno(code), code}; }

// What an operation on the port gave: converts to true on success, carries the error otherwise.
struct [[nodiscard]] PortResult {
  PortError error;
  PortResult() = default;
  PortResult(PortError e) : error(e) {}  // NOLINT: an error is a result
  explicit operator bool() const { return error.ok(); }
};

// A stable English name of the kind ("not found", "permission", ...), for logs and JSON.
const char* errorKindName(PortErrorKind kind);

}  // namespace kpx::serial
