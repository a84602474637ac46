// r7b52k-cli: the project and the keypad without the editor window: load, dump and build, the
// commissioning sheet, and the keypad's exchanges on the line (send, answer, monitor).
#include <QCoreApplication>

#include <algorithm>
#include <clocale>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "i18n/language.h"
#include "language_choice.h"
#include "text/ui_text.h"
#include "print/content_fingerprint.h"
#include "usage.h"
#include "interrupts.h"
#include "document/cell_rules.h"
#include "document/identity.h"
#include "document/key_table.h"
#include "document/output_file.h"
#include "document/project_file.h"
#include "multi_load.h"
#include "ports.h"
#include "project_json.h"
#include "text/json_text.h"

namespace kpx::cli {

const char* const kExitCodesHelp = QT_TRANSLATE_NOOP(
    "Cli",
    "Exit codes:\n"
    "  0    success (load: every keypad took all 64 records; send: every send matched RX1 or RX2,\n"
    "       or went out when the entry expects no reply; check: no errors)\n"
    "  1    send: not every send matched, replies came; diff: the files differ; check: errors\n"
    "       (a strict check: also warnings)\n"
    "  2    usage error\n"
    "  3    unreadable file, or a project file of another model or version\n"
    "  4    the port cannot be opened (load, send, answer, monitor: or the line went away)\n"
    "  5    no answer (load: from the device; send: no reply at all)\n"
    "  6    load: wrong device identity\n"
    "  7    load: a record refused twice\n"
    "  8    build: the JSON does not describe a project\n"
    "  9    build, sheet: the output file cannot be written; monitor: the log file cannot be written\n"
    "  10   send: the entry is not in use or has no TX bytes\n"
    "  11   standard output could not be written (a closed pipe, a full disk); the command's own\n"
    "       failure code, when it failed, comes first\n"
    "  130  load, send, answer, monitor: stopped by Ctrl+C (SIGINT); 143 by SIGTERM, 129 by SIGHUP\n"
    "       (128 + the signal's number), after the frame on the line went out whole; the port's\n"
    "       settings restored\n");

namespace {
// Why the first write of standard output failed; 0 while none did or none was looked at.
int gStandardOutputError = 0;
}  // namespace

void writeStandardOutput(std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() && gStandardOutputError == 0)
    gStandardOutputError = errno;
}

bool flushStandardOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0 && gStandardOutputError == 0) gStandardOutputError = errno;
  return std::ferror(stdout) == 0;
}

int finishStandardOutput(int code) {
  bool failed = std::ferror(stdout) != 0;
  errno = 0;
  failed = std::fflush(stdout) != 0 || failed;
  // A failed write drops what it could not write: with nothing left to flush, the reason is the
  // one that write gave.
  int reason = errno != 0 ? errno : gStandardOutputError;
  // The close reports what only the last write or the device can tell (a full disk, a lost pipe).
  if (std::fclose(stdout) != 0 && !failed) {
    failed = true;
    reason = errno;
  }
  if (!failed) return code;
  const std::string text =
      reason != 0 ? text::arg(translate("Cli", "r7b52k-cli: standard output could not be written: %1"),
                              {std::strerror(reason)})
                  : translate("Cli", "r7b52k-cli: standard output could not be written");
  std::fprintf(stderr, "%s\n", text.c_str());
  return code == kSuccess ? kOutputFailed : code;
}

