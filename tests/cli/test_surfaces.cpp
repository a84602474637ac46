// Every field of the reference project changed once, through every surface that shows it: the JSON
// dump, the build back from an edited dump, the comparison, the commissioning sheet and the
// check's value rules. Each row gives the changed bytes and what each surface must say, as
// literals; a surface that reads a field from the wrong place, or misses one, fails its row. A
// surface that does not show a field by design says so in the row, with the reason.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document/entry_fields.h"
#include "document/key_table.h"
#include "document/project_check.h"
#include "document/project_diff.h"
#include "document/project_file.h"
#include "i18n/language.h"
#include "print/commissioning_sheet.h"
#include "project_build.h"
#include "project_json.h"
#include "diff_lines.h"
#include "sheet_text.h"

namespace {

using kpx::test::diffLines;
using kpx::test::SheetText;
using kpx::test::sheetTextOf;

using Bytes = std::vector<std::uint8_t>;
using kpx::check::Finding;
using kpx::check::Severity;
using kpx::fields::Scope;
constexpr Severity E = Severity::Error, W = Severity::Warning;
constexpr std::optional<std::size_t> kDevice = std::nullopt;

// ---- The rows ----

// Bytes written into the reference file: a record's bytes at a record offset, or (record kFile)
// the file's bytes after the records at a file offset.
constexpr std::size_t kFile = 64;
struct Write {
  std::size_t record;
  std::size_t offset;
  Bytes bytes;
};

// Why a surface does not show a field; nullptr where it does.
using NotShown = const char*;

struct Dump {
  // The dump of the changed file is the reference dump with each `before` after `anchor` (its first
  // occurrence there) replaced by its `after`; building that edited dump gives the changed file.
  const char* anchor = nullptr;
  std::vector<std::pair<const char*, const char*>> edits = {};
  // Where no text edit of the reference dump expresses the change (a record put out of use): text
  // the changed dump holds, and the changed dump builds the changed file.
  const char* holds = nullptr;
  // Where build refuses the edited dump: the start of its error.
  const char* buildError = nullptr;
};

struct Sheet {
  // The sheet's text for the field before and after the change: the cell of the entries table at
  // row `entry` and column `column`; entry "" the settings table's value of label `column`;
  // column nullptr a text of the whole sheet. `after` nullptr: the row is gone after the change.
  const char* entry = nullptr;
  const char* column = nullptr;
  const char* before = nullptr;
  const char* after = nullptr;
  NotShown notShown = nullptr;
};

struct Expect {
  Severity severity;
  std::optional<std::size_t> entry;
  const char* field;
  const char* rule;
  const char* message;
};
struct Probe {
  std::vector<Write> writes;        // a value the rule looks at, written into the reference
  std::vector<Expect> findings;     // the findings it adds (reachability warnings aside)
};
struct Check {
  std::vector<Probe> probes = {};
  NotShown notShown = nullptr;      // the check has no value rule for the field
};

struct English {
  const char* diff = nullptr;       // the change's line in English
  const char* entry = nullptr;      // as Sheet, in English
  const char* column = nullptr;
  const char* sheet = nullptr;
};

struct Row {
  Scope scope;
  const char* keyword;                                     // the field of the table the row covers
  std::vector<std::pair<std::size_t, std::size_t>> bytes;  // record bytes the field covers (inclusive)
  std::vector<Write> writes;                               // the change
  Dump dump;
  std::vector<const char*> diff;                           // every line the change gives
  Sheet sheet;
  Check check;
  std::optional<English> english = std::nullopt;
};

constexpr std::uint8_t F = 0xFF;
const char* const kNote = " (連結值 N 指第 N 號按鍵 (記錄索引 N−1))";
std::string withNote(const char* message) { return std::string(message) + kNote; }

// Entry 6 is record 5, entry 41 record 40; cell k is record byte 8 + k; the device settings are
// record 63; the settings block starts at file offset 13696, the advanced flag at 13724 and the
// model tag at 13728. The reference's entry 6: TX 43 55 52 54 3D 31, RX1 55 50, RX2 44 4E, DBCLICK,
// relay 連動式 ON, option 3, serial format 8C (38400 7N1), links 13, 14, 16, 17, times 45 and 50.
const std::vector<Row>& rows() {
  static const std::vector<Row> kRows = {
      // ---- Entries ----
      {.scope = Scope::Entry, .keyword = "in_use", .bytes = {{0, 0}}, .writes = {{5, 0, {0x00}}},
       .dump = {.holds = "{\"number\": 6, \"bytes\": [\n       \"00 21 05 8C 07 00 03 FF 06 43 55 52 54 3D 31 FF\","},
       .diff = {"按鍵 6: 狀態 使用中 → 未使用"},
       .sheet = {.entry = "6", .column = "編號", .before = "6", .after = nullptr},
       .check = {.notShown = "no value rule: an entry in use or not is no list value"}},
      {.scope = Scope::Entry, .keyword = "name", .bytes = {{114, 213}}, .writes = {{5, 118, {0xA4, 0x57, 0xA4, 0xC9}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"name\": \"窗簾下降\"", "\"name\": \"窗簾上升\""}}},
       .diff = {"按鍵 6: 名稱 「窗簾下降」 → 「窗簾上升」"},
       .sheet = {.entry = "6", .column = "名稱", .before = "窗簾下降", .after = "窗簾上升"},
       .check = {.notShown = "no value rule: any text is a name"}},
      {.scope = Scope::Entry, .keyword = "tx", .bytes = {{8, 53}}, .writes = {{5, 8 + 6, {0x32}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"tx\": \"43 55 52 54 3D 31\"", "\"tx\": \"43 55 52 54 3D 32\""}}},
       .diff = {"按鍵 6: TX 43 55 52 54 3D 31 → 43 55 52 54 3D 32"},
       .sheet = {.entry = "6", .column = "TX (n)", .before = "06 43 55 52 54 3D 31 “CURT=1”", .after = "06 43 55 52 54 3D 32 “CURT=2”"},
       .check = {.probes = {{{{5, 8, {0x2E}}}, {{E, 5, "tx", "count-too-large", "按鍵 6「窗簾下降」: TX 位元組數 46 (2E) 超過 45"}}}}}},
      {.scope = Scope::Entry, .keyword = "rx1", .bytes = {{56, 71}}, .writes = {{5, 8 + 49, {0x56}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"rx1\": \"55 50\"", "\"rx1\": \"56 50\""}}},
       .diff = {"按鍵 6: RX1 55 50 → 56 50"},
       .sheet = {.entry = "6", .column = "RX1", .before = "55 50 “UP”", .after = "56 50 “VP”"},
       .check = {.probes = {{{{5, 8 + 48, {0x10}}}, {{E, 5, "rx1", "count-too-large", "按鍵 6「窗簾下降」: RX1 位元組數 16 (10) 超過 15"}}}}}},
      {.scope = Scope::Entry, .keyword = "rx2", .bytes = {{74, 89}}, .writes = {{5, 8 + 67, {0x45}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"rx2\": \"44 4E\"", "\"rx2\": \"45 4E\""}}},
       .diff = {"按鍵 6: RX2 44 4E → 45 4E"},
       .sheet = {.entry = "6", .column = "RX2", .before = "44 4E “DN”", .after = "45 4E “EN”"},
       .check = {.probes = {{{{5, 8 + 66, {0x1F}}}, {{E, 5, "rx2", "count-too-large", "按鍵 6「窗簾下降」: RX2 位元組數 31 (1F) 超過 15"}}}}}},
      {.scope = Scope::Entry, .keyword = "send_mode", .bytes = {{5, 5}}, .writes = {{5, 5, {0x1A}}},
       .dump = {.anchor = "{\"number\": 6,",
                .edits = {{"\"send_mode\": 0, \"send_mode_text\": \"DBCLICK\"", "\"send_mode\": 26, \"send_mode_text\": \"125ms連續碼\""}}},
       .diff = {"按鍵 6: 發射方式 DBCLICK → 125ms連續碼"},
       .sheet = {.entry = "6", .column = "發射方式", .before = "DBCLICK", .after = "125ms連續碼"},
       .check = {.probes = {{{{5, 5, {0x16}}},
                             {{E, 5, "send_mode", "send-mode-unknown", "按鍵 6「窗簾下降」: 發射方式 的值 22 不在清單中 (DBCLICK、一次碼 … 1000ms連續碼)"}}},
                            {{{5, 5, {0xFF}}}, {}}}},
       .english = English{.diff = "entry 6: Send mode DBCLICK → 125 ms repeat", .entry = "6", .column = "Send mode", .sheet = "125 ms repeat"}},
      {.scope = Scope::Entry, .keyword = "relay", .bytes = {{4, 4}}, .writes = {{5, 4, {0x00}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"relay\": 7, \"relay_text\": \"連動式 ON\"", "\"relay\": 0, \"relay_text\": \"無\""}}},
       .diff = {"按鍵 6: 繼電器 連動式 ON → 無"},
       .sheet = {.entry = "6", .column = "繼電器", .before = "連動式 ON", .after = "無"},
       .check = {.probes = {{{{5, 4, {0x09}}},
                             {{E, 5, "relay", "relay-unknown",
                               "按鍵 6「窗簾下降」: 繼電器 的值 9 不在清單中 (無、一 ON、一 OFF、二 ON、二 OFF、一 ON 二 OFF、一 OFF 二 ON、連動式 ON、連動式 OFF)"}}},
                            {{{5, 4, {0xFF}}}, {}}}},
       .english = English{.diff = "entry 6: Relay Linked ON → None", .entry = "6", .column = "Relay", .sheet = "None"}},
      {.scope = Scope::Entry, .keyword = "serial_format.baud", .bytes = {{3, 3}}, .writes = {{5, 3, {0x7C}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"baud\": 38400", "\"baud\": 19200"}}},
       .diff = {"按鍵 6: 鮑率 38400 → 19200"},
       .sheet = {.entry = "6", .column = "格式", .before = "38400 7N1", .after = "19200 7N1"},
       .check = {.probes = {{{{5, 3, {0x9C}}},
                             {{E, 5, "serial_format", "serial-format-unknown",
                               "按鍵 6「窗簾下降」: 鮑率 的值 9 不在清單中 (1200、1800、2400、4800、7200、9600、14400、19200、38400)"}}}}}},
      {.scope = Scope::Entry, .keyword = "serial_format.parity", .bytes = {{3, 3}}, .writes = {{5, 3, {0x8F}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"parity\": \"none\"", "\"parity\": \"even\""}}},
       .diff = {"按鍵 6: 同位元 無 (None) → 偶數 (Even)"},
       .sheet = {.entry = "6", .column = "格式", .before = "38400 7N1", .after = "38400 7E1"},
       .check = {.probes = {{{{5, 3, {0x8D}}},
                             {{E, 5, "serial_format", "serial-format-unknown",
                               "按鍵 6「窗簾下降」: 同位元 的值 1 不在清單中 (無 (None)、奇數 (Odd)、偶數 (Even))"}}}}}},
      {.scope = Scope::Entry, .keyword = "serial_format.data_bits", .bytes = {{3, 3}}, .writes = {{5, 3, {0x88}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"data_bits\": 7", "\"data_bits\": 8"}}},
       .diff = {"按鍵 6: 資料位元 7 bits → 8 bits"},
       .sheet = {.entry = "6", .column = "格式", .before = "38400 7N1", .after = "38400 8N1"},
       .check = {.notShown = "no value outside the list: both values of the bit are items"}},
      {.scope = Scope::Entry, .keyword = "serial_format.stop_bits", .bytes = {{3, 3}}, .writes = {{5, 3, {0x84}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"stop_bits\": 1", "\"stop_bits\": 2"}}},
       .diff = {"按鍵 6: 停止位元 1 bit → 2 bits"},
       .sheet = {.entry = "6", .column = "格式", .before = "38400 7N1", .after = "38400 7N2"},
       .check = {.notShown = "no value outside the list: both values of the bit are items"}},
      {.scope = Scope::Entry, .keyword = "option", .bytes = {{6, 6}}, .writes = {{5, 6, {0x00}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"option\": 3", "\"option\": 0"}}},
       .diff = {"按鍵 6: 選項 RX / UP → 無"},
       .sheet = {.entry = "6", .column = "選項", .before = "RX / UP", .after = "無"},
       .check = {.probes = {{{{5, 6, {0x06}}},
                             {{E, 5, "option", "option-unknown", "按鍵 6「窗簾下降」: 選項 的值 6 不在清單中 (無、TX 16、TX 32、RX / UP、+、-)"}}}}}},
      // Entry 41 has option 4 and read value 16.
      {.scope = Scope::Entry, .keyword = "read_value", .bytes = {{7, 7}}, .writes = {{40, 7, {0xC8}}},
       .dump = {.anchor = "{\"number\": 41,", .edits = {{"\"read_value\": 16", "\"read_value\": 200"}}},
       .diff = {"按鍵 41: 讀取值 16 → 200"},
       .sheet = {.entry = "41", .column = "選項", .before = "讀取值 + 16", .after = "讀取值 + 200"},
       .check = {.probes = {{{{5, 7, {0x10}}},
                             {{E, 5, "read_value", "read-value-without-option", "按鍵 6「窗簾下降」: 讀取值 16 只在選項 4 或 5 時使用，但選項是 3"}}}}}},
      {.scope = Scope::Entry, .keyword = "rx1_link", .bytes = {{73, 73}}, .writes = {{5, 8 + 65, {0x0E}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"links\": {\"rx1\": 13,", "\"links\": {\"rx1\": 14,"}}},
       .diff = {"按鍵 6: RX1 連結 13 → 14"},
       .sheet = {.entry = "6", .column = "連結", .before = "RX1 → 13（未使用） RX2 → 14（未使用）", .after = "RX1 → 14（未使用） RX2 → 14（未使用）"},
       .check = {.probes = {{{{5, 8 + 65, {0x40}}},
                             {{W, 5, "rx1_link", "link-out-of-range", "按鍵 6「窗簾下降」: RX1 連結 64 不指向任何按鍵 (有效值 1–63)"}}}}}},
      {.scope = Scope::Entry, .keyword = "rx2_link", .bytes = {{91, 91}}, .writes = {{5, 8 + 83, {0x03}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"rx2\": 14,", "\"rx2\": 3,"}}},
       .diff = {"按鍵 6: RX2 連結 14 → 3"},
       .sheet = {.entry = "6", .column = "連結", .before = "RX1 → 13（未使用） RX2 → 14（未使用）", .after = "RX1 → 13（未使用） RX2 → 3 投影機電源"},
       .check = {.probes = {{{{5, 8 + 83, {0x00}}},
                             {{W, 5, "rx2_link", "link-out-of-range", "按鍵 6「窗簾下降」: RX2 連結 0 不指向任何按鍵 (有效值 1–63)"}}}}}},
      {.scope = Scope::Entry, .keyword = "schedule_time", .bytes = {{92, 92}}, .writes = {{5, 8 + 84, {0x2E}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"schedule_time\": 45", "\"schedule_time\": 46"}}},
       .diff = {"按鍵 6: 排程時間 45 → 46"},
       .sheet = {.entry = "6", .column = "排程", .before = "時間值 45 → 16（未使用）", .after = "時間值 46 → 16（未使用）"},
       .check = {.notShown = "no value rule: every byte is a time, FF none"}},
      {.scope = Scope::Entry, .keyword = "schedule_link", .bytes = {{93, 93}}, .writes = {{5, 8 + 85, {0x01}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"schedule\": 16", "\"schedule\": 1"}}},
       .diff = {"按鍵 6: 排程連結 16 → 1"},
       .sheet = {.entry = "6", .column = "排程", .before = "時間值 45 → 16（未使用）", .after = "時間值 45 → 1 大門開啟"},
       .check = {.probes = {{{{5, 8 + 85, {0x00}}},
                             {{W, 5, "schedule_link", "link-out-of-range", "按鍵 6「窗簾下降」: 排程連結 0 不指向任何按鍵 (有效值 1–63)"}}}}}},
      {.scope = Scope::Entry, .keyword = "delay_link", .bytes = {{95, 95}}, .writes = {{5, 8 + 87, {F}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"delay\": 17", "\"delay\": null"}}},
       .diff = {"按鍵 6: 延遲連結 17 → —"},
       .sheet = {.entry = "6", .column = "延遲", .before = "時間值 50 → 17（未使用）", .after = "時間值 50 —"},
       .check = {.probes = {{{{5, 8 + 87, {0x40}}},
                             {{W, 5, "delay_link", "link-out-of-range", "按鍵 6「窗簾下降」: 延遲連結 64 不指向任何按鍵 (有效值 1–63)"}}}}}},
      {.scope = Scope::Entry, .keyword = "delay_time", .bytes = {{102, 102}}, .writes = {{5, 8 + 94, {0x00}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"delay_time\": 50", "\"delay_time\": 0"}}},
       .diff = {"按鍵 6: 延遲時間 50 → 0"},
       .sheet = {.entry = "6", .column = "延遲", .before = "時間值 50 → 17（未使用）", .after = "時間值 0 → 17（未使用）"},
       .check = {.notShown = "no value rule: every byte is a time, FF none"}},
      {.scope = Scope::Entry, .keyword = "record_index", .bytes = {{2, 2}}, .writes = {{5, 2, {0x07}}},
       .dump = {.anchor = "{\"number\": 6,", .edits = {{"\"FF FF FF FF\"\n     ]}", "\"FF FF FF FF\"\n     ],\n     \"other_bytes\": {\"2\": \"07\"}}"}}},
       .diff = {"按鍵 6: 記錄索引 5 → 7"},
       .sheet = {.notShown = "the sheet numbers its rows by the record, the index byte is not shown"},
       .check = {.probes = {{{{5, 2, {0x07}}},
                             {{E, 5, "record_index", "record-index-mismatch", "按鍵 6「窗簾下降」: 記錄索引 (位元組 2) 是 7，應為 5"}}}}}},

      // ---- The values every record carries, with their copies (here record 0's) ----
      {.scope = Scope::Values, .keyword = "on1", .bytes = {{1, 1}, {108, 108}}, .writes = {{0, 1, {0x22}}, {0, 108, {0x22}}},
       .dump = {.anchor = "{\"number\": 1,", .edits = {{"\"FF FF FF FF\"\n     ]}", "\"FF FF FF FF\"\n     ],\n     \"other_bytes\": {\"1\": \"22\", \"108\": \"22\"}}"}}},
       .diff = {"數值 (全部記錄): 1 ON 33 → 34"},
       .sheet = {.notShown = "the sheet shows the values of the settings block (the File rows)"},
       .check = {.notShown = "no value rule: every byte is a value"}},
      {.scope = Scope::Values, .keyword = "off", .bytes = {{112, 112}, {109, 109}}, .writes = {{0, 112, {0x2D}}, {0, 109, {0x2D}}},
       .dump = {.anchor = "{\"number\": 1,", .edits = {{"\"FF FF FF FF\"\n     ]}", "\"FF FF FF FF\"\n     ],\n     \"other_bytes\": {\"109\": \"2D\", \"112\": \"2D\"}}"}}},
       .diff = {"數值 (全部記錄): OFF 44 → 45"},
       .sheet = {.notShown = "the sheet shows the values of the settings block (the File rows)"},
       .check = {.notShown = "no value rule: every byte is a value"}},
      {.scope = Scope::Values, .keyword = "on2", .bytes = {{113, 113}, {110, 110}}, .writes = {{0, 113, {0x38}}, {0, 110, {0x38}}},
       .dump = {.anchor = "{\"number\": 1,", .edits = {{"\"FF FF FF FF\"\n     ]}", "\"FF FF FF FF\"\n     ],\n     \"other_bytes\": {\"110\": \"38\", \"113\": \"38\"}}"}}},
       .diff = {"數值 (全部記錄): 2 ON 55 → 56"},
       .sheet = {.notShown = "the sheet shows the values of the settings block (the File rows)"},
       .check = {.notShown = "no value rule: every byte is a value"}},

      // ---- The device settings, record 63 ----
      {.scope = Scope::Device, .keyword = "in_use", .bytes = {{0, 0}}, .writes = {{63, 0, {0x00}}},
       .dump = {.anchor = "\"device_settings\": {", .edits = {{"\"in_use\": true", "\"in_use\": false"}}},
       .diff = {"裝置設定: 狀態 使用中 → 未使用"},
       .sheet = {.notShown = "the sheet shows the settings whether the record is marked in use or not"},
       .check = {.notShown = "no value rule: the mark is no list value"}},
      {.scope = Scope::Device, .keyword = "device_block", .bytes = {{2, 23}}, .writes = {{63, 2, {0x3E}}},
       .dump = {.anchor = "\"device_settings\": {",
                .edits = {{"\"3F 58 02 01 07 FF 0A 4B 53 56 20 52 2D 37 42 35\"", "\"3E 58 02 01 07 FF 0A 4B 53 56 20 52 2D 37 42 35\""}}},
       .diff = {"裝置設定: 裝置區塊 3F 58 02 01 07 FF 0A 4B 53 56 20 52 2D 37 42 35 32 1E 4B 53 56 21 → "
                "3E 58 02 01 07 FF 0A 4B 53 56 20 52 2D 37 42 35 32 1E 4B 53 56 21"},
       .sheet = {.notShown = "the sheet shows the identity inside the block, not its other bytes"},
       .check = {.notShown = "no value rule: the block is raw bytes"}},
      {.scope = Scope::Device, .keyword = "identity", .bytes = {{9, 18}}, .writes = {{63, 9, {0x4C}}},
       .dump = {.anchor = "\"device_settings\": {",
                .edits = {{"\"3F 58 02 01 07 FF 0A 4B 53", "\"3F 58 02 01 07 FF 0A 4C 53"},
                          {"\"identity\": \"KSV R-7B52\"", "\"identity\": \"LSV R-7B52\""}}},
       .diff = {"裝置設定: 裝置區塊 3F 58 02 01 07 FF 0A 4B 53 56 20 52 2D 37 42 35 32 1E 4B 53 56 21 → "
                "3F 58 02 01 07 FF 0A 4C 53 56 20 52 2D 37 42 35 32 1E 4B 53 56 21",
                "裝置設定: 識別碼 KSV R-7B52 → LSV R-7B52"},
       .sheet = {.entry = "", .column = "設備識別", .before = "KSV R-7B52", .after = "LSV R-7B52"},
       .check = {.notShown = "no value rule: the identity is text"}},
      // The 6-key layout's template: two columns of three keys.
      {.scope = Scope::Device, .keyword = "key_areas", .bytes = {{24, 71}},
       .writes = {{63, 24, {0x28, 0xBF, 0x7F, 0xEE, 0x28, 0x76, 0x7F, 0x9F, 0x28, 0x26, 0x7F, 0x5A,
                            0x93, 0xBF, 0xE9, 0xEE, 0x93, 0x76, 0xE9, 0x9A, 0x93, 0x26, 0xE9, 0x5A}}},
       .dump = {.anchor = "\"device_settings\": {", .edits = {{"\"layout\": 3", "\"layout\": 6"}}},
       .diff = {"裝置設定: 版面 1 x 3 按鍵 → 2 x 3 按鍵"},
       .sheet = {.entry = nullptr, .column = nullptr, .before = "按鍵配置（3 鍵）", .after = "按鍵配置（6 鍵）"},
       .check = {.notShown = "no value rule: key areas of no layout are the device's own coordinates"}},
      {.scope = Scope::Device, .keyword = "led_unit.model", .bytes = {{74, 74}, {78, 78}, {82, 82}, {86, 86}},
       .writes = {{63, 78, {0x45}}},
       .dump = {.anchor = "\"led_units\": [", .edits = {{"{\"model\": \"NV-7142\"", "{\"model\": \"QL-E840T\""}}},
       .diff = {"裝置設定: LED 單元 2 型號 NV-7142 → QL-E840T"},
       .sheet = {.entry = "", .column = "LED 單元 2", .before = "NV-7142, ID 17, 迴路 7", .after = "QL-E840T, ID 17, 迴路 7"},
       .check = {.probes = {{{{63, 78, {0x70}}},
                             {{E, kDevice, "led_unit_2", "value-unknown",
                               "裝置設定: LED 單元 2 型號 的值 112 不在清單中 (QL-A410T、QL-B620T、QL-C730T、QL-E840T、NV-7142、MV-3307)"}}}}}},
      {.scope = Scope::Device, .keyword = "led_unit.id", .bytes = {{75, 75}, {79, 79}, {83, 83}, {87, 87}},
       .writes = {{63, 83, {0x1E}}},
       .dump = {.anchor = "{\"model\": \"MV-3307\"", .edits = {{"\"id\": 31", "\"id\": 30"}}},
       .diff = {"裝置設定: LED 單元 3 ID 31 → 30"},
       .sheet = {.entry = "", .column = "LED 單元 3", .before = "MV-3307, ID 31, 迴路 10", .after = "MV-3307, ID 30, 迴路 10"},
       .check = {.probes = {{{{63, 83, {0x20}}},
                             {{E, kDevice, "led_unit_3", "value-unknown", "裝置設定: LED 單元 3 ID 的值 32 不在清單中 (0–31)"}}}}}},
      // Unit 2's loop 7 is mask 0200, loop 8 mask 0400.
      {.scope = Scope::Device, .keyword = "led_unit.loops", .bytes = {{76, 77}, {80, 81}, {84, 85}, {88, 89}},
       .writes = {{63, 80, {0x04, 0x00}}},
       .dump = {.anchor = "{\"model\": \"NV-7142\"", .edits = {{"\"loops\": [7]", "\"loops\": [8]"}}},
       .diff = {"裝置設定: LED 單元 2 迴路 7 → 8"},
       .sheet = {.entry = "", .column = "LED 單元 2", .before = "NV-7142, ID 17, 迴路 7", .after = "NV-7142, ID 17, 迴路 8"},
       .check = {.probes = {{{{63, 80, {0x00, 0x20}}},
                             {{E, kDevice, "led_unit_2", "value-unknown", "裝置設定: LED 單元 2 迴路 的值 32 不在清單中 (1–10)"}}},
                            {{{63, 80, {0x02, 0x01}}}, {}}}}},
      {.scope = Scope::Device, .keyword = "id", .bytes = {{94, 94}}, .writes = {{63, 94, {0x14}}},
       .dump = {.anchor = "\"led_units\": [", .edits = {{"\"id\": 12", "\"id\": 20"}}},
       .diff = {"裝置設定: ID 12 → 20"},
       .sheet = {.entry = "", .column = "ID", .before = "12", .after = "20"},
       .check = {.probes = {{{{63, 94, {0x28}}}, {{E, kDevice, "id", "value-unknown", "裝置設定: ID 的值 40 不在清單中 (0–31、無)"}}},
                            {{{63, 94, {0xFF}}}, {}}}},
       .english = English{.diff = "device settings: ID 12 → 20", .entry = "", .column = "ID", .sheet = "20"}},
      {.scope = Scope::Device, .keyword = "lock", .bytes = {{96, 96}}, .writes = {{63, 96, {0x00}}},
       .dump = {.anchor = "\"led_units\": [", .edits = {{"\"lock\": 1", "\"lock\": 0"}}},
       .diff = {"裝置設定: 按鍵鎖 啟動 → 關閉"},
       .sheet = {.entry = "", .column = "按鍵鎖", .before = "啟動", .after = "關閉"},
       .check = {.probes = {{{{63, 96, {0x02}}}, {{E, kDevice, "lock", "value-unknown", "裝置設定: 按鍵鎖 的值 2 不在清單中 (關閉、啟動)"}}}}}},
      {.scope = Scope::Device, .keyword = "led_function", .bytes = {{97, 97}}, .writes = {{63, 97, {0x01}}},
       .dump = {.anchor = "\"led_units\": [", .edits = {{"\"led_function\": 0", "\"led_function\": 1"}}},
       .diff = {"裝置設定: LED 功能 關閉 → 啟動"},
       .sheet = {.entry = "", .column = "LED 功能", .before = "關閉", .after = "啟動"},
       .check = {.probes = {{{{63, 97, {0x02}}}, {{E, kDevice, "led_function", "value-unknown", "裝置設定: LED 功能 的值 2 不在清單中 (關閉、啟動)"}}}}}},
      {.scope = Scope::Device, .keyword = "led_display", .bytes = {{98, 98}}, .writes = {{63, 98, {0x00}}},
       .dump = {.anchor = "\"led_units\": [", .edits = {{"\"led_display\": 1", "\"led_display\": 0"}}},
       .diff = {"裝置設定: LED 顯示 反向燈 → 同步燈"},
       .sheet = {.entry = "", .column = "LED 顯示", .before = "反向燈", .after = "同步燈"},
       .check = {.probes = {{{{63, 98, {0x02}}}, {{E, kDevice, "led_display", "value-unknown", "裝置設定: LED 顯示 的值 2 不在清單中 (同步燈、反向燈)"}}}}}},
      {.scope = Scope::Device, .keyword = "joint_setting", .bytes = {{99, 99}}, .writes = {{63, 99, {0x00}}},
       .dump = {.anchor = "\"led_units\": [", .edits = {{"\"joint_setting\": 2", "\"joint_setting\": 0"}}},
       .diff = {"裝置設定: DI 模式 開關式 → 接觸式"},
       .sheet = {.entry = "", .column = "DI 模式", .before = "開關式", .after = "接觸式"},
       .check = {.probes = {{{{63, 99, {0x03}}},
                             {{E, kDevice, "joint_setting", "value-unknown", "裝置設定: DI 模式 的值 3 不在清單中 (接觸式、正反式、開關式)"}}}}},
       .english = English{.diff = "device settings: DI contact mode Switch → Contact", .entry = "", .column = "DI contact mode", .sheet = "Contact"}},
      {.scope = Scope::Device, .keyword = "model_name", .bytes = {{114, 213}}, .writes = {{63, 114, {'8'}}},
       .dump = {.anchor = "\"device_settings\": {", .edits = {{"\"model_name\": \"7B52K\"", "\"model_name\": \"8B52K\""}}},
       .diff = {"裝置設定: 型號名稱 「7B52K」 → 「8B52K」"},
       .sheet = {.entry = "", .column = "型號", .before = "KSV R-7B52K (7B52K)", .after = "KSV R-7B52K (8B52K)"},
       .check = {.notShown = "no value rule: any text is a model name"}},

      // ---- The file's transfer settings: list positions, 32 bits little-endian ----
      {.scope = Scope::Transfer, .keyword = "baud", .bytes = {}, .writes = {{kFile, 13696, {0x05, 0, 0, 0}}},
       .dump = {.anchor = "\"transfer_settings\": {", .edits = {{"\"baud\": 4800", "\"baud\": 9600"}}},
       .diff = {"傳輸設定: 鮑率 4800 → 9600"},
       .sheet = {.entry = "", .column = "傳輸設定", .before = "鮑率 4800, 同位元 偶數 (Even), 資料位元 7 bits, 停止位元 2 bits",
                 .after = "鮑率 9600, 同位元 偶數 (Even), 資料位元 7 bits, 停止位元 2 bits"},
       .check = {.notShown = "the check looks at the key table only"}},
      {.scope = Scope::Transfer, .keyword = "data_bits", .bytes = {}, .writes = {{kFile, 13700, {0x00, 0, 0, 0}}},
       .dump = {.anchor = "\"transfer_settings\": {", .edits = {{"\"data_bits\": 7", "\"data_bits\": 8"}}},
       .diff = {"傳輸設定: 資料位元 7 bits → 8 bits"},
       .sheet = {.entry = "", .column = "傳輸設定", .before = "鮑率 4800, 同位元 偶數 (Even), 資料位元 7 bits, 停止位元 2 bits",
                 .after = "鮑率 4800, 同位元 偶數 (Even), 資料位元 8 bits, 停止位元 2 bits"},
       .check = {.notShown = "the check looks at the key table only"}},
      {.scope = Scope::Transfer, .keyword = "parity", .bytes = {}, .writes = {{kFile, 13704, {0x01, 0, 0, 0}}},
       .dump = {.anchor = "\"transfer_settings\": {", .edits = {{"\"parity\": \"even\"", "\"parity\": \"odd\""}}},
       .diff = {"傳輸設定: 同位元 偶數 (Even) → 奇數 (Odd)"},
       .sheet = {.entry = "", .column = "傳輸設定", .before = "鮑率 4800, 同位元 偶數 (Even), 資料位元 7 bits, 停止位元 2 bits",
                 .after = "鮑率 4800, 同位元 奇數 (Odd), 資料位元 7 bits, 停止位元 2 bits"},
       .check = {.notShown = "the check looks at the key table only"}},
      {.scope = Scope::Transfer, .keyword = "stop_bits", .bytes = {}, .writes = {{kFile, 13708, {0x01, 0, 0, 0}}},
       .dump = {.anchor = "\"transfer_settings\": {", .edits = {{"\"stop_bits\": 2", "\"stop_bits\": 1"}}},
       .diff = {"傳輸設定: 停止位元 2 bits → 1 bit"},
       .sheet = {.entry = "", .column = "傳輸設定", .before = "鮑率 4800, 同位元 偶數 (Even), 資料位元 7 bits, 停止位元 2 bits",
                 .after = "鮑率 4800, 同位元 偶數 (Even), 資料位元 7 bits, 停止位元 1 bit"},
       .check = {.notShown = "the check looks at the key table only"}},

      // ---- The rest of the file ----
      // The JSON's values are what "儲存" writes into every record stored, and into the device
      // settings' byte 1 (whose copy stays FF); the records not in use keep their bytes.
      {.scope = Scope::File, .keyword = "on1", .bytes = {},
       .writes = {{kFile, 13712, {0x22}}, {0, 1, {0x22}}, {0, 108, {0x22}}, {2, 1, {0x22}}, {2, 108, {0x22}}, {5, 1, {0x22}},
                  {5, 108, {0x22}}, {40, 1, {0x22}}, {40, 108, {0x22}}, {62, 1, {0x22}}, {62, 108, {0x22}}, {63, 1, {0x22}}},
       .dump = {.anchor = "\"values\": {", .edits = {{"\"on1\": 33", "\"on1\": 34"}}},
       .diff = {"數值 (全部記錄): 1 ON 33 → 34", "裝置設定: 其他位元組 1: 21 → 1: 22", "檔案: 設定區 1 ON 33 → 34"},
       .sheet = {.entry = "", .column = "1 ON / OFF / 2 ON", .before = "33 / 44 / 55", .after = "34 / 44 / 55"},
       .check = {.notShown = "the check looks at the key table only"}},
      {.scope = Scope::File, .keyword = "off", .bytes = {},
       .writes = {{kFile, 13716, {0x2D}}, {0, 109, {0x2D}}, {0, 112, {0x2D}}, {2, 109, {0x2D}}, {2, 112, {0x2D}}, {5, 109, {0x2D}},
                  {5, 112, {0x2D}}, {40, 109, {0x2D}}, {40, 112, {0x2D}}, {62, 109, {0x2D}}, {62, 112, {0x2D}}, {63, 112, {0x2D}}},
       .dump = {.anchor = "\"values\": {", .edits = {{"\"off\": 44", "\"off\": 45"}}},
       .diff = {"數值 (全部記錄): OFF 44 → 45", "裝置設定: 其他位元組 112: 2C → 112: 2D", "檔案: 設定區 OFF 44 → 45"},
       .sheet = {.entry = "", .column = "1 ON / OFF / 2 ON", .before = "33 / 44 / 55", .after = "33 / 45 / 55"},
       .check = {.notShown = "the check looks at the key table only"}},
      {.scope = Scope::File, .keyword = "on2", .bytes = {},
       .writes = {{kFile, 13720, {0x38}}, {0, 110, {0x38}}, {0, 113, {0x38}}, {2, 110, {0x38}}, {2, 113, {0x38}}, {5, 110, {0x38}},
                  {5, 113, {0x38}}, {40, 110, {0x38}}, {40, 113, {0x38}}, {62, 110, {0x38}}, {62, 113, {0x38}}, {63, 113, {0x38}}},
       .dump = {.anchor = "\"values\": {", .edits = {{"\"on2\": 55", "\"on2\": 56"}}},
       .diff = {"數值 (全部記錄): 2 ON 55 → 56", "裝置設定: 其他位元組 113: 37 → 113: 38", "檔案: 設定區 2 ON 55 → 56"},
       .sheet = {.entry = "", .column = "1 ON / OFF / 2 ON", .before = "33 / 44 / 55", .after = "33 / 44 / 56"},
       .check = {.notShown = "the check looks at the key table only"}},
      {.scope = Scope::File, .keyword = "advanced_flag", .bytes = {}, .writes = {{kFile, 13724, {0x01}}},
       .dump = {.anchor = "\"values\": {", .edits = {{"\"advanced_flag\": 0", "\"advanced_flag\": 1"}}},
       .diff = {"檔案: 進階檔 否 → 是"},
       .sheet = {.entry = "", .column = "進階檔", .before = "否", .after = "是"},
       .check = {.notShown = "the check looks at the key table only"}},
      // A file with another model's tag is not this model's project: build refuses it.
      {.scope = Scope::File, .keyword = "model_tag", .bytes = {}, .writes = {{kFile, 13731, {'3'}}},
       .dump = {.holds = "\"model_tag\": \"7B53\"\n}", .buildError = "model_tag: \"7B53\" is not this model's tag"},
       .diff = {"檔案: 型號標籤 37 42 35 32 → 37 42 35 33"},
       .sheet = {.notShown = "the sheet names the model this program writes"},
       .check = {.notShown = "the check looks at the key table only"}},
  };
  return kRows;
}

