// Where "COM1".."COM8" live on this machine: /dev/ttyS0..7 unless KPX_COM<n> names another device.
#pragma once

#include <string>

namespace kpx::serial {

inline constexpr int kFirstPort = 1;
inline constexpr int kLastPort = 8;

// "COM" followed by the number, as the port menu shows it.
std::string portName(int portNumber);
// The tty device of port n: the environment variable KPX_COM<n> when set and not empty,
// otherwise /dev/ttyS<n-1>.
std::string devicePathForPort(int portNumber);
// What messages call the port: "COM5 (/dev/ttyS4)".
std::string portDisplayName(int portNumber);

}  // namespace kpx::serial
