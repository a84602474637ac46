// The serial layer's one error vocabulary: what kind of failure, and the errno it came from.
#pragma once

#include <array>
#include <cstdint>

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
  SettingSubstituted,  // the driver took another rate or frame format than the one asked for
};

// What the driver made of the line settings asked for, as read back after setting them: the rates
// and the frame formats ("8N1", "7E2", ...). Empty (all zero) when nothing was read back.
struct SettingChange {
  std::uint32_t askedRate = 0, takenRate = 0;
  std::array<char, 4> askedFormat{}, takenFormat{};
  bool operator==(const SettingChange&) const = default;
};

struct PortError {
  PortErrorKind kind = PortErrorKind::None;
  int code = 0;  // the raw errno, 0 when there was none
  SettingChange change{};  // for SettingSubstituted: what was asked and what the driver took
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