namespace {

// A file whose first byte (after spaces and a UTF-8 byte order mark) opens a JSON object or array.
bool looksLikeJson(const std::vector<std::uint8_t>& bytes) {
  std::size_t i = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r')) ++i;
  return i < bytes.size() && (bytes[i] == '{' || bytes[i] == '[');
}

void say(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

}  // namespace

bool readProject(const std::string& path, kpx::KeyTable& table, kpx::project::Decoded& decoded,
                 std::uint64_t* fileSize) {
  std::vector<std::uint8_t> bytes;
  const std::string shown = serial::printableText(path);
  const kpx::project::HeadRead read = kpx::project::readFileHeadWithReason(path, bytes);
  if (read.status != kpx::project::ReadStatus::Ok) {
    const std::string reason = read.notRegular ? translate("Cli", "not a regular file")
                               : read.error != 0 ? std::string(std::strerror(read.error))
                                                 : std::string();
    say(reason.empty() ? text::arg(translate("Cli", "%1: cannot be read"), {shown})
                       : text::arg(translate("Cli", "%1: cannot be read: %2"), {shown, reason}));
    return false;
  }
  if (fileSize != nullptr) *fileSize = read.size;
  decoded = kpx::project::decode(bytes, table);
  // A JSON document of any length given where a project belongs (but a project that the editor
  // takes is one, whatever its first byte).
  const bool taken = bytes.size() == kpx::project::kFileSize && kpx::project::accepted(decoded, kpx::buildModelTag());
  if (!taken && read.size != kpx::project::kFileSize && looksLikeJson(bytes)) {
    say(text::arg(translate("Cli", "%1: is a JSON document, use build to make the project file"), {shown}));
    return false;
  }
  // The bytes read, not the size the system gives: a file under /proc says 0 and has more.
  if (bytes.size() < kpx::project::kFileSize) {
    const int size = static_cast<int>(bytes.size());
    say(text::arg(text::translate("Cli", "%1: is %n bytes, a project file is %2", nullptr, size),
                  {shown, std::to_string(kpx::project::kFileSize)}));
    return false;
  }
  if (!taken) {
    say(text::arg(translate("Cli", "%1: 版本錯誤，請檢查檔案版本。（不是此型號的專案檔案）"), {shown}));
    return false;
  }
  // Taken as the editor takes it: the first 13732 bytes; the rest is never read, and said.
  if (read.size > kpx::project::kFileSize) {
    const int extra = static_cast<int>(std::min<std::uint64_t>(read.size - kpx::project::kFileSize, 2147483647u));
    say(text::arg(text::translate("Cli", "%1: warning: %n bytes after the project's %2 are not read", nullptr, extra),
                  {shown, std::to_string(kpx::project::kFileSize)}));
  }
  return true;
}

namespace {

constexpr const char* kLoadHelp = QT_TRANSLATE_NOOP(
    "Cli",
    "Loads the project into the keypad on each PORT (19200 baud, 8 data bits, no parity, one stop\n"
    "bit), as the editor's \"載入\" does, all ports at once. Each port's outcome is printed with its\n"
    "keyword (success, wrong-identity, refused, no-answer, device-gone, port-error, interrupted), on\n"
    "success with the project file's fingerprint (the first 12 hex digits of its SHA-256); with\n"
    "several ports each line names its port and a table of the outcomes follows. A line that goes\n"
    "away during the load (device-gone) ends it at once with code 4, naming the last record the\n"
    "keypad acknowledged. The record counter goes to standard error, only when that is a terminal.\n"
    "The exit code is 0 only when every keypad took all 64 records, otherwise the first failing\n"
    "port's code.\n"
    "Ctrl+C, SIGTERM or SIGHUP stop it after the frame on the line; it says after which record it\n"
    "stopped, restores the port's settings and exits with 128 + the signal's number.\n");
constexpr const char* kPortsHelp = QT_TRANSLATE_NOOP(
    "Cli",
    "Lists the serial ports of this machine: device, stable name under /dev/serial/by-id, vendor,\n"
    "model, serial number and driver.\n");
constexpr const char* kDumpHelp = QT_TRANSLATE_NOOP(
    "Cli",
    "Prints the whole project as JSON on standard output: the entries in use with their fields, the\n"
    "other records as bytes, the device and transfer settings. `build` turns it back into the file.\n");

}  // namespace

void defineLoadCommand(CLI::App& command, Action& run) {
  struct Options {
    std::string file;
    std::vector<std::string> ports;
    OutputMode mode;
  };
  auto o = std::make_shared<Options>();
  command.description(translate("Cli", kLoadHelp));
  command.add_option("FILE.kpx", o->file)->required();
  command
      .add_option("--port", o->ports,
                  translate("Cli",
                            "a device path (/dev/ttyUSB0), a name under /dev/serial/by-id,\n"
                  "or COM1..COM8; once per keypad; naming one device twice is a\n"
                  "usage error"))
      ->option_text("PORT")
      ->required()
      ->check(portNameCheck())
      ->allow_extra_args(false);
  command.add_flag("--json", o->mode.json,
                   translate("Cli",
                             "print only a JSON array on standard output, one object per\n"
                   "port in the order given: format, format_version, port,\n"
                   "device, outcome, records, seconds, exit_code, fingerprint\n"
                   "(of a success, else null)"));
  command.add_flag("-q,--quiet", o->mode.quiet, translate("Cli", "no progress, only the outcomes"));
  run = [o] {
    kpx::KeyTable table;
    kpx::project::Decoded decoded;
    if (!readProject(o->file, table, decoded)) return static_cast<int>(kBadFile);
    // From here a signal stops the load after the frame on the line, and the port is restored.
    installInterruptHandlers();
    return loadPorts(table, decoded, o->ports, {o->mode, kpx::print::fileFingerprint(o->file)});
  };
}

void definePortsCommand(CLI::App& command, Action& run) {
  auto json = std::make_shared<bool>(false);
  command.description(translate("Cli", kPortsHelp));
  command.add_flag("--json", *json, translate("Cli", "a JSON array instead of the table, one object per port:\n"
                   "format, format_version, device, name, stable_name, vendor,\n"
                   "model, serial, driver (null where not known), label"));
  run = [json] { return listPorts(*json); };
}

void defineDumpCommand(CLI::App& command, Action& run) {
  auto file = std::make_shared<std::string>();
  command.description(translate("Cli", kDumpHelp));
  command.add_option("FILE.kpx", *file)->required();
  run = [file] {
    kpx::KeyTable table;
    kpx::project::Decoded decoded;
    if (!readProject(*file, table, decoded)) return static_cast<int>(kBadFile);
    kpx::cli::writeStandardOutput(kpx::cli::projectJson(table, decoded));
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
     QT_TRANSLATE_NOOP("Cli", "load the project into one or several keypads"), kpx::cli::defineLoadCommand},
    {"dump", "FILE.kpx", "FILE.kpx", QT_TRANSLATE_NOOP("Cli", "print the project as JSON"), kpx::cli::defineDumpCommand},
    {"build", "FILE.json -o|--output FILE.kpx", "FILE.json -o FILE.kpx",
     QT_TRANSLATE_NOOP("Cli", "make the project file from its JSON"),
     kpx::cli::defineBuildCommand},
    {"sheet", "FILE.kpx -o|--output FILE.pdf [--page a4|letter]", "FILE.kpx -o FILE.pdf",
     QT_TRANSLATE_NOOP("Cli", "write the commissioning sheet as PDF"), kpx::cli::defineSheetCommand},
    {"send", "FILE.kpx --entry N --port DEVICE [--repeat K] [--wait MS] [--baud B] [--json] [-q|--quiet]",
     "FILE.kpx --entry N --port DEV", QT_TRANSLATE_NOOP("Cli", "send an entry's TX bytes, check the reply"), kpx::cli::defineSendCommand},
    {"answer", "FILE.kpx --port DEVICE [--baud B] [--json]", "FILE.kpx --port DEV",
     QT_TRANSLATE_NOOP("Cli", "play the equipment side until Ctrl+C"), kpx::cli::defineAnswerCommand},
    {"monitor",
     "--port PORT [--port PORT] [--baud N] [--format 8N1] [--gap MS] [--project FILE.kpx] [--json]\n"
     "                          [--log FILE] [--duration S] [--count N]",
     "--port PORT [--port PORT]", QT_TRANSLATE_NOOP("Cli", "watch the line, one line per block"),
     kpx::cli::defineMonitorCommand},
    {"ports", "[--json]", "[--json]", QT_TRANSLATE_NOOP("Cli", "list the serial ports of this machine"), kpx::cli::definePortsCommand},
    {"diff", "A.kpx B.kpx [--json]", "A.kpx B.kpx", QT_TRANSLATE_NOOP("Cli", "compare two projects field by field"), kpx::cli::defineDiffCommand},
    {"check", "FILE.kpx [--json] [--strict]", "FILE.kpx", QT_TRANSLATE_NOOP("Cli", "find errors and likely slips in a project"), kpx::cli::defineCheckCommand},
};

constexpr const char* kProgramHelp = QT_TRANSLATE_NOOP(
    "Cli",
    "The project and the keypad without the editor window: load, dump and build the project file,\n"
    "write its commissioning sheet, the keypad's exchanges on the line (send, answer), the line\n"
    "watched block by block (monitor), the serial ports of this machine (ports), and two projects\n"
    "compared (diff) or one checked (check).\n"
    "'r7b52k-cli COMMAND --help' or 'r7b52k-cli help COMMAND' tells a command's arguments and\n"
    "options.\n");

std::string commandList() {
  std::string list = kpx::cli::translate("Cli", "Commands:") + "\n";
  for (const Command& c : kCommands) {
    std::string form = std::string("  ") + c.name + " " + c.shortForm;
    form.resize(std::max<std::size_t>(form.size() + 2, 38), ' ');
    list += form + kpx::cli::translate("Cli", c.summary) + "\n";
  }
  return list;
}

// The language of the texts for people: chosen with --lang only (the locale never changes it).
kpx::i18n::Language gLanguage = kpx::i18n::Language::TraditionalChinese;
// The application that carries the translation until `sheet` needs a Gui application instead.
std::unique_ptr<QCoreApplication> gTextApplication;

// Reads --lang before the parser exists, so that the help it prints is in that language. A value
// that names no language leaves the designed texts; the parser then calls it a usage error.
void chooseLanguage(int argc, char** argv) {
  gLanguage = kpx::i18n::languageFromCode(kpx::i18n::languageArgument(argc, argv))
                  .value_or(kpx::i18n::Language::TraditionalChinese);
  if (gLanguage == kpx::i18n::Language::TraditionalChinese) return;
  // The translation lives on an application; Qt Core alone needs no display. Only the program's
  // name goes in: the command line is the parser's.
  static int appArgc = 1;
  static char name[] = "r7b52k-cli";
  static char* appArgv[] = {name, nullptr};
  gTextApplication = std::make_unique<QCoreApplication>(appArgc, appArgv);
  // The application takes the locale from the environment; numbers, messages and every other
  // output stay as in a run without --lang.
  std::setlocale(LC_ALL, "C");
  kpx::i18n::installTranslations(*gTextApplication, gLanguage);
}

int run(int argc, char** argv) {
  chooseLanguage(argc, argv);
  CLI::App app("", "r7b52k-cli");
  auto formatter = std::make_shared<kpx::cli::HelpFormatter>();
  // Set before the commands are added: each command takes the program's formatter and help flag.
  app.formatter(formatter);
  app.set_help_flag("-h,--help", kpx::cli::translate("Cli", "show this help and exit"));
  app.set_version_flag("-V,--version", std::string("r7b52k-cli ") + KPX_VERSION,
                       kpx::cli::translate("Cli", "show the version and exit"));
  // Read above, before the parser; here it is checked and shown in the help.
  std::string language;
  const std::string languageHelp =
      kpx::cli::translate("Cli",
                          "the language of the texts for people: en (English) or\n"
                          "zh_TW (the designed texts, the default); dump and --json\n"
                          "print the same in both");
  kpx::cli::addLanguageOption(app, language, languageHelp);
  app.require_subcommand(1);
  const std::string exitCodes = kpx::cli::translate("Cli", kpx::cli::kExitCodesHelp);
  formatter->setPage(&app, {"[-h|--help] [-V|--version] COMMAND ...",
                            kpx::cli::translate("Cli", kProgramHelp), commandList() + "\n" + exitCodes});
  std::vector<std::pair<const CLI::App*, kpx::cli::Action>> actions;
  for (const Command& c : kCommands) {
    CLI::App* command = app.add_subcommand(c.name, kpx::cli::translate("Cli", c.summary));
    kpx::cli::Action action;
    c.define(*command, action);
    kpx::cli::addLanguageOption(*command, language, languageHelp);
    formatter->setPage(command, {c.synopsis, command->get_description(), exitCodes});
    actions.emplace_back(command, std::move(action));
  }
  // "help CMD" asks for CMD's help page.
  std::vector<std::string> names;
  for (const Command& c : kCommands) names.emplace_back(c.name);
  std::vector<std::string> arguments = kpx::cli::helpCommandArguments(argc, argv, names);
  std::vector<char*> words;
  for (std::string& a : arguments) words.push_back(a.data());
  words.push_back(nullptr);
  if (const std::optional<int> ended =
          kpx::cli::parseCommandLine(app, static_cast<int>(arguments.size()), words.data()))
    return *ended;
  const CLI::App* chosen = app.get_subcommands().front();
  for (const auto& [command, action] : actions)
    if (command == chosen) return action();
  return kpx::cli::kUsage;
}

}  // namespace

namespace kpx::cli {

i18n::Language chosenLanguage() { return gLanguage; }

void releaseTextApplication() { gTextApplication.reset(); }

}  // namespace kpx::cli

int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard descriptor must not become the port.
  if (!kpx::cli::reserveStandardDescriptors()) return kpx::cli::kOutputFailed;
  kpx::cli::ignoreBrokenPipe();
  // A file-size limit makes a write fail with its reason (exit 9 or 11) instead of killing us.
  kpx::output::ignoreFileSizeSignal();
  const int code = kpx::cli::finishStandardOutput(run(argc, argv));
  // Before the exit handlers: Qt's own state goes with them.
  kpx::cli::releaseTextApplication();
  return code;
}
