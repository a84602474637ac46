// The project comparison over the reference project and copies of it with fields changed at
// literal file offsets: the lines it gives, word for word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/project_diff.h"
#include "document/project_file.h"
#include "diff_lines.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes referenceBytes() {
  std::ifstream in(KPX_TEST_DATA "/reference.kpx", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using kpx::test::diffLines;

struct Case {
  const char* what;
  std::vector<std::pair<std::size_t, Bytes>> writes;  // file offset, bytes written there
  std::vector<std::string> lines;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Records start at 214 x index: entry 1 at 0, entry 4 at 642, entry 5 at 856, entry 6 at 1070,
// the device settings at 13482; cell k is record byte 8 + k. The settings block starts at 13696,
// the advanced flag at 13724.
const Case kCases[] = {
    {"one TX byte more", {{1078, {0x07}}, {1085, {0x32}}}, {"按鍵 6: TX 43 55 52 54 3D 31 → 43 55 52 54 3D 31 32"}},
    {"RX1 link", {{1143, {0x0E}}}, {"按鍵 6: RX1 連結 13 → 14"}},
    {"RX2 link emptied", {{1070 + 8 + 83, {0xFF}}}, {"按鍵 6: RX2 連結 14 → —"}},
    {"schedule and delay times", {{1070 + 8 + 84, {0x2E}}, {1070 + 8 + 94, {0x33}}},
     {"按鍵 6: 排程時間 45 → 46", "按鍵 6: 延遲時間 50 → 51"}},
    {"send mode", {{1075, {0x1A}}}, {"按鍵 6: 發射方式 DBCLICK → 125ms連續碼"}},
    {"relay", {{1074, {0x00}}}, {"按鍵 6: 繼電器 連動式 ON → 無"}},
    {"serial format",
     {{1073, {0x7A}}},
     {"按鍵 6: 鮑率 38400 → 19200", "按鍵 6: 同位元 無 (None) → 奇數 (Odd)", "按鍵 6: 資料位元 7 bits → 8 bits"}},
    {"option and read value", {{1076, {0x04, 0x10}}}, {"按鍵 6: 選項 RX / UP → +", "按鍵 6: 讀取值 — → 16"}},
    {"an entry put in use", {{642, {0x01}}}, {"按鍵 4: 狀態 未使用 → 使用中"}},
    {"an entry put out of use", {{1070, {0x00}}}, {"按鍵 6: 狀態 使用中 → 未使用"}},
    {"a shorter name", {{1070 + 114, {'A', 'B', 0x00}}}, {"按鍵 6: 名稱 「窗簾下降」 → 「AB」"}},
    {"RX2 bytes", {{1070 + 8 + 67, {0x45}}}, {"按鍵 6: RX2 44 4E → 45 4E"}},
    {"the second TX string of option 1", {{25, {0x51}}}, {"按鍵 1: 第二組 TX 50 57 52 3F → 51 57 52 3F"}},
    {"a cell no field shows, last", {{1070 + 72, {0x05}}, {1075, {0x02}}},
     {"按鍵 6: 發射方式 DBCLICK → 5ms連續碼", "按鍵 6: 其他位元組 72: FF → 72: 05"}},
    {"bytes of an unused record", {{856 + 50, {0x33, 0x34}}, {856 + 60, {0x35}}},
     {"按鍵 5: 其他位元組 50–51: 00 00; 60: 00 → 50–51: 33 34; 60: 35"}},
    {"key lock and contact mode", {{13482 + 96, {0x00}}, {13482 + 99, {0x00}}},
     {"裝置設定: 按鍵鎖 啟動 → 關閉", "裝置設定: DI 模式 開關式 → 接觸式"}},
    {"LED function, display and ID", {{13482 + 94, {0xFF}}, {13482 + 97, {0x01, 0x00}}},
     {"裝置設定: ID 12 → 無", "裝置設定: LED 功能 關閉 → 啟動", "裝置設定: LED 顯示 反向燈 → 同步燈"}},
    {"a LED unit added", {{13482 + 86, {0x60, 0x05, 0x00, 0x01}}},
     {"裝置設定: LED 單元 4 型號 — → QL-A410T", "裝置設定: LED 單元 4 ID — → 5", "裝置設定: LED 單元 4 迴路 — → 1"}},
    {"the 6-key layout",
     {{13482 + 24, {0x28, 0xBF, 0x7F, 0xEE, 0x28, 0x76, 0x7F, 0x9F, 0x28, 0x26, 0x7F, 0x5A,
                    0x93, 0xBF, 0xE9, 0xEE, 0x93, 0x76, 0xE9, 0x9A, 0x93, 0x26, 0xE9, 0x5A}}},
     {"裝置設定: 版面 1 x 3 按鍵 → 2 x 3 按鍵"}},
    {"transfer baud", {{13696, {0x05, 0x00, 0x00, 0x00}}}, {"傳輸設定: 鮑率 4800 → 9600"}},
    {"advanced flag", {{13724, {0x01}}}, {"檔案: 進階檔 否 → 是"}},
    // Every other field of the reference project, its values as the window shows them: decimal,
    // the list's caption, — for an empty value, "(不在清單中: n)" with n in decimal.
    {"RX1 bytes", {{1070 + 8 + 49, {0x56}}}, {"按鍵 6: RX1 55 50 → 56 50"}},
    {"stop bits", {{1073, {0x84}}}, {"按鍵 6: 停止位元 1 bit → 2 bits"}},
    {"serial format emptied", {{1073, {0xFF}}},
     {"按鍵 6: 鮑率 38400 → —", "按鍵 6: 同位元 無 (None) → —", "按鍵 6: 資料位元 7 bits → —", "按鍵 6: 停止位元 1 bit → —"}},
    {"parity code 1", {{1073, {0x8D}}}, {"按鍵 6: 同位元 無 (None) → (不在清單中: 1)"}},
    {"send mode emptied", {{1075, {0xFF}}}, {"按鍵 6: 發射方式 DBCLICK → —"}},
    {"send mode 22, in no list", {{1075, {0x16}}}, {"按鍵 6: 發射方式 DBCLICK → (不在清單中: 22)"}},
    {"send mode 201, the list's last", {{1075, {0xC9}}}, {"按鍵 6: 發射方式 DBCLICK → 1000ms連續碼"}},
    {"relay emptied, as a fresh store leaves it", {{1074, {0xFF}}}, {"按鍵 6: 繼電器 連動式 ON → —"}},
    {"option 6", {{1076, {0x06}}}, {"按鍵 6: 選項 RX / UP → (不在清單中: 6)"}},
    {"option 0", {{1076, {0x00}}}, {"按鍵 6: 選項 RX / UP → 無"}},
    {"read value 255", {{1077, {0xFF}}, {1076, {0x04}}}, {"按鍵 6: 選項 RX / UP → +"}},
    {"read value 0", {{1077, {0x00}}}, {"按鍵 6: 讀取值 — → 0"}},
    {"schedule link", {{1070 + 8 + 85, {0x0F}}}, {"按鍵 6: 排程連結 16 → 15"}},
    {"delay link emptied", {{1070 + 8 + 87, {0xFF}}}, {"按鍵 6: 延遲連結 17 → —"}},
    {"schedule time emptied, delay time 0", {{1070 + 8 + 84, {0xFF}}, {1070 + 8 + 94, {0x00}}},
     {"按鍵 6: 排程時間 45 → —", "按鍵 6: 延遲時間 50 → 0"}},
    {"record index", {{1072, {0x07}}}, {"按鍵 6: 記錄索引 5 → 7"}},
    {"an emptied name", {{1070 + 114, {0x00}}}, {"按鍵 6: 名稱 「窗簾下降」 → —"}},
    {"TX emptied", {{1078, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}}, {"按鍵 6: TX 43 55 52 54 3D 31 → —"}},
    {"TX count 0", {{1078, {0x00}}}, {"按鍵 6: TX 43 55 52 54 3D 31 → —"}},
    {"OFF 255 in record 0 and its copy", {{112, {0xFF}}, {109, {0xFF}}}, {"數值 (全部記錄): OFF 44 → 255"}},
    {"2 ON in record 0 without its copy", {{113, {0x00}}}, {"數值 (全部記錄): 2 ON 55 → 0 (副本 55)"}},
    {"device ID 40", {{13482 + 94, {0x28}}}, {"裝置設定: ID 12 → (不在清單中: 40)"}},
    {"device ID 0", {{13482 + 94, {0x00}}}, {"裝置設定: ID 12 → 0"}},
    {"key lock emptied", {{13482 + 96, {0xFF}}}, {"裝置設定: 按鍵鎖 啟動 → —"}},
    {"contact mode forward/reverse", {{13482 + 99, {0x01}}}, {"裝置設定: DI 模式 開關式 → 正反式"}},
    {"contact mode 3", {{13482 + 99, {0x03}}}, {"裝置設定: DI 模式 開關式 → (不在清單中: 3)"}},
    {"LED unit 1 on loops 1 and 3", {{13482 + 76, {0x00, 0x05}}}, {"裝置設定: LED 單元 1 迴路 3 → 1,3"}},
    {"LED unit 1 on a bit no loop has", {{13482 + 76, {0x00, 0x20}}}, {"裝置設定: LED 單元 1 迴路 3 → (不在清單中: 32)"}},
    {"LED unit 1 on loop 6", {{13482 + 76, {0x01, 0x00}}}, {"裝置設定: LED 單元 1 迴路 3 → 6"}},
    {"LED unit 2 with an unknown model", {{13482 + 78, {0x70}}}, {"裝置設定: LED 單元 2 型號 NV-7142 → (不在清單中: 112)"}},
    {"LED unit 3 ID 32", {{13482 + 83, {0x20}}}, {"裝置設定: LED 單元 3 ID 31 → (不在清單中: 32)"}},
    {"model name", {{13482 + 114, {'8'}}}, {"裝置設定: 型號名稱 「7B52K」 → 「8B52K」"}},
    {"device settings out of use", {{13482, {0x00}}}, {"裝置設定: 狀態 使用中 → 未使用"}},
    {"the identity", {{13482 + 9, {0x4C}}},
     {"裝置設定: 裝置區塊 3F 58 02 01 07 FF 0A 4B 53 56 20 52 2D 37 42 35 32 1E 4B 53 56 21 → "
      "3F 58 02 01 07 FF 0A 4C 53 56 20 52 2D 37 42 35 32 1E 4B 53 56 21",
      "裝置設定: 識別碼 KSV R-7B52 → LSV R-7B52"}},
    {"a key area of no layout", {{13482 + 24, {0x4E}}},
     {"裝置設定: 版面 1 x 3 按鍵 → 4E BF BF EE 4D 76 BF 9F 4D 26 BF 5A FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF "
      "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"}},
    {"reserved device bytes", {{13482 + 95, {0x00}}}, {"裝置設定: 其他位元組 95: FF → 95: 00"}},
    {"transfer baud 9, in no list", {{13696, {0x09}}}, {"傳輸設定: 鮑率 4800 → (不在清單中: 9)"}},
    {"transfer data bits, parity, stop bits", {{13700, {0x00}}, {13704, {0xFF, 0xFF, 0xFF, 0xFF}}, {13708, {0x01}}},
     {"傳輸設定: 同位元 偶數 (Even) → —", "傳輸設定: 資料位元 7 bits → 8 bits", "傳輸設定: 停止位元 2 bits → 1 bit"}},
    {"the settings block's values", {{13712, {0xFF}}, {13716, {0x00}}, {13720, {0x38}}},
     {"檔案: 設定區 1 ON 33 → 255", "檔案: 設定區 OFF 44 → 0", "檔案: 設定區 2 ON 55 → 56"}},
};

class ProjectDiffCase : public testing::TestWithParam<Case> {};

TEST_P(ProjectDiffCase, ChangedFieldsInWords) {
  const Case& c = GetParam();
  const Bytes reference = referenceBytes();
  Bytes changed = reference;
  for (const auto& [offset, bytes] : c.writes) std::copy(bytes.begin(), bytes.end(), changed.begin() + offset);
  EXPECT_EQ(diffLines(reference, changed), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Fields, ProjectDiffCase, testing::ValuesIn(kCases));

TEST(ProjectDiff, EqualFilesHaveNoChanges) {
  const Bytes reference = referenceBytes();
  EXPECT_TRUE(diffLines(reference, reference).empty());
}

TEST(ProjectDiff, ValuesEveryRecordCarriesAreOneLine) {
  // 1 ON is byte 1 and its copy byte 108 of the records: 33 (21 hex) in the reference wherever a
  // store wrote them (the cleared records hold 00).
  const Bytes reference = referenceBytes();
  Bytes changed = reference;
  for (std::size_t record = 0; record < 64; ++record)
    if (reference[214 * record + 1] == 0x21 && reference[214 * record + 108] == 0x21)
      changed[214 * record + 1] = changed[214 * record + 108] = 0x22;
  EXPECT_EQ(diffLines(reference, changed), std::vector<std::string>{"數值 (全部記錄): 1 ON 33 → 34"});
  // A record whose copy did not change the same way keeps its own line.
  changed[214 * 2 + 108] = 0x21;
  EXPECT_EQ(diffLines(reference, changed),
            (std::vector<std::string>{"按鍵 3: 其他位元組 1: 21 → 1: 22", "數值 (全部記錄): 1 ON 33 → 34"}));
}

TEST(ProjectDiff, EveryChangedByteIsReported) {
  // Whatever single byte changes, at least one line says so: every byte of an entry in use (entry
  // 1), of an unused record (entry 5), of the device settings, and the settings block and flag.
  // (A changed model tag makes a file of another model, which is not compared at all.)
  const Bytes reference = referenceBytes();
  std::vector<std::size_t> offsets;
  for (const std::size_t start : {std::size_t{0}, std::size_t{856}, std::size_t{13482}})
    for (std::size_t o = 0; o < 214; ++o) offsets.push_back(start + o);
  for (std::size_t o = 13696; o < 13728; ++o) offsets.push_back(o);
  for (const std::size_t offset : offsets) {
    Bytes changed = reference;
    changed[offset] ^= 0x5A;
    EXPECT_FALSE(diffLines(reference, changed).empty()) << "offset " << offset;
  }
}

}  // namespace
