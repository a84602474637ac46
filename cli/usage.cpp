// Help pages, usage errors and value checks for the programs' command lines on CLI11.
#include "usage.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <regex>
#include <sstream>
#include <utility>

namespace kpx::cli {

namespace {

// Wide enough for "-o, --output FILE.kpx" and the simulator's longest option with its value.
constexpr std::size_t kOptionColumn = 26;

// Signs, spaces and the empty string all fail, so "-5" and "+5" are not numbers here.
bool allDigits(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Splits at whitespace; runs of blanks yield no empty words.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The arguments of a run besides -V/--version and --lang with its value, in their order.
std::vector<std::string> argumentsBesideVersion(int argc, char** argv) {
  std::vector<std::string> extra;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string a = argv[i];
    if (a == "-V" || a == "--version" || a.rfind("--lang=", 0) == 0) continue;
    if (a == "--lang") {
      ++i;
      continue;
    }
    extra.push_back(a);
  }
  return extra;
}

}  // namespace

std::vector<std::string> helpCommandArguments(int argc, char** argv, const std::vector<std::string>& commands) {
  std::vector<std::string> args(argv, argv + argc);
  // The first word that is neither an option nor --lang's value is where a command stands.
  std::size_t i = 1;
  while (i < args.size() && args[i].size() > 1 && args[i][0] == '-' && args[i] != "--") i += args[i] == "--lang" ? 2 : 1;
  if (i >= args.size() || args[i] != "help") return args;
  args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
  // A word that names no command stays, for the parser to call it an unknown command.
  if (i < args.size() && std::find(commands.begin(), commands.end(), args[i]) == commands.end()) return args;
  // "help CMD ..." is "CMD --help ..."; "help" alone is the program's --help.
  args.insert(args.begin() + static_cast<std::ptrdiff_t>(i < args.size() ? i + 1 : i), "--help");
  return args;
}

HelpFormatter::HelpFormatter() { column_width(kOptionColumn); }

// Pages are keyed by the address of the app, so this must be the same object CLI11 later passes to
// make_help. A second call replaces the page.
void HelpFormatter::setPage(const CLI::App* app, HelpPage page) { pages_[app] = std::move(page); }

// Short names come first, then long ones, then the value's text: "-o,--output" with "FILE.pdf"
// gives "-o, --output FILE.pdf".
std::string HelpFormatter::optionNames(const CLI::Option& option) {
  std::string names;
  for (const std::string& s : option.get_snames()) names += (names.empty() ? "-" : ", -") + s;
  for (const std::string& l : option.get_lnames()) names += (names.empty() ? "--" : ", --") + l;
  if (!option.get_option_text().empty()) names += " " + option.get_option_text();
  return names;
}

// An app without a page still gets its usage line and option list, through the empty kNoPage.
std::string HelpFormatter::make_help(const CLI::App* app, std::string name, CLI::AppFormatMode) const {
  static const HelpPage kNoPage;
  const auto found = pages_.find(app);
  const HelpPage& page = found == pages_.end() ? kNoPage : found->second;
  std::ostringstream out;
  out << "Usage: " << name << (page.synopsis.empty() ? "" : " ") << page.synopsis << "\n";
  if (!page.description.empty()) out << page.description << (page.description.back() == '\n' ? "" : "\n");
  // Positionals and options with an empty group (CLI11's way to hide one) are left out, so a
  // positional such as FILE.kpx shows only if the page's synopsis names it.
  const std::vector<const CLI::Option*> options =
      app->get_options([](const CLI::Option* o) { return o->nonpositional() && !o->get_group().empty(); });
  if (!options.empty()) {
    out << "\nOptions:\n";
    for (const CLI::Option* option : options)
      CLI::detail::format_help(out, optionNames(*option), option->get_description(), get_column_width());
  }
  if (!page.trailer.empty()) out << "\n" << page.trailer << (page.trailer.back() == '\n' ? "" : "\n");
  return out.str();
}

std::string usageErrorText(const std::string& commandPath, const std::string& message) {
  return commandPath + ": " + message + "\nTry '" + commandPath + " --help'.\n";
}

// Rewords CLI11's errors by their class and then by the wording of what(). The patterns depend on
// CLI11's message texts; a text that fits none of them is returned unchanged.
std::string usageMessage(const CLI::Error& error, bool commandGiven) {
  const std::string what = error.what();
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
    // "--entry: must be 1..63, not 64" -> "--entry must be 1..63, not 64"
    const auto colon = what.find(": ");
    // Cuts at the first ": " only, so a later one inside the user's value survives.
    return colon == std::string::npos ? what : what.substr(0, colon) + " " + what.substr(colon + 2);
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
    // Only a flag given a value gets this far: the values are checked as text before.
    static const std::regex flagValue("^Could not convert: (\\S+) = .*$");
    std::smatch m;
    if (std::regex_match(what, m, flagValue)) return m[1].str() + " takes no value";
    return what;
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    if (what.rfind("A subcommand", 0) == 0) return "a command is required";
    return what;
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    // For example "--port: 1 required TEXT missing" becomes "--port needs a value".
    static const std::regex missing("^(\\S+): [0-9]+ required .* missing$");
    std::smatch m;
    if (std::regex_match(what, m, missing)) return m[1].str() + " needs a value";
    static const std::regex twice("^(\\S+): At Most 1 required but received [0-9]+$");
    if (std::regex_match(what, m, twice)) return m[1].str() + " may be given only once";
    return what;
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const auto colon = what.find(": ");
    std::vector<std::string> extra = words(colon == std::string::npos ? what : what.substr(colon + 2));
    if (extra.empty()) return what;
    // CLI11 lists them last first.
    std::reverse(extra.begin(), extra.end());
    // An unknown option wins over stray words, even ones before it, since it often explains them.
    // A lone "-" counts as a word.
    for (const std::string& e : extra)
      if (e.size() > 1 && e[0] == '-') return "unknown option " + e;
    if (!commandGiven) return "unknown command " + extra.front();
    std::string list;
    for (const std::string& e : extra) list += (list.empty() ? "" : " ") + e;
    return (extra.size() > 1 ? "unexpected arguments " : "unexpected argument ") + list;
  }
  return what;
}

