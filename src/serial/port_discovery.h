// The serial ports of this machine: discovery, their stable names, and who holds a port.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kpx::serial {

inline constexpr const char* kStableNameFolder = "/dev/serial/by-id";
inline constexpr const char* kSysfsRoot = "/sys";
inline constexpr const char* kProcRoot = "/proc";

struct PortInfo {
  std::string devicePath;    // "/dev/ttyUSB0"
  std::string stableName;    // "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", or empty
  std::string vendor;        // what the device database knows; any of these may be empty
  std::string model;
  std::string serialNumber;
  std::string driver;
};

// The serial ports present now, sorted by device path. Built-in UARTs with no device behind them
// are left out. Empty where the platform has no device database. Opens no tty.
std::vector<PortInfo> discoverPorts();

// Whether the tty `ttyName` ("ttyS0") has a device behind it, as sysfs tells without opening it:
// a UART slot whose driver found no chip there (type 0, "unknown"; or neither an I/O port nor a
// memory address) has none. A tty that is no UART slot, or that sysfs does not describe, counts
// as present.
bool uartPresent(const std::string& ttyName, const std::string& sysfsRoot = kSysfsRoot);
// The ttys under <sysfsRoot>/class/tty with a device behind them, sorted by device path, empty UART
// slots left out; the driver is the one the device's driver link names. Opens no tty.
std::vector<PortInfo> sysfsPorts(const std::string& sysfsRoot = kSysfsRoot);

// "ttyUSB0" for "/dev/ttyUSB0".
std::string shortName(const std::string& devicePath);
// How a menu or a listing shows a port: "ttyUSB0 — FT232R USB UART (A50285BI)"; the short name
// alone when nothing is known of it.
std::string portLabel(const PortInfo& port);
// The ports as a JSON array, one object per port: format, format_version, device, name,
// stable_name, vendor, model, serial, driver (null where nothing is known) and label.
inline constexpr const char* kPortsFormatName = "r7b52k-ports";
inline constexpr int kPortsFormatVersion = 1;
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
// What a search for holders found, and whether it ran out of time before it looked at every process.
struct HolderSearch {
  std::vector<PortHolder> holders;
  bool cutOff = false;
};
// Long enough for a busy machine's /proc; short enough that a hung entry is given up soon.
inline constexpr std::chrono::milliseconds kHolderSearchLimit{2000};
// The processes that hold `devicePath` open (this one included), as far as `procRoot` lets us see,
// looking until `limit` has passed. The far end of a pseudo-terminal (the process that holds its
// master, such as the simulator) is the device side of the line and not listed, unless it holds
// the port's flock itself. Nothing here follows a descriptor's link into its file system, so a
// file on a dead network mount cannot stall the search; the search may still take as long as one
// slow /proc entry, so callers with a window run it on a thread of its own.
HolderSearch portHolders(const std::string& devicePath, std::chrono::milliseconds limit = kHolderSearchLimit,
                         const std::string& procRoot = kProcRoot);

}  // namespace kpx::serial
