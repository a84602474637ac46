// r7b52k-cli ports: the serial ports of this machine, as a table or as JSON, and what a --port
// names, the same for every command.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace kpx::cli {

int listPorts(bool json);

// The device a --port names: a device path, a name under /dev/serial/by-id (bare or with its
// folder), or COM1..COM8 (KPX_COMn honoured). A name that leads nowhere now is kept as given (a
// COMn as its device path), so that the open says why it fails.
std::string portDevice(const std::string& name);

// The check of a --port value: "COM" and digits is one of the COM names, COM1..COM8 ("must be
// COM1..COM8, a device path or a name under /dev/serial/by-id, not COM9" otherwise, a usage
// error); any other text is a path or a name, which the open judges.
CLI::Validator portNameCheck();

// Whether two device paths lead to the same device: the same device number for character devices
// (a by-id link and its ttyUSB path, COM1 and /dev/ttyS0), otherwise the same file. Nothing when
// either cannot be looked at.
std::optional<bool> sameDevice(const std::string& a, const std::string& b);

}  // namespace kpx::cli