// The check returns an empty string to accept and the complaint to refuse, as CLI11 expects. With
// 1..63, "64" gives "must be 1..63, not 64", while "007" passes as 7.
CLI::Validator numberIn(long lo, long hi) {
  const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        // At most 18 digits: the value fits a long long before the range is looked at.
        if (allDigits(text) && text.size() <= 18) {
          const long long value = std::stoll(text);
          if (value >= lo && value <= hi) return {};
        }
        return "must be " + range + ", not " + (text.empty() ? "empty" : text);
      },
      range);
}

std::optional<FrameFormat> parseFrameFormat(const std::string& text) {
  if (text.size() != 3 || text[0] < '5' || text[0] > '8') return std::nullopt;
  FrameFormat format;
  format.dataBits = static_cast<unsigned char>(text[0] - '0');
  switch (text[1]) {
    case 'N': format.parity = 0; break;
    case 'O': format.parity = 1; break;
    case 'E': format.parity = 2; break;
    default: return std::nullopt;
  }
  if (text[2] != '1' && text[2] != '2') return std::nullopt;
  format.stopBits = text[2] == '2' ? 2 : 0;
  return format;
}

CLI::Validator frameFormatCheck() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return parseFrameFormat(text) ? std::string()
                                      : "must be like 8N1, 7E2 or 8O1, not " + (text.empty() ? std::string("empty") : text);
      },
      "like 8N1, 7E2 or 8O1");
}

// Matches exactly, case included. The list reads "a4 or letter" for two words and "a, b or c" for
// three.
CLI::Validator oneOf(std::vector<std::string> allowed) {
  std::string list;
  for (std::size_t i = 0; i < allowed.size(); ++i)
    list += (i == 0 ? "" : i + 1 == allowed.size() ? " or " : ", ") + allowed[i];
  return CLI::Validator(
      [allowed, list](std::string& text) -> std::string {
        for (const std::string& w : allowed)
          if (text == w) return {};
        return "must be " + list + ", not " + (text.empty() ? "empty" : text);
      },
      list);
}

CLI::Option* addLanguageOption(CLI::App& app, std::string& value, const std::string& help) {
  return app.add_option("--lang", value, help)->option_text("en|zh_TW")->check(oneOf({"en", "zh_TW"}));
}

std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv) {
  app.failure_message([](const CLI::App* top, const CLI::Error& error) {
    std::string path = top->get_name();
    const std::vector<CLI::App*> commands = top->get_subcommands();
    if (!commands.empty()) path += " " + commands.back()->get_name();
    // Requirements are checked before the arguments left over: an unknown option or command
    // explains a missing argument better than the other way round ("-x.kpx" before "--").
    const std::vector<std::string> left = top->remaining(true);
    // A program without commands takes a word left over as an extra argument, not a command.
    const bool commandGiven =
        !commands.empty() || top->get_subcommands([](const CLI::App*) { return true; }).empty();
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr && !left.empty())
      return usageErrorText(path, usageMessage(CLI::ExtrasError(left), commandGiven));
    return usageErrorText(path, usageMessage(error, commandGiven));
  });
  try {
    app.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::CallForVersion& version) {
    // The version is all a run with --version does: anything else given with it is a mistake.
    const std::vector<std::string> extra = argumentsBesideVersion(argc, argv);
    if (!extra.empty()) {
      std::string list;
      for (const std::string& e : extra) list += (list.empty() ? "" : " ") + e;
      std::fputs(usageErrorText(app.get_name(), std::string(extra.size() > 1 ? "unexpected arguments " : "unexpected argument ") +
                                                    list + " with --version")
                     .c_str(),
                 stderr);
      return kUsageExitCode;
    }
    std::printf("%s\n", version.what());
    return 0;
  } catch (const CLI::ParseError& error) {
    std::fflush(stdout);
    app.exit(error, std::cout, std::cerr);
    return kUsageExitCode;
  }
}

}  // namespace kpx::cli
