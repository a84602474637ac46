// r7b52k-cli: load a project into the device without the editor window, or print it as JSON.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/cell_rules.h"
#include "document/editor_state.h"
#include "document/project_file.h"
#include "exit_codes.h"
#include "multi_load.h"
#include "ports.h"
#include "project_json.h"

namespace {

using namespace kpx::cli;  // exit codes

int usage() {
  std::fprintf(stderr,
               "usage: r7b52k-cli load FILE.kpx --port PORT [--port PORT ...]\n"
               "       r7b52k-cli dump FILE.kpx\n"
               "       r7b52k-cli ports [--json]\n"
               "PORT is a device path, a name under /dev/serial/by-id, or COM1..COM8.\n"
               "Exit codes: 0 loaded, 2 usage, 3 unreadable or rejected file, 4 port error,\n"
               "            5 no answer, 6 wrong identity, 7 refused by the device\n");
  return kUsage;
}

// Reads and checks a project file the way the editor's open does.
bool readProject(const std::string& path, kpx::KeyTable& table, kpx::project::Decoded& decoded) {
  std::vector<std::uint8_t> bytes;
  if (kpx::project::readFileHead(path, bytes) != kpx::project::ReadStatus::Ok) {
    std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
    return false;
  }
  decoded = kpx::project::decode(bytes, table);
  if (!kpx::project::accepted(decoded, kpx::buildModelTag())) {
    std::fprintf(stderr, "%s: 版本錯誤，請檢查檔案版本。 (not a project file of this model)\n", path.c_str());
    return false;
  }
  return true;
}

int load(const std::string& path, const std::vector<std::string>& ports) {
  kpx::KeyTable table;
  kpx::project::Decoded decoded;
  if (!readProject(path, table, decoded)) return kBadFile;
  return kpx::cli::loadPorts(table, decoded, ports);
}

int dump(const std::string& path) {
  kpx::KeyTable table;
  kpx::project::Decoded decoded;
  if (!readProject(path, table, decoded)) return kBadFile;
  std::fputs(kpx::cli::projectJson(table, decoded).c_str(), stdout);
  return kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "dump") == 0 && argc == 3) return dump(argv[2]);
  if (argc >= 2 && std::strcmp(argv[1], "ports") == 0) {
    if (argc == 2) return listPorts(false);
    if (argc == 3 && std::strcmp(argv[2], "--json") == 0) return listPorts(true);
    return usage();
  }
  if (argc >= 5 && argc % 2 == 1 && std::strcmp(argv[1], "load") == 0) {
    std::vector<std::string> ports;
    for (int i = 3; i + 1 < argc; i += 2) {
      if (std::strcmp(argv[i], "--port") != 0 || argv[i + 1][0] == '\0') return usage();
      ports.emplace_back(argv[i + 1]);
    }
    return load(argv[2], ports);
  }
  return usage();
}
