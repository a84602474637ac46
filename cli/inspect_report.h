// What `diff` and `check` print: lines of text, or one JSON document.
#pragma once

#include <string>
#include <vector>

#include "document/project_check.h"
#include "document/project_diff.h"

namespace kpx::cli {

inline constexpr const char* kDiffFormatName = "r7b52k-diff";
inline constexpr int kDiffFormatVersion = 1;
inline constexpr const char* kCheckFormatName = "r7b52k-check";
inline constexpr int kCheckFormatVersion = 1;

// One line per change ("按鍵 6: TX 41 → 41 42"), control characters as \xNN; nothing when there is
// none, as diff(1) does.
std::string diffReportText(const std::vector<diff::Change>& changes);
// {"format": "r7b52k-diff", "format_version": 1, "a": A, "b": B, "equal": bool, "changes": [{"section", "entry" (number or null), "field", "label",
// "before", "after", "text"}]}
std::string diffReportJson(const std::string& a, const std::string& b, const std::vector<diff::Change>& changes);

// One line per finding ("錯誤 (error, hole-in-bytes) 按鍵 6「窗簾下降」: ..."), then a summary line.
std::string checkReportText(const std::vector<check::Finding>& findings);
// {"format": "r7b52k-check", "format_version": 1, "file": PATH, "errors": n, "warnings": n, "findings": [{"severity", "entry" (number or null),
// "field", "rule", "message"}]}
std::string checkReportJson(const std::string& path, const std::vector<check::Finding>& findings);

}  // namespace kpx::cli
