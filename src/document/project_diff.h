// The differences between two projects in words, entry by entry and field by field, with every byte
// that no field covers in a last "其他位元組" change, so that no difference goes unreported.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "document/key_table.h"
#include "document/project_file.h"

namespace kpx::diff {

enum class Section {
  Entry,     // records 0..62
  Values,    // the device-wide values every record carries a copy of (1 ON, OFF, 2 ON)
  Device,    // record 63, the device settings
  Transfer,  // the file's transfer settings (list indexes)
  File,      // the rest of the file: value fields of the settings block, advanced flag, model tag
};

struct Change {
  Section section = Section::Entry;
  std::optional<std::size_t> entry;  // record index, for Section::Entry
  std::string field;                 // the table of fields' keyword: "tx", "rx1_link", "serial_format.baud",
                                     // "led_unit_2.model"; "tx2" and "other_bytes" besides
  std::string label;                 // the field's label: "TX", "RX1 連結", "其他位元組" ...
  std::string before;                // the value as the window shows it; "—" for an empty one
  std::string after;
  bool operator==(const Change&) const = default;
};

struct ProjectBytes {
  const KeyTable& table;
  const project::Decoded& file;
};

// Every difference from `a` to `b`: entries in record order, then the values, the device settings,
// the transfer settings and the file's other fields. Empty when the two files hold the same bytes.
std::vector<Change> diffProjects(const ProjectBytes& a, const ProjectBytes& b);

// "entry", "values", "device", "transfer", "file".
const char* sectionKeyword(Section section);
// Who the change belongs to: "按鍵 6", "數值 (全部記錄)", "裝置設定", "傳輸設定", "檔案".
std::string changeOwner(const Change& change);
// One line: "按鍵 6: TX 41 → 41 42".
std::string changeLine(const Change& change);

}  // namespace kpx::diff
