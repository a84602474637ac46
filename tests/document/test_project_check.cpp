// The project check over the reference project and over copies of it with one field changed at a
// literal file offset: which findings appear or go, with their texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "document/project_check.h"
#include "document/project_file.h"

namespace {

using kpx::check::Finding;
using kpx::check::Severity;
using Bytes = std::vector<std::uint8_t>;
// Severity markers for the expected rows. A row lists severity, entry, field, rule and message in
// the order `Finding` is initialised.
constexpr Severity E = Severity::Error, W = Severity::Warning;
// An empty entry means the finding belongs to no key. The other rows give a zero-based record
// index, so entry 5 goes with a message about 按鍵 6.
constexpr std::optional<std::size_t> kDevice = std::nullopt;
// Ending shared by the link, unreachable and duplicate-TX messages; the other messages do not
// carry it. It must stay above `kCases`: both are initialised at run time, in the order they are
// defined in this file, and the rows append this string.
const std::string kNote = " (連結值 N 指第 N 號按鍵 (記錄索引 N−1))";

// Reads the file anew on each call, so a test can alter its copy without affecting another test.
// If the stream does not open, the result is an empty vector, not an error.
Bytes referenceBytes() {
  // Binary mode matters because the tests address fields by file offset. A text mode that
  // translates line ends would shift every byte after the first translated one.
  std::ifstream in(KPX_TEST_DATA "/reference.kpx", std::ios::binary);
  // Stream buffer iterators take raw characters and skip no whitespace, so bytes such as 20 or 0A
  // are kept. The default-constructed iterator marks the end.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the two steps in the order the check needs: decode the bytes into a table, then check that
// table. The table is local, so nothing from checking the reference carries over into checking a
// changed copy.
std::vector<Finding> check(const Bytes& file) {
  kpx::KeyTable table;
  kpx::project::decode(file, table);
  return kpx::check::checkProject(table);
}

// Puts one finding on each line for the failure output. The entry is printed as its record index,
// so a finding on 按鍵 6 appears as 5, and one without an entry appears as "device", including one
// about the file.
std::string show(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings)
    out += std::string(kpx::check::severityKeyword(f.severity)) + " " +
           (f.entry ? std::to_string(*f.entry) : std::string("device")) + " " + f.field + " " + f.rule + " " +
           f.message + "\n";
  return out;
}

}  // namespace

namespace kpx::check {
// googletest finds this overload by argument-dependent lookup, so it has to be in the namespace of
// `Finding`. In the anonymous namespace it would not be found, and a failed comparison would not
// print findings in this form.
void PrintTo(const Finding& f, std::ostream* os) {
  *os << severityKeyword(f.severity) << " " << (f.entry ? std::to_string(*f.entry) : std::string("device")) << " "
      << f.field << " " << f.rule << " " << f.message;
}
}  // namespace kpx::check

