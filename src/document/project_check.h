// The project check: what in a key table the keypad cannot do as meant (errors) or what is likely a
// slip (warnings), each finding naming the entry, the field, a stable English rule and why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/key_table.h"

namespace kpx::check {

enum class Severity { Error, Warning };

struct Finding {
  Severity severity = Severity::Error;
  std::optional<std::size_t> entry;  // record index 0..62; nullopt for the device settings
  std::string field;                 // stable English field keyword: "tx", "rx1_link", "lock" ...
  std::string rule;                  // stable English rule keyword: "hole-in-bytes", "link-to-unused" ...
  std::string message;               // Traditional Chinese: the entry, the field and why
  bool operator==(const Finding&) const = default;
};

// Every finding of the table, entries in record order (errors of an entry before its warnings),
// then the device settings, then the warnings that look at several entries at once.
std::vector<Finding> checkProject(const KeyTable& table);

// The file's own finding, beside the table's: a file longer than a project (`projectSize`, 13732)
// is opened as the editor opens it, from its first bytes, and the rest is never read (a warning,
// rule "trailing-bytes", field "file", no entry). Nothing for a file of the project's size.
std::optional<Finding> fileSizeFinding(std::uint64_t fileSize, std::uint64_t projectSize);

// "error" or "warning".
const char* severityKeyword(Severity severity);
// "錯誤" or "警告".
std::string severityText(Severity severity);

// A field keyword in words: "tx" -> "TX", "rx1_link" -> "RX1 連結", "lock" -> "按鍵鎖".
std::string fieldText(const std::string& field);

// How texts name an entry: "按鍵 6「窗簾下降」", or "按鍵 6" without a name; the name as UTF-8.
std::string entryLabel(const KeyTable& table, std::size_t index);

// The entries a user can start: the four inputs (records 0..3), their second entries in the switch
// contact mode (records 40..43), and record k for every key k that the layout's key areas have.
std::vector<bool> directlyReachable(const KeyTable& table);

}  // namespace kpx::check
