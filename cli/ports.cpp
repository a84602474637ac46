// r7b52k-cli ports: lists what port discovery finds, with the stable name to give to --port; and
// how a --port name becomes a device.
#include "ports.h"

#include <sys/stat.h>

#include <cstdio>

#include "commands.h"
#include "text/json_text.h"
#include "serial/port_discovery.h"
#include "serial/port_names.h"
#include "text/ui_text.h"

namespace kpx::cli {

int listPorts(bool json) {
  const std::vector<serial::PortInfo> ports = serial::discoverPorts();
  if (json) {
    std::fputs(serial::portsJson(ports).c_str(), stdout);
    return kSuccess;
  }
  if (ports.empty()) {
    std::printf("%s\n",
                text::translate("CliPorts", "No serial ports detected. Any device path can still be given to --port.").c_str());
    return kSuccess;
  }
  // What the system says of an adapter (its vendor, model and serial number as the device reports
  // them) is shown with control characters escaped, like every text from outside.
  using serial::printableText;
  for (const serial::PortInfo& port : ports) {
    std::printf("%-16s %s\n", printableText(port.devicePath).c_str(), printableText(serial::portLabel(port)).c_str());
    if (!port.stableName.empty()) std::printf("%-16s   %s\n", "", printableText(port.stableName).c_str());
    if (!port.driver.empty())
      std::printf("%-16s   %s\n", "", text::arg(text::translate("CliPorts", "driver %1"), {printableText(port.driver)}).c_str());
  }
  return kSuccess;
}

std::string portDevice(const std::string& name) {
  if (auto device = serial::resolvePortName(name)) return *device;
  if (name.size() > 3 && name.size() <= 5 && name.rfind("COM", 0) == 0 && name.find('/') == std::string::npos) {
    const std::string digits = name.substr(3);
    if (digits.find_first_not_of("0123456789") == std::string::npos) {
      // At most two digits get here, so stoi cannot overflow; a number outside the port range
      // falls through and the name is returned as given.
      const int number = std::stoi(digits);
      if (number >= serial::kFirstPort && number <= serial::kLastPort) return serial::devicePathForPort(number);
    }
  }
  return name;
}

CLI::Validator portNameCheck() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (text.size() <= 3 || text.rfind("COM", 0) != 0) return {};
        const std::string digits = text.substr(3);
        if (digits.find_first_not_of("0123456789") != std::string::npos) return {};
        if (digits.size() == 1 && digits[0] >= '1' && digits[0] - '0' <= serial::kLastPort) return {};
        return "must be COM1..COM8, a device path or a name under /dev/serial/by-id, not " + text;
      },
      "PORT");
}

std::optional<bool> sameDevice(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return std::nullopt;
  // Two device nodes can be different files and still share one device number.
  if (S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode)) return sa.st_rdev == sb.st_rdev;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace kpx::cli