namespace {

// Findings of `after` that `before` does not have.
std::vector<Finding> minus(const std::vector<Finding>& after, const std::vector<Finding>& before) {
  // Keeps the order of `after`, which lets the caller compare the result with a literal list. It
  // tests membership only: a finding that `before` holds once and `after` holds twice is not
  // returned.
  std::vector<Finding> out;
  for (const Finding& f : after)
    if (std::find(before.begin(), before.end(), f) == before.end()) out.push_back(f);
  return out;
}

// Pins the complete result for the unchanged file: 18 warnings and no errors. Entry 63 is
// unreachable, yet its own four links are still checked, so being in use is what decides whether
// an entry's links are looked at. Within an entry the rows run RX1, RX2, schedule, delay, then the
// reachability finding.
TEST(ProjectCheck, ReferenceProjectHasLinkWarningsAndOneUnreachableEntry) {
  // Entries in use: 1, 3, 6, 41 (second entry of key 1, the switch mode is on) and 63. Entry 6 is
  // reached by entry 1's schedule link; entry 63 by nothing. Every other link names an unused entry.
  const std::vector<Finding> expected = {
      {W, 0, "rx2_link", "link-to-unused", "按鍵 1「大門開啟」: RX2 連結 4 指向按鍵 4，該按鍵未使用" + kNote},
      {W, 0, "delay_link", "link-to-unused", "按鍵 1「大門開啟」: 延遲連結 7 指向按鍵 7，該按鍵未使用" + kNote},
      {W, 2, "rx1_link", "link-to-unused", "按鍵 3「投影機電源」: RX1 連結 8 指向按鍵 8，該按鍵未使用" + kNote},
      {W, 2, "rx2_link", "link-to-unused", "按鍵 3「投影機電源」: RX2 連結 9 指向按鍵 9，該按鍵未使用" + kNote},
      {W, 2, "schedule_link", "link-to-unused", "按鍵 3「投影機電源」: 排程連結 11 指向按鍵 11，該按鍵未使用" + kNote},
      {W, 2, "delay_link", "link-to-unused", "按鍵 3「投影機電源」: 延遲連結 12 指向按鍵 12，該按鍵未使用" + kNote},
      {W, 5, "rx1_link", "link-to-unused", "按鍵 6「窗簾下降」: RX1 連結 13 指向按鍵 13，該按鍵未使用" + kNote},
      {W, 5, "rx2_link", "link-to-unused", "按鍵 6「窗簾下降」: RX2 連結 14 指向按鍵 14，該按鍵未使用" + kNote},
      {W, 5, "schedule_link", "link-to-unused", "按鍵 6「窗簾下降」: 排程連結 16 指向按鍵 16，該按鍵未使用" + kNote},
      {W, 5, "delay_link", "link-to-unused", "按鍵 6「窗簾下降」: 延遲連結 17 指向按鍵 17，該按鍵未使用" + kNote},
      {W, 40, "rx1_link", "link-to-unused", "按鍵 41「音量增加」: RX1 連結 18 指向按鍵 18，該按鍵未使用" + kNote},
      {W, 40, "schedule_link", "link-to-unused", "按鍵 41「音量增加」: 排程連結 21 指向按鍵 21，該按鍵未使用" + kNote},
      {W, 40, "delay_link", "link-to-unused", "按鍵 41「音量增加」: 延遲連結 22 指向按鍵 22，該按鍵未使用" + kNote},
      {W, 62, "rx1_link", "link-to-unused", "按鍵 63「ALL OFF 全關」: RX1 連結 23 指向按鍵 23，該按鍵未使用" + kNote},
      {W, 62, "rx2_link", "link-to-unused", "按鍵 63「ALL OFF 全關」: RX2 連結 24 指向按鍵 24，該按鍵未使用" + kNote},
      {W, 62, "schedule_link", "link-to-unused", "按鍵 63「ALL OFF 全關」: 排程連結 26 指向按鍵 26，該按鍵未使用" + kNote},
      {W, 62, "delay_link", "link-to-unused", "按鍵 63「ALL OFF 全關」: 延遲連結 27 指向按鍵 27，該按鍵未使用" + kNote},
      {W, 62, "in_use", "unreachable",
       "按鍵 63「ALL OFF 全關」: 使用中，但不是版面的按鍵、不是四個輸入之一，也沒有可到達的按鍵以 RX1、RX2、排程或延遲連結到它" +
           kNote},
  };
  const auto found = check(referenceBytes());
  // Vector equality covers order and number as well as content, so an extra, missing or moved
  // finding fails. The message then lists everything that was found.
  EXPECT_EQ(found, expected) << show(found);
}

// One row of the table below: an edit to the reference file and its effect on the findings in both
// directions. Findings the edit leaves alone are not listed.
struct Case {
  // Serves only as the label printed for the row; the test logic does not read it.
  const char* what;
  // Each pair overwrites consecutive bytes from its offset. Entry 6 has its TX count at 1070 + 8 =
  // 1078 and its six TX bytes at 1079 to 1084, so seven FF bytes at 1078 empty both the count and
  // the string, while a single 04 there leaves bytes 5 and 6 beyond the count.
  std::vector<std::pair<std::size_t, Bytes>> writes;  // file offset, bytes written there
  // Findings only the changed copy has, in the order the check reports them. An empty list states
  // that the new value is accepted, as for send mode 201, while 202 gives an error.
  std::vector<Finding> added;
  // Findings only the reference has. Changing entry 1's delay link from 7 to 0 fills both lists:
  // the link-to-unused warning goes and a link-out-of-range warning comes.
  std::vector<Finding> removed;
};

// Has to share a namespace with `Case` for googletest to find it. It prints the label in place of
// the row's contents.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Records start at 214 x index: entry 1 at 0, entry 3 at 428, entry 6 at 1070, the device
// settings at 13482. Cell k of a record is its byte 8 + k.
const Case kCases[] = {
    {"TX count above 45", {{1078, {0x2E}}}, {{E, 5, "tx", "count-too-large", "按鍵 6「窗簾下降」: TX 位元組數 46 (2E) 超過 45"}}, {}},
    {"RX1 count above 15", {{1126, {0x10}}}, {{E, 5, "rx1", "count-too-large", "按鍵 6「窗簾下降」: RX1 位元組數 16 (10) 超過 15"}}, {}},
    {"RX2 count above 15", {{1144, {0x1F}}}, {{E, 5, "rx2", "count-too-large", "按鍵 6「窗簾下降」: RX2 位元組數 31 (1F) 超過 15"}}, {}},
    {"FF holes inside the counted TX bytes", {{1080, {0xFF, 0xFF}}},
     {{E, 5, "tx", "hole-in-bytes", "按鍵 6「窗簾下降」: TX 位元組數為 6，但第 2–3 個位元組是空的 (FF)，會送出 FF"}}, {}},
    {"RX1 bytes beyond its count", {{1126, {0x01}}},
     {{E, 5, "rx1", "bytes-beyond-count", "按鍵 6「窗簾下降」: RX1 位元組數為 1，但第 2 個位元組還有值，不會送出"}}, {}},
    {"TX bytes beyond a smaller count", {{1078, {0x04}}},
     {{E, 5, "tx", "bytes-beyond-count", "按鍵 6「窗簾下降」: TX 位元組數為 4，但第 5–6 個位元組還有值，不會送出"}}, {}},
    {"TX bytes without a count", {{1078, {0xFF}}},
     {{E, 5, "tx", "count-missing", "按鍵 6「窗簾下降」: TX 的位元組數是空的 (FF)，但有 6 個位元組，不會送出"}}, {}},
    {"option 1: the first TX string runs into the second at cell 16", {{8, {0x10}}},
     {{E, 0, "tx", "count-too-large", "按鍵 1「大門開啟」: TX 位元組數 16 (10) 超過 15：選項 1 的第二組 TX 由格 16 開始"}}, {}},
    {"option 2: the second TX string at cell 32 has a hole", {{428 + 8 + 32, {0x05}}},
     {{E, 2, "tx2", "hole-in-bytes", "按鍵 3「投影機電源」: 第二組 TX 位元組數為 5，但第 4–5 個位元組是空的 (FF)，會送出 FF"}}, {}},
    {"send mode 22 is in no list", {{1075, {0x16}}},
     {{E, 5, "send_mode", "send-mode-unknown", "按鍵 6「窗簾下降」: 發射方式 的值 22 不在清單中 (DBCLICK、一次碼 … 1000ms連續碼)"}}, {}},
    {"relay 9 is in no list", {{1074, {0x09}}},
     {{E, 5, "relay", "relay-unknown", "按鍵 6「窗簾下降」: 繼電器 的值 9 不在清單中 (無、一 ON、一 OFF、二 ON、二 OFF、一 ON 二 OFF、一 OFF 二 ON、連動式 ON、連動式 OFF)"}}, {}},
    {"relay FF: the list without a selection, as a store leaves it", {{1074, {0xFF}}}, {}, {}},
    {"serial format with baud index 9", {{1073, {0x9C}}},
     {{E, 5, "serial_format", "serial-format-unknown", "按鍵 6「窗簾下降」: 鮑率 的值 9 不在清單中 (1200、1800、2400、4800、7200、9600、14400、19200、38400)"}}, {}},
    {"serial format with parity code 1", {{1073, {0x8D}}},
     {{E, 5, "serial_format", "serial-format-unknown", "按鍵 6「窗簾下降」: 同位元 的值 1 不在清單中 (無 (None)、奇數 (Odd)、偶數 (Even))"}}, {}},
    {"empty serial format", {{1073, {0xFF}}},
     {{E, 5, "serial_format", "serial-format-empty", "按鍵 6「窗簾下降」: 傳輸格式是空的 (FF)，不知用何種鮑率與格式送出"}}, {}},
    {"option 6", {{1076, {0x06}}}, {{E, 5, "option", "option-unknown", "按鍵 6「窗簾下降」: 選項 的值 6 不在清單中 (無、TX 16、TX 32、RX / UP、+、-)"}}, {}},
    {"read value with option 3", {{1077, {0x10}}},
     {{E, 5, "read_value", "read-value-without-option", "按鍵 6「窗簾下降」: 讀取值 16 只在選項 4 或 5 時使用，但選項是 3"}}, {}},
    {"record index of another record", {{1072, {0x07}}},
     {{E, 5, "record_index", "record-index-mismatch", "按鍵 6「窗簾下降」: 記錄索引 (位元組 2) 是 7，應為 5"}}, {}},
    {"schedule link moved from an entry in use to an unused one", {{93, {0x0A}}},
     {{W, 0, "schedule_link", "link-to-unused", "按鍵 1「大門開啟」: 排程連結 10 指向按鍵 10，該按鍵未使用" + kNote},
      {W, 5, "in_use", "unreachable",
       "按鍵 6「窗簾下降」: 使用中，但不是版面的按鍵、不是四個輸入之一，也沒有可到達的按鍵以 RX1、RX2、排程或延遲連結到它" + kNote}},
     {}},
    {"delay link 0 names no entry", {{95, {0x00}}},
     {{W, 0, "delay_link", "link-out-of-range", "按鍵 1「大門開啟」: 延遲連結 0 不指向任何按鍵 (有效值 1–63)" + kNote}},
     {{W, 0, "delay_link", "link-to-unused", "按鍵 1「大門開啟」: 延遲連結 7 指向按鍵 7，該按鍵未使用" + kNote}}},
    {"RX1 link 64 names no entry", {{73, {0x40}}},
     {{W, 0, "rx1_link", "link-out-of-range", "按鍵 1「大門開啟」: RX1 連結 64 不指向任何按鍵 (有效值 1–63)" + kNote}}, {}},
    {"entry 3 sends entry 1's TX string", {{436, {0x05, 0x50, 0x57, 0x52, 0x4F, 0x4E}}},
     {{W, 2, "tx", "duplicate-tx", "按鍵 3「投影機電源」: TX 與按鍵 1「大門開啟」相同，兩個按鍵或輸入送出同一字串" + kNote}}, {}},
    {"contact mode: the second entry of key 1 is no input any more", {{13482 + 99, {0x00}}},
     {{W, 40, "in_use", "unreachable",
       "按鍵 41「音量增加」: 使用中，但不是版面的按鍵、不是四個輸入之一，也沒有可到達的按鍵以 RX1、RX2、排程或延遲連結到它" + kNote}},
     {}},
    {"a link from entry 6 reaches entry 63", {{1070 + 8 + 87, {0x3F}}},
     {},
     {{W, 5, "delay_link", "link-to-unused", "按鍵 6「窗簾下降」: 延遲連結 17 指向按鍵 17，該按鍵未使用" + kNote},
      {W, 62, "in_use", "unreachable",
       "按鍵 63「ALL OFF 全關」: 使用中，但不是版面的按鍵、不是四個輸入之一，也沒有可到達的按鍵以 RX1、RX2、排程或延遲連結到它" + kNote}}},
    {"entry 6 out of use: entry 1's schedule link names an unused entry", {{1070, {0x00}}},
     {{W, 0, "schedule_link", "link-to-unused", "按鍵 1「大門開啟」: 排程連結 6 指向按鍵 6，該按鍵未使用" + kNote}},
     {{W, 5, "rx1_link", "link-to-unused", "按鍵 6「窗簾下降」: RX1 連結 13 指向按鍵 13，該按鍵未使用" + kNote},
      {W, 5, "rx2_link", "link-to-unused", "按鍵 6「窗簾下降」: RX2 連結 14 指向按鍵 14，該按鍵未使用" + kNote},
      {W, 5, "schedule_link", "link-to-unused", "按鍵 6「窗簾下降」: 排程連結 16 指向按鍵 16，該按鍵未使用" + kNote},
      {W, 5, "delay_link", "link-to-unused", "按鍵 6「窗簾下降」: 延遲連結 17 指向按鍵 17，該按鍵未使用" + kNote}}},
    {"key lock 2", {{13482 + 96, {0x02}}},
     {{E, kDevice, "lock", "value-unknown", "裝置設定: 按鍵鎖 的值 2 不在清單中 (關閉、啟動)"}}, {}},
    {"device ID 32", {{13482 + 94, {0x20}}}, {{E, kDevice, "id", "value-unknown", "裝置設定: ID 的值 32 不在清單中 (0–31、無)"}}, {}},
    {"LED unit 2 with an unknown model", {{13482 + 78, {0x70}}},
     {{E, kDevice, "led_unit_2", "value-unknown", "裝置設定: LED 單元 2 型號 的值 112 不在清單中 (QL-A410T、QL-B620T、QL-C730T、QL-E840T、NV-7142、MV-3307)"}}, {}},
    // Values as the window shows them: decimal, the list's captions; empty where the list allows it.
    {"device ID 40, the highest on both sides of the list's end",
     {{13482 + 94, {0x28}}}, {{E, kDevice, "id", "value-unknown", "裝置設定: ID 的值 40 不在清單中 (0–31、無)"}}, {}},
    {"device ID 31 is the list's last", {{13482 + 94, {0x1F}}}, {}, {}},
    {"device ID FF: none", {{13482 + 94, {0xFF}}}, {}, {}},
    {"send mode 201 is the list's last", {{1075, {0xC9}}}, {}, {}},
    {"send mode 202", {{1075, {0xCA}}},
     {{E, 5, "send_mode", "send-mode-unknown", "按鍵 6「窗簾下降」: 發射方式 的值 202 不在清單中 (DBCLICK、一次碼 … 1000ms連續碼)"}}, {}},
    {"send mode FF: the list without a selection", {{1075, {0xFF}}}, {}, {}},
    {"relay 8 is the list's last", {{1074, {0x08}}}, {}, {}},
    {"option FF: the option boxes always hold a choice", {{1076, {0xFF}}},
     {{E, 5, "option", "option-unknown", "按鍵 6「窗簾下降」: 選項 的值 255 不在清單中 (無、TX 16、TX 32、RX / UP、+、-)"}}, {}},
    {"option 5 is the list's last, and takes the read value", {{1076, {0x05}}}, {}, {}},
    {"key lock FF", {{13482 + 96, {0xFF}}},
     {{E, kDevice, "lock", "value-unknown", "裝置設定: 按鍵鎖 的值 255 不在清單中 (關閉、啟動)"}}, {}},
    {"LED function 2", {{13482 + 97, {0x02}}},
     {{E, kDevice, "led_function", "value-unknown", "裝置設定: LED 功能 的值 2 不在清單中 (關閉、啟動)"}}, {}},
    {"LED display 2", {{13482 + 98, {0x02}}},
     {{E, kDevice, "led_display", "value-unknown", "裝置設定: LED 顯示 的值 2 不在清單中 (同步燈、反向燈)"}}, {}},
    {"contact mode 3", {{13482 + 99, {0x03}}},
     {{E, kDevice, "joint_setting", "value-unknown", "裝置設定: DI 模式 的值 3 不在清單中 (接觸式、正反式、開關式)"},
      {W, 40, "in_use", "unreachable",
       "按鍵 41「音量增加」: 使用中，但不是版面的按鍵、不是四個輸入之一，也沒有可到達的按鍵以 RX1、RX2、排程或延遲連結到它" + kNote}},
     {}},
    {"LED unit 1 ID 32", {{13482 + 75, {0x20}}},
     {{E, kDevice, "led_unit_1", "value-unknown", "裝置設定: LED 單元 1 ID 的值 32 不在清單中 (0–31)"}}, {}},
    {"LED unit 4 with a model and no ID", {{13482 + 86, {0x2B}}}, {}, {}},
    // An entry in use that sends nothing.
    {"TX count 0", {{1078, {0x00}}},
     {{E, 5, "tx", "bytes-beyond-count", "按鍵 6「窗簾下降」: TX 位元組數為 0，但第 1–6 個位元組還有值，不會送出"},
      {W, 5, "tx", "tx-empty", "按鍵 6「窗簾下降」: 使用中，但 TX 是空的，按下時不送出任何位元組"}},
     {}},
    {"TX count and bytes all FF", {{1078, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}},
     {{W, 5, "tx", "tx-empty", "按鍵 6「窗簾下降」: 使用中，但 TX 是空的，按下時不送出任何位元組"}}, {}},
    {"TX of one byte is not empty", {{1078, {0x01}}},
     {{E, 5, "tx", "bytes-beyond-count", "按鍵 6「窗簾下降」: TX 位元組數為 1，但第 2–6 個位元組還有值，不會送出"}}, {}},
};

// Needs no members or set-up: it only gives the tests access to their row through `GetParam`.
class ProjectCheckCase : public testing::TestWithParam<Case> {};

// Checks the reference and the edited copy and compares the differences both ways, so the standing
// warnings of the reference need not be repeated in each row.
TEST_P(ProjectCheckCase, OneChangedFieldGivesItsFindings) {
  const Case& c = GetParam();
  const Bytes reference = referenceBytes();
  Bytes changed = reference;
  // Overwrites in place and never lengthens the file, so an offset plus its bytes must stay within
  // the reference. The device settings are record 63, at 214 x 63 = 13482, which puts the key lock
  // at 13482 + 96 = 13578.
  for (const auto& [offset, bytes] : c.writes) std::copy(bytes.begin(), bytes.end(), changed.begin() + offset);
  const auto before = check(reference), after = check(changed);
  // One edit can add findings in two places. Contact mode 3 is an unknown device value, and it
  // also stops the second entry of key 1 from counting as an input, so entry 41 becomes
  // unreachable.
  EXPECT_EQ(minus(after, before), c.added) << show(after);
  // The reverse difference catches findings that vanish. With entry 6 out of use its four link
  // warnings must go, while the forward difference holds the new warning on entry 1's schedule
  // link 6.
  EXPECT_EQ(minus(before, after), c.removed) << show(after);
}

// Creates one test per row, named by its position in `kCases`. Inserting a row in the middle
// therefore renumbers the tests after it; the printed label still identifies the row.
INSTANTIATE_TEST_SUITE_P(Fields, ProjectCheckCase, testing::ValuesIn(kCases));

// These labels need not be the words a message uses: an unknown serial format is reported under
// the part at fault, such as 鮑率, and LED unit messages add 型號 or ID.
TEST(ProjectCheck, FieldKeywordsInWords) {
  // The labels the window's captions give, and the keywords of findings that are no single field.
  const std::pair<const char*, const char*> kTexts[] = {
      {"tx", "TX"},
      {"tx2", "第二組 TX"},
      {"rx1", "RX1"},
      {"rx2", "RX2"},
      {"send_mode", "發射方式"},
      {"relay", "繼電器"},
      {"serial_format", "傳輸格式"},
      {"option", "選項"},
      {"read_value", "讀取值"},
      {"record_index", "記錄索引"},
      {"rx1_link", "RX1 連結"},
      {"rx2_link", "RX2 連結"},
      {"schedule_link", "排程連結"},
      {"delay_link", "延遲連結"},
      {"in_use", "狀態"},
      {"id", "ID"},
      {"lock", "按鍵鎖"},
      {"led_function", "LED 功能"},
      {"led_display", "LED 顯示"},
      {"joint_setting", "DI 模式"},
      {"led_unit_1", "LED 單元 1"},
      {"led_unit_4", "LED 單元 4"},
      {"no_such_field", "no_such_field"},
  };
  // The last pair fixes the fallback: a keyword without a label comes back unchanged, not as an
  // empty text.
  for (const auto& [keyword, text] : kTexts) EXPECT_EQ(kpx::check::fieldText(keyword), text) << keyword;
}

// An entry in use with these values would be reported for its empty serial format and its empty
// TX. The result must hold no device finding either, although key lock FF is an error in the
// reference project's settings.
TEST(ProjectCheck, EntriesNotInUseAreNotLookedAt) {
  // A table as at start-up: nothing in use, every field FF.
  kpx::KeyTable table;
  kpx::resetToStartUp(table);
  EXPECT_TRUE(kpx::check::checkProject(table).empty());
}

}  // namespace

