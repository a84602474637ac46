// r7b52k-cli: the project and the keypad without the editor window: load, dump and build, the
// commissioning sheet, and the keypad's exchanges on the line (send, answer).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "interrupts.h"
#include "document/cell_rules.h"
#include "document/editor_state.h"
#include "document/project_file.h"
#include "multi_load.h"
#include "ports.h"
#include "project_json.h"

namespace kpx::cli {

const char* const kExitCodesHelp =
    "Exit codes:\n"
    "  0  success (load: all 64 records taken; send: a reply matched RX1 or RX2)\n"
    "  1  send: replies came, none matched RX1 or RX2\n"
    "  2  usage error\n"
    "  3  unreadable file, or a project file of another model or version\n"
    "  4  the port cannot be opened (answer: or the line went away)\n"
    "  5  no answer (load: from the device; send: no reply at all)\n"
    "  6  load: wrong device identity\n"
    "  7  load: a record refused twice\n"
    "  8  build: the JSON does not describe a project\n"
    "  9  build, sheet: the output file cannot be written\n"
    "  10 send: the entry is not in use or has no TX bytes\n"
    "  11 standard output could not be written (a closed pipe, a full disk); the command's own\n"
    "     failure code, when it failed, comes first\n"
    "  130 load, send, answer: stopped by Ctrl+C (SIGINT); 143 by SIGTERM, 129 by SIGHUP (128 + the\n"
    "     signal's number), after the frame on the line went out whole; the port's settings restored\n";

bool parseArguments(int argc, char** argv, int first, const std::vector<std::string>& valued,
                    const std::vector<std::string>& flags, Arguments& out) {
  const auto has = [](const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (has(valued, arg)) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "r7b52k-cli: %s needs a value\n", arg.c_str());
        return false;
      }
      out.options[arg] = argv[i + 1];
      out.repeated[arg].emplace_back(argv[++i]);
    } else if (has(flags, arg)) {
      out.options[arg] = "";
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "r7b52k-cli: unknown option %s\n", arg.c_str());
      return false;
    } else {
      out.positional.push_back(arg);
    }
  }
  return true;
}

int finishStandardOutput(int code) {
  bool failed = std::ferror(stdout) != 0;
  errno = 0;
  failed = std::fflush(stdout) != 0 || failed;
  int reason = errno;
  // The close reports what only the last write or the device can tell (a full disk, a lost pipe).
  if (std::fclose(stdout) != 0 && !failed) {
    failed = true;
    reason = errno;
  }
  if (!failed) return code;
  if (reason != 0)
    std::fprintf(stderr, "r7b52k-cli: standard output could not be written: %s\n", std::strerror(reason));
  else
    std::fprintf(stderr, "r7b52k-cli: standard output could not be written\n");
  return code == kSuccess ? kOutputFailed : code;
}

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

namespace {

int load(const std::string& path, const std::vector<std::string>& ports) {
  kpx::KeyTable table;
  kpx::project::Decoded decoded;
  if (!readProject(path, table, decoded)) return kBadFile;
  return loadPorts(table, decoded, ports);
}

int dump(const std::string& path) {
  kpx::KeyTable table;
  kpx::project::Decoded decoded;
  if (!readProject(path, table, decoded)) return kBadFile;
  std::fputs(kpx::cli::projectJson(table, decoded).c_str(), stdout);
  return kSuccess;
}

constexpr const char* kLoadHelp =
    "usage: r7b52k-cli load FILE.kpx --port PORT [--port PORT ...]\n"
    "Loads the project into the keypad on each PORT (19200 baud, 8 data bits, no parity, one stop\n"
    "bit), as the editor's \"載入\" does, all ports at once, and prints the progress; with several\n"
    "ports each line names its port and a table of the outcomes follows. The exit code is 0 only\n"
    "when every keypad took all 64 records, otherwise the first failing port's code.\n"
    "Ctrl+C, SIGTERM or SIGHUP stop it after the frame on the line; it says after which record it\n"
    "stopped, restores the port's settings and exits with 128 + the signal's number.\n"
    "  --port PORT  a device path (/dev/ttyUSB0), a name under /dev/serial/by-id, or COM1..COM8;\n"
    "               naming one device twice is a usage error\n";
constexpr const char* kPortsHelp =
    "usage: r7b52k-cli ports [--json]\n"
    "Lists the serial ports of this machine: device, stable name under /dev/serial/by-id, vendor,\n"
    "model, serial number and driver.\n"
    "  --json  a JSON array instead of the table\n";
constexpr const char* kDumpHelp =
    "usage: r7b52k-cli dump FILE.kpx\n"
    "Prints the whole project as JSON on standard output: the entries in use with their fields, the\n"
    "other records as bytes, the device and transfer settings. `build` turns it back into the file.\n";

}  // namespace

