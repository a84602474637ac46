// The commands of r7b52k-cli, their exit codes and the pieces they share.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "document/key_table.h"
#include "document/project_file.h"

namespace kpx::cli {

// Exit codes, one per kind of outcome, the same for every command.
enum Exit : int {
  kSuccess = 0,
  kNoMatch = 1,         // send: replies came, none was RX1 or RX2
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

// A command's arguments: positional ones in order, options by name ("--port" -> value).
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;              // the last value of each option
  std::map<std::string, std::vector<std::string>> repeated;  // every value, for options given more than once
  bool help = false;
};
// Splits argv[first..] into Arguments; `valued` names the options that take a value.
// False (with a message on stderr) on an unknown option or a missing value.
bool parseArguments(int argc, char** argv, int first, const std::vector<std::string>& valued,
                    const std::vector<std::string>& flags, Arguments& out);

// Ends the use of standard output: flushes and closes it and checks that everything written
// arrived. When it did not, says so on standard error and turns a success into kOutputFailed; a
// command that failed keeps its own code.
int finishStandardOutput(int code);

// Reads and checks a project file the way the editor's open does; prints why on failure.
bool readProject(const std::string& path, KeyTable& table, project::Decoded& decoded);

int loadCommand(int argc, char** argv);
int dumpCommand(int argc, char** argv);
int buildCommand(int argc, char** argv);
int sheetCommand(int argc, char** argv);
int sendCommand(int argc, char** argv);
int answerCommand(int argc, char** argv);
int portsCommand(int argc, char** argv);

}  // namespace kpx::cli
