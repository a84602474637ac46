// r7b52k-cli build: the project file from its JSON form, written only when the whole JSON is good.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include "cli_text.h"
#include "document/output_file.h"
#include "commands.h"
#include "project_build.h"
#include "text/json_text.h"
#include "text/ui_text.h"
#include "usage.h"

namespace kpx::cli {
namespace {

// QT_TRANSLATE_NOOP only marks the text for translation and leaves the plain literal;
// defineBuildCommand looks it up at run time, so the context named there has to stay "Cli" as
// well.
constexpr const char* kBuildHelp = QT_TRANSLATE_NOOP(
    "Cli",
    "Makes the project file that FILE.json describes (\"-\" reads standard input); the JSON is the form\n"
    "`dump` prints, so `dump` then `build` gives the file back byte for byte. A bad value is reported\n"
    "with its JSON path (e.g. entries[2].send_mode) and nothing is written.\n");

// The whole of a JSON file; on failure the system's reason ("No such file or directory", "Is a
// directory").
bool readWholeFile(const std::string& path, std::string& content, std::string& reason) {
  // On Linux a directory opens for reading without complaint and only the first fread fails, so a
  // good open does not yet prove that the path can be read.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  char chunk[65536];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, n);
  // fread returns 0 both at the end of the file and on an error; ferror tells the two apart. After
  // an error content still holds the part that was read.
  const bool failed = std::ferror(file) != 0;
  // Taken before fclose, which may change errno itself.
  if (failed) reason = std::strerror(errno);
  std::fclose(file);
  return !failed;
}

struct BuildOptions {
  std::string input;
  std::string output;
};

// Reads, converts, then writes. The output path is first touched after buildProject has accepted
// the whole JSON, so an unreadable input (exit 3) or a bad value (exit 8) leaves an existing
// project file as it was.
int build(const BuildOptions& o) {
  const std::string& output = o.output;
  const std::string& input = o.input;
  std::string json;
  if (input == "-") {
    json.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::string reason;
    if (!readWholeFile(input, json, reason)) {
      std::fprintf(stderr, "%s\n",
                   text::arg(translate("Cli", "%1: cannot be read: %2"), {serial::printableText(input), reason}).c_str());
      return kBadFile;
    }
  }
  std::string error;
  const auto bytes = buildProject(json, error);
  if (!bytes) {
    const std::string source = input == "-" ? translate("Cli", "standard input") : input;
    std::fprintf(stderr, "%s\n", text::arg(translate("Cli", "%1: %2\nNothing was written."), {source, error}).c_str());
    return kBadJson;
  }
  if (output == "-") {
    // A write error shows, with its reason, when standard output is closed at the end (exit code 11).
    writeStandardOutput(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return kSuccess;
  }
  if (!output::writeWholeFile(output, *bytes, error)) {
    std::fprintf(stderr, "%s\n", text::arg(translate("Cli", "%1: cannot be written: %2"), {serial::printableText(output), error}).c_str());
    return kWriteFailed;
  }
  return kSuccess;
}

}  // namespace

void defineBuildCommand(CLI::App& command, Action& run) {
  // The parser fills these strings after this function has returned and the action reads them
  // later still. The options refer to the strings inside this object, and the pointer copied into
  // run keeps it alive.
  auto o = std::make_shared<BuildOptions>();
  command.description(translate("Cli", kBuildHelp));
  command.add_option("FILE.json", o->input)->required();
  command
      .add_option("-o,--output", o->output,
                  translate("Cli", "the project file to write (replaced only when the build succeeds);\n"
                                   "\"-\" writes it to standard output"))
      ->option_text("FILE.kpx")
      ->required();
  run = [o] { return build(*o); };
}

}  // namespace kpx::cli