int loadCommand(int argc, char** argv) {
  Arguments args;
  if (!parseArguments(argc, argv, 2, {"--port"}, {}, args)) return kUsage;
  if (args.help) {
    std::printf("%s\n%s", kLoadHelp, kExitCodesHelp);
    return kSuccess;
  }
  if (args.positional.size() != 1 || !args.options.count("--port")) {
    std::fputs(kLoadHelp, stderr);
    return kUsage;
  }
  // From here a signal stops the load after the frame on the line, and the port is restored.
  installInterruptHandlers();
  return load(args.positional[0], args.repeated["--port"]);
}

int portsCommand(int argc, char** argv) {
  Arguments args;
  if (!parseArguments(argc, argv, 2, {}, {"--json"}, args)) return kUsage;
  if (args.help) {
    std::printf("%s\n%s", kPortsHelp, kExitCodesHelp);
    return kSuccess;
  }
  if (!args.positional.empty()) {
    std::fputs(kPortsHelp, stderr);
    return kUsage;
  }
  return listPorts(args.options.count("--json") != 0);
}

int dumpCommand(int argc, char** argv) {
  Arguments args;
  if (!parseArguments(argc, argv, 2, {}, {}, args)) return kUsage;
  if (args.help) {
    std::printf("%s\n%s", kDumpHelp, kExitCodesHelp);
    return kSuccess;
  }
  if (args.positional.size() != 1) {
    std::fputs(kDumpHelp, stderr);
    return kUsage;
  }
  return dump(args.positional[0]);
}

}  // namespace kpx::cli

namespace {

struct Command {
  const char* name;
  const char* summary;
  int (*run)(int, char**);
};

constexpr Command kCommands[] = {
    {"load", "load FILE.kpx --port PORT...       load the project into one or several keypads", kpx::cli::loadCommand},
    {"dump", "dump FILE.kpx                      print the project as JSON", kpx::cli::dumpCommand},
    {"build", "build FILE.json -o FILE.kpx        make the project file from its JSON", kpx::cli::buildCommand},
    {"sheet", "sheet FILE.kpx -o FILE.pdf         write the commissioning sheet as PDF", kpx::cli::sheetCommand},
    {"send", "send FILE.kpx --entry N --port DEV  send an entry's TX bytes, check the reply", kpx::cli::sendCommand},
    {"answer", "answer FILE.kpx --port DEV         play the equipment side until Ctrl+C", kpx::cli::answerCommand},
    {"ports", "ports [--json]                     list the serial ports of this machine", kpx::cli::portsCommand},
};

int usage(FILE* out) {
  std::fprintf(out, "usage: r7b52k-cli COMMAND [ARGUMENTS]    (r7b52k-cli COMMAND --help for its options)\n"
                    "       r7b52k-cli --help | --version\n"
                    "Commands:\n");
  for (const Command& c : kCommands) std::fprintf(out, "  %s\n", c.summary);
  std::fprintf(out, "\n%s", kpx::cli::kExitCodesHelp);
  return out == stdout ? kpx::cli::kSuccess : kpx::cli::kUsage;
}

int run(int argc, char** argv) {
  if (argc < 2) return usage(stderr);
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) return usage(stdout);
  if (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0) {
    std::printf("r7b52k-cli %s\n", KPX_VERSION);
    return kpx::cli::kSuccess;
  }
  for (const Command& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc, argv);
  std::fprintf(stderr, "r7b52k-cli: unknown command %s\n", argv[1]);
  return usage(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard descriptor must not become the port.
  if (!kpx::cli::reserveStandardDescriptors()) return kpx::cli::kOutputFailed;
  kpx::cli::ignoreBrokenPipe();
  return kpx::cli::finishStandardOutput(run(argc, argv));
}