// A file longer than a project: one warning on the file, with the count of bytes not read; a file of
// the project's size (or shorter, which the open refuses before) has none.
TEST(ProjectCheck, TrailingBytesAreAWarningOnTheFile) {
  // The project size is 64 records of 214 bytes, 13696, plus 36 bytes after them. An exact match
  // is the upper limit for having no finding.
  EXPECT_EQ(kpx::check::fileSizeFinding(13732, 13732), std::nullopt);
  EXPECT_EQ(kpx::check::fileSizeFinding(100, 13732), std::nullopt);
  // One byte over is the smallest excess that must be reported.
  const std::optional<kpx::check::Finding> one = kpx::check::fileSizeFinding(13733, 13732);
  // Stops the test here if there is no finding, because the next check dereferences the optional.
  ASSERT_TRUE(one.has_value());
  // The finding has no entry, as with device settings, so the field "file" tells the two apart.
  // The parentheses keep the macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ(*one, (kpx::check::Finding{kpx::check::Severity::Warning, std::nullopt, "file", "trailing-bytes",
                                       "檔案在專案的 13732 個位元組之後還有 1 個位元組，不會讀取"}));
  // A second size shows that the count is computed: 17828 - 13732 = 4096.
  EXPECT_EQ(kpx::check::fileSizeFinding(13732 + 4096, 13732)->message,
            "檔案在專案的 13732 個位元組之後還有 4096 個位元組，不會讀取");
}
