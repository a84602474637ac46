// `diff` and `check`: read the project files the way every command does and print the report.
#include "inspect_commands.h"

#include <cstdio>

#include "commands.h"
#include "inspect_report.h"

namespace kpx::cli {

int diffCommand(const std::string& a, const std::string& b, bool json) {
  KeyTable tableA, tableB;
  project::Decoded fileA, fileB;
  if (!readProject(a, tableA, fileA) || !readProject(b, tableB, fileB)) return kBadFile;
  const std::vector<diff::Change> changes = diff::diffProjects({tableA, fileA}, {tableB, fileB});
  const std::string report = json ? diffReportJson(a, b, changes) : diffReportText(changes);
  std::fputs(report.c_str(), stdout);
  return changes.empty() ? kSuccess : kNoMatch;  // 1: the files differ
}

int checkCommand(const std::string& path, bool json) {
  KeyTable table;
  project::Decoded file;
  if (!readProject(path, table, file)) return kBadFile;
  const std::vector<check::Finding> findings = check::checkProject(table);
  const std::string report = json ? checkReportJson(path, findings) : checkReportText(findings);
  std::fputs(report.c_str(), stdout);
  return findings.empty() ? kSuccess : kNoMatch;  // 1: findings
}

}  // namespace kpx::cli