std::string rowName(const Row& row);
void PrintTo(const Row& row, std::ostream* os) { *os << rowName(row); }

std::string rowName(const Row& row) {
  static const char* const kScopes[] = {"entry", "values", "device", "transfer", "file"};
  std::string name = std::string(kScopes[static_cast<int>(row.scope)]) + "_" + row.keyword;
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

// ---- The surfaces ----

Bytes referenceBytes() {
  std::ifstream in(KPX_TEST_DATA "/reference.kpx", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes written(const std::vector<Write>& writes) {
  Bytes file = referenceBytes();
  for (const Write& w : writes) {
    const std::size_t at = w.record == kFile ? w.offset : kpx::kRecordSize * w.record + w.offset;
    std::copy(w.bytes.begin(), w.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return file;
}

std::string dumpOf(const Bytes& file) {
  kpx::KeyTable table;
  const kpx::project::Decoded decoded = kpx::project::decode(file, table);
  return kpx::cli::projectJson(table, decoded);
}

std::vector<Finding> checkOf(const Bytes& file) {
  kpx::KeyTable table;
  kpx::project::decode(file, table);
  return kpx::check::checkProject(table);
}

// The sheet's text of the field; nullopt where the sheet has no such row or label.
std::optional<std::string> sheetValue(const SheetText& sheet, const char* entry, const char* column) {
  const QString key = QString::fromUtf8(column);
  if (*entry) {
    const auto row = sheet.entries.find(QString::fromUtf8(entry));
    if (row == sheet.entries.end() || !row->second.count(key)) return std::nullopt;
    return row->second.at(key).toStdString();
  }
  if (!sheet.settings.count(key)) return std::nullopt;
  return sheet.settings.at(key).toStdString();
}

// The reference dump with the row's edits.
std::optional<std::string> editedDump(const Dump& d) {
  std::string json = dumpOf(referenceBytes());
  std::size_t from = json.find(d.anchor);
  if (from == std::string::npos) {
    ADD_FAILURE() << "anchor " << d.anchor << " not in the reference dump";
    return std::nullopt;
  }
  for (const auto& [before, after] : d.edits) {
    const std::size_t at = json.find(before, from);
    if (at == std::string::npos) {
      ADD_FAILURE() << before << " not after " << d.anchor << " in the reference dump";
      return std::nullopt;
    }
    json.replace(at, std::string_view(before).size(), after);
  }
  return json;
}

// Two dumps line by line: the first line that differs, with its number.
void expectSameText(const std::string& got, const std::string& expected) {
  std::size_t line = 1, at = 0;
  while (at < got.size() && at < expected.size()) {
    const std::size_t endGot = got.find('\n', at), endExpected = expected.find('\n', at);
    const std::string a = got.substr(at, endGot - at), b = expected.substr(at, endExpected - at);
    if (a != b) {
      ADD_FAILURE() << "dump line " << line << ":\n  got      " << a << "\n  expected " << b;
      return;
    }
    if (endGot == std::string::npos || endExpected == std::string::npos) break;
    at = endGot + 1;
    ++line;
  }
  EXPECT_EQ(got.size(), expected.size()) << "the dumps differ in length";
}

void expectSameBytes(const Bytes& built, const Bytes& expected) {
  ASSERT_EQ(built.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(int(built[i]), int(expected[i])) << "file byte " << i << " (record " << i / kpx::kRecordSize << " byte "
                                               << i % kpx::kRecordSize << ")";
}

class Surfaces : public ::testing::TestWithParam<Row> {};

TEST_P(Surfaces, DumpWritesTheChangedMember) {
  const Row& row = GetParam();
  const std::string dump = dumpOf(written(row.writes));
  if (row.dump.holds) {
    EXPECT_NE(dump.find(row.dump.holds), std::string::npos) << row.dump.holds << "\nnot in\n" << dump.substr(0, 3000);
    return;
  }
  ASSERT_FALSE(row.dump.edits.empty()) << "a row says how the dump shows its field";
  const auto expected = editedDump(row.dump);
  ASSERT_TRUE(expected.has_value());
  expectSameText(dump, *expected);
}

TEST_P(Surfaces, BuildOfTheEditedDumpGivesTheChangedBytes) {
  const Row& row = GetParam();
  const Bytes changed = written(row.writes);
  std::string json;
  if (row.dump.holds) {
    json = dumpOf(changed);
  } else {
    const auto edited = editedDump(row.dump);
    ASSERT_TRUE(edited.has_value());
    json = *edited;
  }
  std::string error;
  const auto built = kpx::cli::buildProject(json, error);
  if (row.dump.buildError) {
    EXPECT_FALSE(built.has_value());
    EXPECT_EQ(error.substr(0, std::string_view(row.dump.buildError).size()), row.dump.buildError) << error;
    return;
  }
  ASSERT_TRUE(built.has_value()) << error;
  expectSameBytes(*built, changed);
}

TEST_P(Surfaces, DiffReportsTheOneChange) {
  const Row& row = GetParam();
  const std::vector<std::string> expected(row.diff.begin(), row.diff.end());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(diffLines(referenceBytes(), written(row.writes)), expected);
}

TEST_P(Surfaces, SheetShowsTheChangedValue) {
  const Row& row = GetParam();
  const Sheet& s = row.sheet;
  if (s.notShown) return;  // by design; the reason is in the row
  ASSERT_NE(s.before, nullptr);
  const SheetText before = sheetTextOf(referenceBytes()), after = sheetTextOf(written(row.writes));
  if (!s.column) {
    EXPECT_TRUE(before.all.contains(QString::fromUtf8(s.before))) << s.before;
    EXPECT_FALSE(after.all.contains(QString::fromUtf8(s.before))) << s.before;
    EXPECT_TRUE(after.all.contains(QString::fromUtf8(s.after))) << s.after;
    return;
  }
  EXPECT_EQ(sheetValue(before, s.entry, s.column), std::optional<std::string>(s.before));
  if (!s.after)
    EXPECT_EQ(after.entries.count(QString::fromUtf8(s.entry)), 0u) << "row " << s.entry << " is still on the sheet";
  else
    EXPECT_EQ(sheetValue(after, s.entry, s.column), std::optional<std::string>(s.after));
}

std::string shown(const Finding& f) {
  return std::string(kpx::check::severityKeyword(f.severity)) + " " + (f.entry ? std::to_string(*f.entry) : "device") + " " +
         f.field + " " + f.rule + " " + f.message;
}

TEST_P(Surfaces, CheckJudgesValuesByTheFieldsList) {
  const Row& row = GetParam();
  if (row.check.notShown) {
    EXPECT_TRUE(row.check.probes.empty());
    return;
  }
  ASSERT_FALSE(row.check.probes.empty());
  const std::vector<Finding> reference = checkOf(referenceBytes());
  for (const Probe& probe : row.check.probes) {
    std::vector<std::string> added, expected;
    for (const Finding& f : checkOf(written(probe.writes)))
      if (f.rule != "unreachable" && std::find(reference.begin(), reference.end(), f) == reference.end()) added.push_back(shown(f));
    for (const Expect& e : probe.findings) {
      std::string message = e.message;
      if (e.severity == W) message = withNote(e.message);
      expected.push_back(shown({e.severity, e.entry, e.field, e.rule, message}));
    }
    EXPECT_EQ(added, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryField, Surfaces, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return rowName(info.param); });

// ---- The rows against the table ----

// Every row of the table of fields has a row here (the one thing taken from the table: which
// fields there are), and no row here names a field the table does not have.
TEST(SurfaceRows, CoverEveryFieldOfTheTable) {
  std::set<std::pair<Scope, std::string>> covered;
  for (const Row& row : rows()) EXPECT_TRUE(covered.insert({row.scope, row.keyword}).second) << rowName(row) << " twice";
  for (const kpx::fields::Field& f : kpx::fields::all())
    EXPECT_TRUE(covered.erase({f.scope, std::string(f.keyword)})) << "no row for " << f.keyword;
  for (const auto& [scope, keyword] : covered) ADD_FAILURE() << "a row for " << keyword << ", which the table does not have";
}

// The bytes each row says its field covers are those the table gives it.
TEST(SurfaceRows, GiveTheBytesTheTableGivesTheField) {
  for (const Row& row : rows()) {
    const kpx::fields::Field* f = kpx::fields::byKeyword(row.scope, row.keyword);
    ASSERT_NE(f, nullptr) << rowName(row);
    std::set<std::size_t> table, literal;
    if (row.scope == Scope::Entry || row.scope == Scope::Values || row.scope == Scope::Device) {
      for (std::size_t n = 0; n < f->repeat; ++n)
        for (std::size_t k = 0; k < f->size; ++k) table.insert(kpx::fields::offsetOf(*f, n) + k);
      if (row.scope == Scope::Values) table.insert(f->copyOffset);
    }
    for (const auto& [first, last] : row.bytes)
      for (std::size_t o = first; o <= last; ++o) literal.insert(o);
    EXPECT_EQ(table, literal) << rowName(row);
  }
}

// Every byte of an entry and of the device settings is a field's (the values with their copies
// are in every record) or named as not shown.
TEST(SurfaceRows, EveryByteOfARecordIsAFieldOrNamedNotShown) {
  for (const Scope scope : {Scope::Entry, Scope::Device}) {
    std::vector<int> owners(kpx::kRecordSize, 0);
    for (const Row& row : rows())
      if (row.scope == scope || row.scope == Scope::Values)
        for (const auto& [first, last] : row.bytes)
          for (std::size_t o = first; o <= last; ++o) owners[o] = 1;
    for (const kpx::fields::NotShown& n : kpx::fields::notShown())
      if (n.scope == scope)
        for (std::size_t o = n.first; o <= n.last; ++o) {
          EXPECT_EQ(owners[o], 0) << "byte " << o << " is a field's and named not shown: " << n.why;
          owners[o] = 2;
        }
    for (std::size_t o = 0; o < kpx::kRecordSize; ++o)
      EXPECT_NE(owners[o], 0) << (scope == Scope::Entry ? "entry" : "device") << " byte " << o << " is no field's and not named";
  }
}

// ---- In English ----

// The rows that say their diff line and sheet text in English, and a relay left empty as a fresh
// store leaves it. These run after every other test: the translation, once installed, stays.
struct EnglishCase {
  std::string name;
  std::vector<Write> writes;
  English english;
};
void PrintTo(const EnglishCase& c, std::ostream* os) { *os << c.name; }

std::vector<EnglishCase> englishCases() {
  std::vector<EnglishCase> out;
  for (const Row& row : rows())
    if (row.english) out.push_back({rowName(row), row.writes, *row.english});
  out.push_back({"entry_relay_empty", {{5, 4, {F}}},
                 {.diff = "entry 6: Relay Linked ON → —", .entry = "6", .column = "Relay", .sheet = "—"}});
  return out;
}

class SurfacesInEnglish : public ::testing::TestWithParam<EnglishCase> {};

TEST_P(SurfacesInEnglish, DiffAndSheetSpeakTheWindowsWords) {
  ASSERT_TRUE(kpx::i18n::installTranslations(*qApp, kpx::i18n::Language::English));
  const EnglishCase& c = GetParam();
  const Bytes changed = written(c.writes);
  EXPECT_EQ(diffLines(referenceBytes(), changed), std::vector<std::string>{c.english.diff});
  EXPECT_EQ(sheetValue(sheetTextOf(changed), c.english.entry, c.english.column), std::optional<std::string>(c.english.sheet));
}

INSTANTIATE_TEST_SUITE_P(SomeFields, SurfacesInEnglish, ::testing::ValuesIn(englishCases()),
                         [](const auto& info) { return info.param.name; });

TEST(SurfaceRows, SayTheContactModeRelayAndSendModeInEnglish) {
  std::set<std::string> named;
  for (const EnglishCase& c : englishCases()) named.insert(c.name);
  for (const char* name : {"entry_send_mode", "entry_relay", "entry_relay_empty", "device_joint_setting"})
    EXPECT_TRUE(named.count(name)) << name;
}

}  // namespace

int main(int argc, char** argv) {
  // The sheet lays out a text document for a PDF writer: a GUI application, without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
