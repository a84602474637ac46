// The command lines of r7b52k-cli and r7b52k-sim on CLI11: help pages laid out for people and
// for help2man, usage errors as two lines, and the number and word checks they share.
#pragma once

#include <CLI/CLI.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kpx::cli {

inline constexpr int kUsageExitCode = 2;

// What a help page says besides the options: the usage line after the command's path, the
// explanation under it, and what follows the options (a command list, the exit codes).
struct HelpPage {
  std::string synopsis;
  std::string description;
  std::string trailer;
};

// "Usage: r7b52k-cli send FILE.kpx ...", the explanation, "Options:" with one option a line in the
// form "  -o, --output FILE  text" (continuation lines indented under the text), then the trailer.
// Positionals are named in the usage line and explained in the description.
class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter();
  void setPage(const CLI::App* app, HelpPage page);
  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
  // "-o, --output FILE"
  static std::string optionNames(const CLI::Option& option);

 private:
  std::map<const CLI::App*, HelpPage> pages_;
};

// The two lines of a usage error, each ending in a newline:
//   r7b52k-cli send: --entry must be 1..63, not 64
//   Try 'r7b52k-cli send --help'.
// `commandPath` is the program's name, followed by the command's when one was given.
std::string usageErrorText(const std::string& commandPath, const std::string& message);

// CLI11's parse errors in the program's own words ("--entry needs a value", "unknown option
// --x", "unexpected argument b.kpx"); `commandGiven` tells an unknown command from an extra
// argument.
std::string usageMessage(const CLI::Error& error, bool commandGiven);

// An integer in lo..hi written in decimal digits: "must be 1..63, not 64" otherwise. The
// failure message puts the option's name in front.
CLI::Validator numberIn(long lo, long hi);
// One of `words`: "must be a4 or letter, not a5" otherwise.
CLI::Validator oneOf(std::vector<std::string> words);

// A frame format as "8N1", "7E2" or "8O1": data bits 5..8, parity N, O or E (codes 0, 1, 2), stop
// bits 1 or 2 (codes 0 and 2, as the serial layer counts them). Nothing for any other text.
struct FrameFormat {
  unsigned char dataBits = 8;
  unsigned char parity = 0;
  unsigned char stopBits = 0;
};
std::optional<FrameFormat> parseFrameFormat(const std::string& text);
// The check of an option that takes a frame format: "must be like 8N1, 7E2 or 8O1, not X".
CLI::Validator frameFormatCheck();

// --lang en|zh_TW, checked with oneOf and explained by `help`: the language is read from the raw
// arguments before the parser exists, so the value put in `value` is not used further.
CLI::Option* addLanguageOption(CLI::App& app, std::string& value, const std::string& help);

// The command line with `help` in the command's place read as --help: "prog help CMD ARGS" becomes
// "prog CMD --help ARGS" and "prog help" "prog --help"; "prog help WORD" with a WORD that is not one
// of `commands` becomes "prog WORD", an unknown command. Any other command line is returned as it is.
std::vector<std::string> helpCommandArguments(int argc, char** argv, const std::vector<std::string>& commands);

// Parses the command line into `app` (whose failure message it sets). Nothing when the program
// goes on; otherwise the exit code after printing the help or the version on standard output (0)
// or a usage error on standard error (2); --version with any other argument is a usage error.
std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv);

}  // namespace kpx::cli
