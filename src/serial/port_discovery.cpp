// Port names that do not need the device database: labels, JSON, stable names, holders from /proc.
#include "serial/port_discovery.h"

#include "serial/json_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "serial/port_names.h"

namespace fs = std::filesystem;

namespace kpx::serial {

std::string shortName(const std::string& devicePath) {
  const auto slash = devicePath.find_last_of('/');
  return slash == std::string::npos ? devicePath : devicePath.substr(slash + 1);
}

std::string portLabel(const PortInfo& port) {
  std::string label = shortName(port.devicePath);
  std::string what = port.model.empty() ? port.vendor : port.model;
  if (!port.serialNumber.empty()) what += what.empty() ? port.serialNumber : " (" + port.serialNumber + ")";
  if (!what.empty()) label += " \u2014 " + what;
  return label;
}

std::string portsJson(const std::vector<PortInfo>& ports) {
  std::string out = "[";
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const PortInfo& p = ports[i];
    out += i == 0 ? "\n" : ",\n";
    out += "  {\"device\": " + jsonString(p.devicePath) + ", \"name\": " + jsonString(shortName(p.devicePath)) +
           ", \"stable_name\": " + jsonString(p.stableName) + ", \"vendor\": " + jsonString(p.vendor) +
           ", \"model\": " + jsonString(p.model) + ", \"serial\": " + jsonString(p.serialNumber) +
           ", \"driver\": " + jsonString(p.driver) + ", \"label\": " + jsonString(portLabel(p)) + "}";
  }
  return out + (ports.empty() ? "]\n" : "\n]\n");
}

// The same device: the same inode on the same file system, after following links.
static bool sameDevice(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string stableNameFor(const std::string& devicePath, const std::string& folder) {
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (sameDevice(it->path().string(), devicePath)) names.push_back(it->path().string());
  // Several names for one device (an adapter listed by id and by path): the first in order.
  std::sort(names.begin(), names.end());
  return names.empty() ? std::string() : names.front();
}

std::optional<std::string> resolvePortName(const std::string& name, const std::string& folder) {
  if (name.empty()) return std::nullopt;
  auto exists = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  };
  if (name.size() > 3 && (name.rfind("COM", 0) == 0 || name.rfind("com", 0) == 0)) {
    const std::string digits = name.substr(3);
    if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) && digits.size() <= 2) {
      const int number = std::stoi(digits);
      if (number >= kFirstPort && number <= kLastPort) {
        const std::string path = devicePathForPort(number);
        return exists(path) ? std::optional(path) : std::nullopt;
      }
    }
  }
  if (name.find('/') == std::string::npos) {
    const std::string inFolder = folder + "/" + name;
    if (exists(inFolder)) return inFolder;
    const std::string inDev = "/dev/" + name;
    if (exists(inDev)) return inDev;
    return std::nullopt;
  }
  return exists(name) ? std::optional(name) : std::nullopt;
}

std::string rememberedName(const std::string& devicePath, const std::string& folder) {
  // A path inside the stable folder is already the stable name.
  if (devicePath.rfind(folder + "/", 0) == 0) return devicePath;
  const std::string stable = stableNameFor(devicePath, folder);
  return stable.empty() ? devicePath : stable;
}

std::vector<PortHolder> portHolders(const std::string& devicePath) {
  std::vector<PortHolder> holders;
  std::error_code ec;
  for (fs::directory_iterator proc("/proc", ec), end; !ec && proc != end; proc.increment(ec)) {
    const std::string pidText = proc->path().filename().string();
    if (pidText.empty() || !std::all_of(pidText.begin(), pidText.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    std::error_code fdError;
    bool holds = false;
    // Other users' processes are not readable without privileges; they are quietly skipped.
    for (fs::directory_iterator fd(proc->path() / "fd", fdError), fdEnd; !fdError && fd != fdEnd;
         fd.increment(fdError)) {
      if (sameDevice(fd->path().string(), devicePath)) {
        holds = true;
        break;
      }
    }
    if (!holds) continue;
    PortHolder holder;
    holder.pid = std::stoi(pidText);
    std::ifstream comm(proc->path() / "comm");
    std::getline(comm, holder.command);
    holders.push_back(std::move(holder));
  }
  return holders;
}

}  // namespace kpx::serial
