// r7b52k-cli: the project and the keypad without the editor window: load, dump and build, the
// commissioning sheet, and the keypad's exchanges on the line (send, answer).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"
#include "print/content_fingerprint.h"
#include "usage.h"
#include "interrupts.h"
#include "document/cell_rules.h"
#include "document/editor_state.h"
#include "document/project_file.h"
#include "multi_load.h"
#include "ports.h"
#include "project_json.h"

namespace kpx::cli {

// Builds the command-line parser from a table of commands, runs the action of the one command
// given, and turns its result into the process exit code. The define functions here put their
// options in a shared object that the action captures, because parsing happens after they have
// returned. main reserves the standard descriptors before anything else runs and ends in
// finishStandardOutput, which closes stdout, so nothing may print there afterwards. The text below
// is appended to the help pages and must stay in step with the codes the commands return.
const char* const kExitCodesHelp =
    "Exit codes:\n"
    "  0    success (load: every keypad took all 64 records; send: every send matched RX1 or RX2)\n"
    "  1    send: not every send matched, replies came; diff: the files differ; check: findings\n"
    "  2    usage error\n"
    "  3    unreadable file, or a project file of another model or version\n"
    "  4    the port cannot be opened (send, answer: or the line went away)\n"
    "  5    no answer (load: from the device; send: no reply at all)\n"
    "  6    load: wrong device identity\n"
    "  7    load: a record refused twice\n"
    "  8    build: the JSON does not describe a project\n"
    "  9    build, sheet: the output file cannot be written\n"
    "  10   send: the entry is not in use or has no TX bytes\n"
    "  11   standard output could not be written (a closed pipe, a full disk); the command's own\n"
    "       failure code, when it failed, comes first\n"
    "  130  load, send, answer: stopped by Ctrl+C (SIGINT); 143 by SIGTERM, 129 by SIGHUP (128 + the\n"
    "       signal's number), after the frame on the line went out whole; the port's settings restored\n";

// A lost write can show in three places: the stream's error flag from earlier prints, the flush of
// what is still buffered, and the close. A command that failed keeps its own code, so 3 stays 3,
// while a success of 0 becomes 11.
int finishStandardOutput(int code) {
  bool failed = std::ferror(stdout) != 0;
  // Cleared so that a value left by an earlier call is not printed as the reason. When just the
  // old error flag is set, reason can stay 0 and the message goes out without one.
  errno = 0;
  // The flush stands on the left of the || so that it runs even when the error flag was already
  // set.
  failed = std::fflush(stdout) != 0 || failed;
  // Saved at once, because the close below may change errno.
  int reason = errno;
  // The close reports what only the last write or the device can tell (a full disk, a lost pipe).
  if (std::fclose(stdout) != 0 && !failed) {
    // Reached when nothing had failed before the close, so the reason of an earlier failure is not
    // overwritten.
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

// Prints the reason on standard error before it returns false, so the caller just returns
// kBadFile. Decoding writes into the caller's table before the result is checked, so after false
// neither table nor decoded may be used.
bool readProject(const std::string& path, kpx::KeyTable& table, kpx::project::Decoded& decoded) {
  std::vector<std::uint8_t> bytes;
  if (kpx::project::readFileHead(path, bytes) != kpx::project::ReadStatus::Ok) {
    std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
    return false;
  }
  decoded = kpx::project::decode(bytes, table);
  // Decoding alone does not decide: the result is also held against this build's model tag.
  if (!kpx::project::accepted(decoded, kpx::buildModelTag())) {
    std::fprintf(stderr, "%s: 版本錯誤，請檢查檔案版本。 (not a project file of this model)\n", path.c_str());
    return false;
  }
  return true;
}

namespace {

constexpr const char* kLoadHelp =
    "Loads the project into the keypad on each PORT (19200 baud, 8 data bits, no parity, one stop\n"
    "bit), as the editor's \"載入\" does, all ports at once. Each port's outcome is printed with its\n"
    "keyword (success, wrong-identity, refused, no-answer, port-error, interrupted), on success with\n"
    "the project file's fingerprint (the first 12 hex digits of its SHA-256); with several ports\n"
    "each line names its port and a table of the outcomes follows. The record counter goes to\n"
    "standard error, only when that is a terminal. The exit code is 0 only when every keypad took\n"
    "all 64 records, otherwise the first failing port's code.\n"
    "Ctrl+C, SIGTERM or SIGHUP stop it after the frame on the line; it says after which record it\n"
    "stopped, restores the port's settings and exits with 128 + the signal's number.\n";
constexpr const char* kPortsHelp =
    "Lists the serial ports of this machine: device, stable name under /dev/serial/by-id, vendor,\n"
    "model, serial number and driver.\n";
constexpr const char* kDumpHelp =
    "Prints the whole project as JSON on standard output: the entries in use with their fields, the\n"
    "other records as bytes, the device and transfer settings. `build` turns it back into the file.\n";

}  // namespace

// The parser keeps references to the fields of Options and fills them when the command line is
// parsed. The shared pointer copied into run keeps those fields alive until the action has read
// them.
void defineLoadCommand(CLI::App& command, Action& run) {
  struct Options {
    std::string file;
    std::vector<std::string> ports;
    OutputMode mode;
  };
  auto o = std::make_shared<Options>();
  command.description(kLoadHelp);
  command.add_option("FILE.kpx", o->file)->required();
  // A vector option would by default take several values after one --port. With extra arguments
  // off it takes one value each time, so the option is repeated for each keypad.
  command
      .add_option("--port", o->ports,
                  "a device path (/dev/ttyUSB0), a name under /dev/serial/by-id,\n"
                  "or COM1..COM8; once per keypad; naming one device twice is a\n"
                  "usage error")
      ->option_text("PORT")
      ->required()
      ->allow_extra_args(false);
  command.add_flag("--json", o->mode.json,
                   "print only a JSON array on standard output, one object per\n"
                   "port in the order given: port, device, outcome, records,\n"
                   "seconds, exit_code, fingerprint (of a success, else null)");
  command.add_flag("-q,--quiet", o->mode.quiet, "no progress, only the outcomes");
  // The project is read first, so a bad file is reported before a port is opened.
  run = [o] {
    kpx::KeyTable table;
    kpx::project::Decoded decoded;
    // The cast gives both returns of the lambda the type int, which its deduced return type needs.
    if (!readProject(o->file, table, decoded)) return static_cast<int>(kBadFile);
    // From here a signal stops the load after the frame on the line, and the port is restored.
    installInterruptHandlers();
    // The fingerprint is worked out once here, so the successes on several ports name the same
    // one.
    return loadPorts(table, decoded, o->ports, {o->mode, kpx::print::fileFingerprint(o->file)});
  };
}

// One flag is enough here, so a shared bool takes the place of an Options struct; the result of
// listPorts becomes the exit code.
void definePortsCommand(CLI::App& command, Action& run) {
  auto json = std::make_shared<bool>(false);
  command.description(kPortsHelp);
  command.add_flag("--json", *json, "a JSON array instead of the table");
  run = [json] { return listPorts(*json); };
}

void defineDumpCommand(CLI::App& command, Action& run) {
  auto file = std::make_shared<std::string>();
  command.description(kDumpHelp);
  command.add_option("FILE.kpx", *file)->required();
  run = [file] {
    kpx::KeyTable table;
    kpx::project::Decoded decoded;
    if (!readProject(*file, table, decoded)) return static_cast<int>(kBadFile);
    // The result of fputs is not looked at here: a failed write sets the stream's error flag,
    // which finishStandardOutput turns into exit code 11.
    std::fputs(kpx::cli::projectJson(table, decoded).c_str(), stdout);
    return static_cast<int>(kSuccess);
  };
}

}  // namespace kpx::cli

namespace {

using kpx::cli::Command;

// Every command of the program, in the order the program's help lists them. A command is wired in
// by its row here: the define function adds its arguments and options (with their help texts and
// checks, see defineDumpCommand), its explanation (description) and sets what it runs.
constexpr Command kCommands[] = {
    {"load", "FILE.kpx --port PORT [--port PORT ...] [--json] [-q|--quiet]", "FILE.kpx --port PORT...",
     "load the project into one or several keypads", kpx::cli::defineLoadCommand},
    {"dump", "FILE.kpx", "FILE.kpx", "print the project as JSON", kpx::cli::defineDumpCommand},
    {"build", "FILE.json -o|--output FILE.kpx", "FILE.json -o FILE.kpx", "make the project file from its JSON",
     kpx::cli::defineBuildCommand},
    {"sheet", "FILE.kpx -o|--output FILE.pdf [--page a4|letter]", "FILE.kpx -o FILE.pdf",
     "write the commissioning sheet as PDF", kpx::cli::defineSheetCommand},
    {"send", "FILE.kpx --entry N --port DEVICE [--repeat K] [--wait MS] [--baud B] [--json] [-q|--quiet]",
     "FILE.kpx --entry N --port DEV", "send an entry's TX bytes, check the reply", kpx::cli::defineSendCommand},
    {"answer", "FILE.kpx --port DEVICE [--baud B] [--json]", "FILE.kpx --port DEV",
     "play the equipment side until Ctrl+C", kpx::cli::defineAnswerCommand},
    {"ports", "[--json]", "[--json]", "list the serial ports of this machine", kpx::cli::definePortsCommand},
    {"diff", "A.kpx B.kpx [--json]", "A.kpx B.kpx", "compare two projects field by field", kpx::cli::defineDiffCommand},
    {"check", "FILE.kpx [--json]", "FILE.kpx", "find errors and likely slips in a project", kpx::cli::defineCheckCommand},
};

constexpr const char* kProgramHelp =
    "The project and the keypad without the editor window: load, dump and build the project file,\n"
    "write its commissioning sheet, and the keypad's exchanges on the line (send, answer).\n"
    "'r7b52k-cli COMMAND --help' tells a command's arguments and options.\n";

// Pads each form to 38 characters, or to two more than its length when that is greater, so the
// summaries line up and never touch the form. "  ports [--json]" has 16 characters and gets 22
// spaces; the form of send has 36 and just fits.
std::string commandList() {
  std::string list = "Commands:\n";
  for (const Command& c : kCommands) {
    std::string form = std::string("  ") + c.name + " " + c.shortForm;
    form.resize(std::max<std::size_t>(form.size() + 2, 38), ' ');
    list += form + c.summary + "\n";
  }
  return list;
}

// When parseCommandLine returns a code, that code is the result and no action runs; otherwise the
// chosen command's action gives it.
int run(int argc, char** argv) {
  CLI::App app("", "r7b52k-cli");
  auto formatter = std::make_shared<kpx::cli::HelpFormatter>();
  // Set before the commands are added: each command takes the program's formatter and help flag.
  app.formatter(formatter);
  app.set_help_flag("-h,--help", "show this help and exit");
  app.set_version_flag("-V,--version", std::string("r7b52k-cli ") + KPX_VERSION, "show the version and exit");
  // Exactly one command must be given, which is what lets front() be taken below without a check
  // for an empty list.
  app.require_subcommand(1);
  formatter->setPage(&app, {"[-h|--help] [-V|--version] COMMAND ...", kProgramHelp,
                            commandList() + "\n" + kpx::cli::kExitCodesHelp});
  // The App objects belong to app, so these plain pointers hold as long as app lives.
  std::vector<std::pair<const CLI::App*, kpx::cli::Action>> actions;
  for (const Command& c : kCommands) {
    CLI::App* command = app.add_subcommand(c.name, c.summary);
    kpx::cli::Action action;
    c.define(*command, action);
    // Set after define, because the page takes the description that the define function gives the
    // command.
    formatter->setPage(command, {c.synopsis, command->get_description(), kpx::cli::kExitCodesHelp});
    actions.emplace_back(command, std::move(action));
  }
  if (const std::optional<int> ended = kpx::cli::parseCommandLine(app, argc, argv)) return *ended;
  // Called without arguments, get_subcommands gives the commands that were parsed, not the ones
  // that were added.
  const CLI::App* chosen = app.get_subcommands().front();
  for (const auto& [command, action] : actions)
    if (command == chosen) return action();
  return kpx::cli::kUsage;
}

}  // namespace
int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard descriptor must not become the port.
  if (!kpx::cli::reserveStandardDescriptors()) return kpx::cli::kOutputFailed;
  // Exit code 11 for a closed pipe depends on this: SIGPIPE at its default action would end the
  // process before the failed write could be reported.
  kpx::cli::ignoreBrokenPipe();
  return kpx::cli::finishStandardOutput(run(argc, argv));
}
