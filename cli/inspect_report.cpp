// What `diff` and `check` print.
#include "inspect_report.h"

#include "cli_text.h"
#include "text/ui_text.h"

#include <algorithm>
#include <cstdio>

#include "text/json_text.h"

namespace kpx::cli {

namespace {

using serial::jsonFormatFields;
using serial::jsonString;
using serial::printableText;

// Records count from 0 and people count entries from 1, so index 5 is written as 6. No index
// becomes a bare null, without quotes, which keeps the field a number or null.
std::string entryJson(const std::optional<std::size_t>& index) {
  return index ? std::to_string(*index + 1) : std::string("null");
}

}  // namespace

std::string diffReportText(const std::vector<diff::Change>& changes) {
  std::string out;
  // The line is made printable before its newline is added, so a control character inside a name
  // cannot split one change over two lines, while the real line end stays.
  for (const diff::Change& c : changes) out += printableText(diff::changeLine(c)) + "\n";
  return out;
}

// The JSON is put together by hand. jsonString supplies the quotes around its value, so none are
// written next to it; the section keyword gets literal quotes and no escaping, and must therefore
// stay a plain word.
std::string diffReportJson(const std::string& a, const std::string& b, const std::vector<diff::Change>& changes) {
  std::string out(1, '{');  // appended, not "literal" + string&&, which GCC 12 warns about
  out += jsonFormatFields(kDiffFormatName, kDiffFormatVersion);
  out += ", \"a\": " + jsonString(a) + ", \"b\": " + jsonString(b) + ", \"equal\": " +
         (changes.empty() ? "true" : "false") + ", \"changes\": [";
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const diff::Change& c = changes[i];
    // The comma goes before every object but the first, so none trails the last one. The entry
    // number is given only for changes in the Entry section; for other sections it is null
    // whatever c.entry holds.
    out += std::string(i ? "," : "") + "\n  {\"section\": \"" + diff::sectionKeyword(c.section) +
           "\", \"entry\": " + entryJson(c.section == diff::Section::Entry ? c.entry : std::nullopt) +
           ", \"field\": " + jsonString(c.field) + ", \"label\": " + jsonString(c.label) +
           ", \"before\": " + jsonString(c.before) + ", \"after\": " + jsonString(c.after) +
           ", \"text\": " + jsonString(diff::changeLine(c)) + "}";
  }
  // An empty list closes on the same line as "changes": []; otherwise the bracket gets a line of
  // its own after the last object.
  return out + (changes.empty() ? "]}\n" : "\n]}\n");
}

std::string checkReportText(const std::vector<check::Finding>& findings) {
  std::string out;
  for (const check::Finding& f : findings)
    out += check::severityText(f.severity) + " (" + check::severityKeyword(f.severity) + ", " + f.rule +
           ") " + printableText(f.message) + "\n";
  const auto errors = std::count_if(findings.begin(), findings.end(),
                                    [](const check::Finding& f) { return f.severity == check::Severity::Error; });
  // Whatever is not an Error counts as a warning: 5 findings with 2 errors give 3 warnings. A
  // further severity would be counted here too. The cast keeps the subtraction signed.
  const auto warnings = static_cast<long>(findings.size()) - errors;
  if (findings.empty())
    out += translate("CliInspect", "沒有發現問題") + "\n";
  else
    out += text::arg(translate("CliInspect", "%1 個錯誤，%2 個警告"), {std::to_string(errors), std::to_string(warnings)}) +
           "\n";
  return out;
}

// The counts stand ahead of the findings in the document, so they are computed before the loop, by
// the same rule as in checkReportText.
std::string checkReportJson(const std::string& path, const std::vector<check::Finding>& findings) {
  const auto errors = std::count_if(findings.begin(), findings.end(),
                                    [](const check::Finding& f) { return f.severity == check::Severity::Error; });
  std::string out(1, '{');  // appended, not "literal" + string&&, which GCC 12 warns about
  out += jsonFormatFields(kCheckFormatName, kCheckFormatVersion);
  out += ", \"file\": " + jsonString(path) + ", \"errors\": " + std::to_string(errors) + ", \"warnings\": " +
         std::to_string(static_cast<long>(findings.size()) - errors) + ", \"findings\": [";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const check::Finding& f = findings[i];
    // Finding has no section to test, so its own entry decides between a number and null. The
    // message goes through jsonString and not printableText, as JSON has its own escapes.
    out += std::string(i ? "," : "") + "\n  {\"severity\": \"" + check::severityKeyword(f.severity) +
           "\", \"entry\": " + entryJson(f.entry) + ", \"field\": " + jsonString(f.field) +
           ", \"rule\": " + jsonString(f.rule) + ", \"message\": " + jsonString(f.message) + "}";
  }
  return out + (findings.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace kpx::cli
