// `diff` and `check`: read the project files the way every command does and print the report.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "cli_text.h"
#include "commands.h"
#include "inspect_report.h"
#include "text/ui_text.h"
#include "usage.h"

namespace kpx::cli {
namespace {

// The JSON's labels, values, texts and messages are data that scripts compare: they keep the
// designed texts whatever --lang chose, so the core's texts are taken untranslated for it. Nothing
// after the report needs the core's texts in the chosen language.
void designedCoreTexts(bool json) {
  // Without --json the translator stays as it is. With it the translator is removed and not put
  // back, so this has to run after the arguments are settled and before the first text of the
  // report is made.
  if (json) text::setTranslator(nullptr);
}

constexpr const char* kDiffHelp = QT_TRANSLATE_NOOP(
    "Cli",
    "Compares two project files entry by entry and field by field and prints one line per\n"
    "difference, in words (\"按鍵 6: TX 41 → 41 42\", \"按鍵 9: RX1 連結 9 → 10\"): entries put in or\n"
    "out of use, names, TX, RX1, RX2, send mode, relay, serial format, option, read value, links\n"
    "and times; the values 1 ON, OFF, 2 ON; the device settings (ID, lock, LED function and display,\n"
    "LED units, layout); the transfer settings and the file's advanced flag and model tag. Bytes no\n"
    "field covers come last as \"其他位元組\" with their offsets in the record, so that every\n"
    "difference is shown. Control characters in names are shown as \\xNN. Prints nothing when the\n"
    "files are equal. Exit 0 when they are equal, 1 when they differ, as diff(1).\n");

// The exit rule at the end of this text is the one checkFile computes from the severities and
// --strict; a change to either has to be made in both.
constexpr const char* kCheckHelp = QT_TRANSLATE_NOOP(
    "Cli",
    "Checks the project as the keypad will use it and prints one line per finding, then a summary.\n"
    "Each finding is an error or a warning with a stable keyword (its rule) and says which entry,\n"
    "which field and why.\n"
    "Errors: a TX, RX1 or RX2 count against its bytes (empty bytes inside the count, bytes beyond it,\n"
    "bytes without a count, a count above 45 or 15; with option 1 or 2 the first TX string ends\n"
    "before the second one at cell 16 or 32); values no list can show (send mode, relay, serial\n"
    "format, option, device settings); a read value without option 4 or 5; a record index (byte 2)\n"
    "that is not the entry's own; an entry in use with an empty serial format.\n"
    "Warnings: an entry in use with an empty TX (tx-empty); RX1, RX2, schedule and delay links to\n"
    "entries not in use or to no entry; one TX string on two keys or inputs; entries in use that no\n"
    "key of the layout, no input and no link reaches. Values are shown as the window shows them\n"
    "(decimal, the list's text). Link value N is entry N (record index N−1). A file longer than a\n"
    "project is read as the editor reads it, its first 13732 bytes, with a warning (trailing-bytes).\n"
    "Control characters in names are shown as \\xNN. Exit 0 without errors (warnings alone do not\n"
    "fail it, so that `check FILE && load ...` works), 1 with any error, and with --strict also with\n"
    "any warning.\n");

// Both files are read before anything is compared, so standard output gets either the whole report
// or nothing from here.
int diffFiles(const std::string& a, const std::string& b, bool json) {
  KeyTable tableA, tableB;
  project::Decoded fileA, fileB;
  // readProject has already printed the reason, so only the exit code is left to give. The ||
  // stops at the first failure: when A cannot be read, B is not tried and only A is reported.
  if (!readProject(a, tableA, fileA) || !readProject(b, tableB, fileB)) return kBadFile;
  // Has to come before diffProjects, because a Change already carries its label and values as
  // finished text; switching afterwards would leave translated words in the JSON.
  designedCoreTexts(json);
  const std::vector<diff::Change> changes = diff::diffProjects({tableA, fileA}, {tableB, fileB});
  const std::string report = json ? diffReportJson(a, b, changes) : diffReportText(changes);
  writeStandardOutput(report);
  // The exit code follows the list of changes and not the report's text, so it is the same with
  // and without --json.
  return changes.empty() ? kSuccess : kDifferent;
}

// Collects all findings in one list first, since both the report and the exit code are taken from
// it.
int checkFile(const std::string& path, bool json, bool strict) {
  KeyTable table;
  project::Decoded file;
  std::uint64_t fileSize = 0;
  if (!readProject(path, table, file, &fileSize)) return kBadFile;
  designedCoreTexts(json);
  std::vector<check::Finding> findings = check::checkProject(table);
  // checkProject sees only the table and cannot know how long the file was, so the size is judged
  // here. The finding is added before the report is made, so it is printed, counted and, with
  // --strict, able to fail the check like the others.
  if (const auto trailing = check::fileSizeFinding(fileSize, project::kFileSize)) findings.push_back(*trailing);
  const std::string report = json ? checkReportJson(path, findings) : checkReportText(findings);
  writeStandardOutput(report);
  // Errors fail the check; warnings only with --strict, so that `check FILE && load ...` goes on
  // for a project with likely slips that the keypad still runs.
  const bool errors = std::any_of(findings.begin(), findings.end(),
                                  [](const check::Finding& f) { return f.severity == check::Severity::Error; });
  // The || binds tighter than the ?:, so the whole left side is the condition. Two warnings and no
  // error give 0, or 1 with --strict; a single error gives 1 either way.
  return errors || (strict && !findings.empty()) ? kFindings : kSuccess;
}

}  // namespace

void defineDiffCommand(CLI::App& command, Action& run) {
  struct Options {
    std::string a, b;
    bool json = false;
  };
  // Held by a shared pointer because parsing happens after this function returns: the options
  // write into this object, and the action keeps it alive until it runs.
  auto o = std::make_shared<Options>();
  command.description(translate("Cli", kDiffHelp));
  // A name without a leading dash is a positional argument, and these are filled in the order they
  // are added. Swapping the two lines would swap before and after in every reported change.
  command.add_option("A.kpx", o->a)->required();
  command.add_option("B.kpx", o->b)->required();
  command.add_flag("--json", o->json,
                   translate("Cli", "one JSON document: {\"format\", \"format_version\", \"a\", \"b\",\n"
                   "\"equal\", \"changes\": [{\"section\",\n"
                   "\"entry\", \"field\", \"label\", \"before\", \"after\", \"text\"}]};\n"
                   "entry is the entry's number or null"));
  // Captures the pointer and not the values, which are still empty at this point; the paths and
  // the flag are read only when the action is called.
  run = [o] { return diffFiles(o->a, o->b, o->json); };
}

void defineCheckCommand(CLI::App& command, Action& run) {
  struct Options {
    std::string file;
    bool json = false;
    bool strict = false;
  };
  // One object per definition, shared between the parser that fills it and the action below, as in
  // defineDiffCommand.
  auto o = std::make_shared<Options>();
  command.description(translate("Cli", kCheckHelp));
  command.add_option("FILE.kpx", o->file)->required();
  command.add_flag("--json", o->json,
                   translate("Cli", "one JSON document: {\"format\", \"format_version\", \"file\",\n"
                   "\"errors\", \"warnings\",\n"
                   "\"findings\": [{\"severity\", \"entry\", \"field\", \"rule\",\n"
                   "\"message\"}]}; entry is the entry's number, null for the\n"
                   "device settings and the file"));
  command.add_flag("--strict", o->strict, translate("Cli", "warnings fail the check too (exit 1)"));
  // strict goes to checkFile alone and changes nothing but the exit code; the printed report is
  // the same with and without it.
  run = [o] { return checkFile(o->file, o->json, o->strict); };
}

}  // namespace kpx::cli
