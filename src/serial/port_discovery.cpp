// Port names that do not need the device database: labels, JSON, stable names, holders from /proc.
#include "serial/port_discovery.h"

#include "text/json_text.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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
    // What discovery did not find is null, as in every other JSON output.
    auto known = [](const std::string& value) { return value.empty() ? std::string("null") : jsonString(value); };
    out += "  {" + jsonFormatFields(kPortsFormatName, kPortsFormatVersion) + ", \"device\": " + jsonString(p.devicePath) +
           ", \"name\": " + jsonString(shortName(p.devicePath)) + ", \"stable_name\": " + known(p.stableName) +
           ", \"vendor\": " + known(p.vendor) + ", \"model\": " + known(p.model) +
           ", \"serial\": " + known(p.serialNumber) + ", \"driver\": " + known(p.driver) +
           ", \"label\": " + jsonString(portLabel(p)) + "}";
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

namespace {

bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text of a link, without following it: /proc/<pid>/fd/<n> names the open file this way.
std::string linkText(const std::string& path) {
  std::array<char, 4096> buffer{};
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

// A few lines of a /proc file; empty when it cannot be read.
std::string smallFileText(const std::string& path, std::size_t limit = 4096) {
  std::ifstream in(path, std::ios::binary);
  std::string text(limit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(limit));
  text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return text;
}

// The number after "<key>" at the start of a line of `text`; nothing when there is none.
std::optional<long> numberAfter(const std::string& text, const std::string& key) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t lineEnd = std::min(text.find('\n', at), text.size());
    if (text.compare(at, key.size(), key) == 0) {
      std::size_t i = at + key.size();
      while (i < lineEnd && (text[i] == ' ' || text[i] == '\t')) ++i;
      long value = 0;
      std::size_t digits = 0;
      for (; i < lineEnd && text[i] >= '0' && text[i] <= '9' && digits < 12; ++i, ++digits) value = value * 10 + (text[i] - '0');
      if (digits > 0) return value;
      return std::nullopt;
    }
    at = lineEnd + 1;
  }
  return std::nullopt;
}

// The PIDs that hold a flock on the file with this device and inode, as <proc>/locks lists them:
// "1: FLOCK  ADVISORY  WRITE 1234 00:1a:5 0 EOF" (device major and minor in hex, inode in decimal).
// Waiters ("1: -> FLOCK ...") hold nothing.
std::vector<int> flockHolders(const std::string& procRoot, unsigned major, unsigned minor, unsigned long inode) {
  std::vector<int> pids;
  std::istringstream lines(smallFileText(procRoot + "/locks", 1 << 20));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string id, type, mode, access, pid, file;
    fields >> id >> type;
    if (type != "FLOCK") continue;
    fields >> mode >> access >> pid >> file;
    unsigned fileMajor = 0, fileMinor = 0;
    unsigned long fileInode = 0;
    char tail = 0;
    if (!allDigits(pid) || pid.size() > 9) continue;
    if (std::sscanf(file.c_str(), "%x:%x:%lu%c", &fileMajor, &fileMinor, &fileInode, &tail) != 3) continue;
    if (fileMajor == major && fileMinor == minor && fileInode == inode) pids.push_back(std::stoi(pid));
  }
  return pids;
}

}  // namespace

HolderSearch portHolders(const std::string& devicePath, std::chrono::milliseconds limit, const std::string& procRoot) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  HolderSearch search;

  // Descriptors are matched by the name their link shows, which is the device's real path.
  std::string device = devicePath;
  if (char* real = ::realpath(devicePath.c_str(), nullptr)) {
    device = real;
    std::free(real);
  }
  // A pseudo-terminal's slave /dev/pts/<n>: its master is /dev/ptmx with tty-index <n>.
  std::optional<long> ptyIndex;
  if (const std::string pts = "/dev/pts/"; device.rfind(pts, 0) == 0 && allDigits(device.substr(pts.size())) &&
                                          device.size() - pts.size() < 10)
    ptyIndex = std::stol(device.substr(pts.size()));
  std::vector<int> claimants;
  if (struct stat st {}; ::stat(devicePath.c_str(), &st) == 0)
    claimants = flockHolders(procRoot, ::major(st.st_dev), ::minor(st.st_dev), st.st_ino);

  std::error_code ec;
  for (fs::directory_iterator proc(procRoot, ec), end; !ec && proc != end; proc.increment(ec)) {
    const std::string pidText = proc->path().filename().string();
    if (!allDigits(pidText) || pidText.size() > 9) continue;
    if (Clock::now() >= deadline) {
      search.cutOff = true;
      break;
    }
    bool holdsDevice = false, holdsMaster = false;
    std::error_code fdError;
    // Other users' processes are not readable without privileges; they are quietly skipped.
    for (fs::directory_iterator fd(proc->path() / "fd", fdError), fdEnd; !fdError && fd != fdEnd;
         fd.increment(fdError)) {
      const std::string target = linkText(fd->path().string());
      if (target == device) {
        holdsDevice = true;
      } else if (ptyIndex && (target == "/dev/ptmx" || target == "/dev/pts/ptmx")) {
        const std::string info = smallFileText((proc->path() / "fdinfo" / fd->path().filename()).string());
        if (numberAfter(info, "tty-index:") == ptyIndex) holdsMaster = true;
      }
    }
    if (!holdsDevice) continue;
    const int pid = std::stoi(pidText);
    // The device side of a pseudo-terminal keeps the slave open only to keep the line up.
    if (holdsMaster && std::find(claimants.begin(), claimants.end(), pid) == claimants.end()) continue;
    PortHolder holder;
    holder.pid = pid;
    const std::string comm = smallFileText((proc->path() / "comm").string(), 64);
    holder.command = comm.substr(0, comm.find('\n'));
    search.holders.push_back(std::move(holder));
  }
  std::sort(search.holders.begin(), search.holders.end(),
            [](const PortHolder& a, const PortHolder& b) { return a.pid < b.pid; });
  return search;
}

}  // namespace kpx::serial
