// The commands of r7b52k-cli, their exit codes and the pieces they share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "document/key_table.h"
#include "document/project_file.h"

namespace CLI {
class App;
}

namespace kpx::cli {

// Exit codes, one per kind of outcome, the same for every command.
enum Exit : int {
  kSuccess = 0,
  kNoMatch = 1,         // send: not every send matched, replies came
  kDifferent = 1,       // diff: the files differ (as diff(1))
  kFindings = 1,        // check: at least one error or warning
  kUsage = 2,
  kBadFile = 3,         // a project or JSON file that cannot be read, or a rejected project
  kPortError = 4,
  kNoAnswer = 5,        // load: the device did not answer; send: no reply at all
  kWrongIdentity = 6,
  kRefused = 7,
  kBadJson = 8,         // build: the JSON does not describe a project
  kWriteFailed = 9,     // build, sheet: the output file cannot be written
  kEntryNotUsable = 10, // send: the entry is not in use or has no TX bytes
  kOutputFailed = 11,   // standard output could not be written (closed pipe, full disk, ...)
};
// A command that SIGINT, SIGTERM or SIGHUP ended exits with 128 plus the signal's number.

// The exit codes as --help lists them.
extern const char* const kExitCodesHelp;

// What a command does once its arguments are parsed and checked: its exit code.
using Action = std::function<int()>;

// One command of the program: its name, its usage line after "r7b52k-cli NAME", the short form
// and the line that the program's command list shows, and the function that adds its options
// and arguments (with their help texts and checks) and its explanation to `command` and sets
// `run`. The program's table of these is the one place a command is wired in.
struct Command {
  const char* name;
  const char* synopsis;
  const char* shortForm;
  const char* summary;
  void (*define)(CLI::App& command, Action& run);
};

// Output in machine form (--json) and without progress (-q, --quiet).
struct OutputMode {
  bool json = false;
  bool quiet = false;
};

// Ends the use of standard output: flushes and closes it and checks that everything written
// arrived. When it did not, says so on standard error and turns a success into kOutputFailed; a
// command that failed keeps its own code.
int finishStandardOutput(int code);
// Writes `bytes` to standard output, keeping the reason of a failure for finishStandardOutput.
void writeStandardOutput(std::string_view bytes);
// Flushes standard output now (for output that must show as it comes), keeping the reason of a
// failure the same way; false once standard output has failed.
bool flushStandardOutput();

// Reads and checks a project file the way the editor's open does; prints why on failure (the file
// and the reason: the system's, the byte count of a short file, a JSON document given for a project),
// and a warning when the file goes on after the project's 13732 bytes. `fileSize`, when given,
// gets the whole file's size.
bool readProject(const std::string& path, KeyTable& table, project::Decoded& decoded,
                 std::uint64_t* fileSize = nullptr);

void defineLoadCommand(CLI::App& command, Action& run);
void defineDumpCommand(CLI::App& command, Action& run);
void defineBuildCommand(CLI::App& command, Action& run);
void defineSheetCommand(CLI::App& command, Action& run);
void defineSendCommand(CLI::App& command, Action& run);
void defineAnswerCommand(CLI::App& command, Action& run);
void defineMonitorCommand(CLI::App& command, Action& run);
void definePortsCommand(CLI::App& command, Action& run);
void defineDiffCommand(CLI::App& command, Action& run);
void defineCheckCommand(CLI::App& command, Action& run);

}  // namespace kpx::cli
