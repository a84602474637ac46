// The serial ports of this machine: discovery, their stable names, and who holds a port.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kpx::serial {

inline constexpr const char* kStableNameFolder = "/dev/serial/by-id";

struct PortInfo {
  std::string devicePath;    // "/dev/ttyUSB0"
  std::string stableName;    // "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", or empty
  std::string vendor;        // what the device database knows; any of these may be empty
  std::string model;
  std::string serialNumber;
  std::string driver;
};

// The serial ports present now, sorted by device path. Built-in UARTs with no device behind them
// are left out. Empty where the platform has no device database.
std::vector<PortInfo> discoverPorts();

// "ttyUSB0" for "/dev/ttyUSB0".
std::string shortName(const std::string& devicePath);
// How a menu or a listing shows a port: "ttyUSB0 — FT232R USB UART (A50285BI)"; the short name
// alone when nothing is known of it.
std::string portLabel(const PortInfo& port);
// The ports as a JSON array (device, stable name, vendor, model, serial, driver).
std::string portsJson(const std::vector<PortInfo>& ports);

// The entry of `folder` (a /dev/serial/by-id) that leads to the same device as `devicePath`;
// empty when there is none.
std::string stableNameFor(const std::string& devicePath, const std::string& folder = kStableNameFolder);

// The device a user's name for a port means: "COM3" (the editor's port 3, KPX_COM3 honoured), a
// name in `folder` given bare or with its folder, or any path. Nothing when no such device exists now.
std::optional<std::string> resolvePortName(const std::string& name, const std::string& folder = kStableNameFolder);

// What to remember of a chosen port so the same adapter is found again at the next start, even
// when it comes back under another ttyUSB number: its stable name when it has one, else the path.
std::string rememberedName(const std::string& devicePath, const std::string& folder = kStableNameFolder);

// A program that has the device open, as /proc shows it.
struct PortHolder {
  int pid = 0;
  std::string command;  // its short command name
};
// The processes that hold `devicePath` open (this one included), as far as /proc lets us see.
std::vector<PortHolder> portHolders(const std::string& devicePath);

}  // namespace kpx::serial
