// What sysfs tells of ttys without opening them: which UART slots have a chip behind them, and
// the ttys with a device and the driver that serves it.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "serial/port_discovery.h"

namespace fs = std::filesystem;

namespace kpx::serial {

namespace {

// The first line of a sysfs attribute; nothing when it cannot be read.
std::optional<std::string> attribute(const fs::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::array<char, 64> buffer{};
  in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  std::string text(buffer.data(), static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  text = text.substr(0, text.find('\n'));
  return text;
}

// A number as sysfs writes it, decimal or with 0x in hex; nothing for anything else.
std::optional<unsigned long long> number(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits.size() > 16) return std::nullopt;
  unsigned long long value = 0;
  for (char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
  }
  return value;
}

}  // namespace

bool uartPresent(const std::string& ttyName, const std::string& sysfsRoot) {
  if (ttyName.empty() || ttyName.find('/') != std::string::npos || ttyName == "." || ttyName == "..") return true;
  const fs::path tty = fs::path(sysfsRoot) / "class" / "tty" / ttyName;
  // The serial core names the chip it found; 0 is "unknown", a slot with nothing behind it.
  if (const auto type = attribute(tty / "type")) {
    if (const auto value = number(*type)) return *value != 0;
  }
  // Without a type: a slot with neither an I/O port nor a memory address has no chip either.
  if (const auto port = attribute(tty / "port")) {
    const auto io = number(*port);
    const auto memory = attribute(tty / "iomem_base");
    const auto address = memory ? number(*memory) : std::optional<unsigned long long>(0);
    if (io && *io == 0 && address && *address == 0) return false;
  }
  return true;
}

std::vector<PortInfo> sysfsPorts(const std::string& sysfsRoot) {
  std::vector<PortInfo> ports;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(sysfsRoot) / "class" / "tty", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Virtual terminals, consoles and pseudo-terminals have no device behind them.
    std::error_code linkError;
    if (!fs::exists(it->path() / "device", linkError)) continue;
    if (!uartPresent(name, sysfsRoot)) continue;
    PortInfo port;
    port.devicePath = "/dev/" + name;
    const fs::path driver = fs::read_symlink(it->path() / "device" / "driver", linkError);
    if (!linkError) port.driver = driver.filename().string();
    ports.push_back(std::move(port));
  }
  std::sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) { return a.devicePath < b.devicePath; });
  return ports;
}

}  // namespace kpx::serial
