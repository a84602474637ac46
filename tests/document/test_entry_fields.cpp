// The table of fields: each row's bytes and keys, each list row by row, what a field shows, and
// that every byte of an entry and of the device settings is a field's or named as not shown.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "document/entry_fields.h"

namespace {

using namespace kpx;
using fields::Encoding;
using fields::Scope;

// One expected row of the field table. Lookups need scope and keyword together, since "in_use"
// stands under both Entry and Device. Offsets of Entry, Values and Device rows count from the
// start of a 214-byte record; those of Transfer and File rows start at 13696, the size of the
// whole key table.
struct Row {
  Scope scope;
  const char* keyword;
  const char* key;
  std::size_t offset, size;
  std::uint8_t mask;
  const char* label;
};

// Row i is compared with field i, so the order of the table is checked too: a field added, removed
// or moved needs the same change here.
TEST(EntryFields, EveryRowHasItsBytesKeyAndLabel) {
  const Row rows[] = {
      {Scope::Entry, "in_use", "", 0, 1, 0xFF, "狀態"},
      {Scope::Entry, "name", "name", 114, 100, 0xFF, "名稱"},
      {Scope::Entry, "tx", "tx", 8, 46, 0xFF, "TX"},
      {Scope::Entry, "rx1", "rx1", 56, 16, 0xFF, "RX1"},
      {Scope::Entry, "rx2", "rx2", 74, 16, 0xFF, "RX2"},
      {Scope::Entry, "send_mode", "send_mode", 5, 1, 0xFF, "發射方式"},
      {Scope::Entry, "relay", "relay", 4, 1, 0xFF, "繼電器"},
      {Scope::Entry, "serial_format.baud", "serial_format.baud", 3, 1, 0xF0, "鮑率"},
      {Scope::Entry, "serial_format.parity", "serial_format.parity", 3, 1, 0x03, "同位元"},
      {Scope::Entry, "serial_format.data_bits", "serial_format.data_bits", 3, 1, 0x04, "資料位元"},
      {Scope::Entry, "serial_format.stop_bits", "serial_format.stop_bits", 3, 1, 0x08, "停止位元"},
      {Scope::Entry, "option", "option", 6, 1, 0xFF, "選項"},
      {Scope::Entry, "read_value", "read_value", 7, 1, 0xFF, "讀取值"},
      {Scope::Entry, "rx1_link", "links.rx1", 73, 1, 0xFF, "RX1 連結"},
      {Scope::Entry, "rx2_link", "links.rx2", 91, 1, 0xFF, "RX2 連結"},
      {Scope::Entry, "schedule_time", "schedule_time", 92, 1, 0xFF, "排程時間"},
      {Scope::Entry, "schedule_link", "links.schedule", 93, 1, 0xFF, "排程連結"},
      {Scope::Entry, "delay_link", "links.delay", 95, 1, 0xFF, "延遲連結"},
      {Scope::Entry, "delay_time", "delay_time", 102, 1, 0xFF, "延遲時間"},
      {Scope::Entry, "record_index", "", 2, 1, 0xFF, "記錄索引"},
      {Scope::Values, "on1", "on1", 1, 1, 0xFF, "1 ON"},
      {Scope::Values, "off", "off", 112, 1, 0xFF, "OFF"},
      {Scope::Values, "on2", "on2", 113, 1, 0xFF, "2 ON"},
      {Scope::Device, "in_use", "in_use", 0, 1, 0xFF, "狀態"},
      {Scope::Device, "device_block", "device_block", 2, 22, 0xFF, "裝置區塊"},
      {Scope::Device, "identity", "identity", 9, 10, 0xFF, "識別碼"},
      {Scope::Device, "key_areas", "key_areas", 24, 48, 0xFF, "版面"},
      {Scope::Device, "led_unit.model", "led_units.model", 74, 1, 0xFF, "LED 單元 %1 型號"},
      {Scope::Device, "led_unit.id", "led_units.id", 75, 1, 0xFF, "LED 單元 %1 ID"},
      {Scope::Device, "led_unit.loops", "led_units.loops", 76, 2, 0xFF, "LED 單元 %1 迴路"},
      {Scope::Device, "id", "id", 94, 1, 0xFF, "ID"},
      {Scope::Device, "lock", "lock", 96, 1, 0xFF, "按鍵鎖"},
      {Scope::Device, "led_function", "led_function", 97, 1, 0xFF, "LED 功能"},
      {Scope::Device, "led_display", "led_display", 98, 1, 0xFF, "LED 顯示"},
      {Scope::Device, "joint_setting", "joint_setting", 99, 1, 0xFF, "DI 模式"},
      {Scope::Device, "model_name", "model_name", 114, 100, 0xFF, "型號名稱"},
      {Scope::Transfer, "baud", "baud", 13696, 4, 0xFF, "鮑率"},
      {Scope::Transfer, "parity", "parity", 13704, 4, 0xFF, "同位元"},
      {Scope::Transfer, "data_bits", "data_bits", 13700, 4, 0xFF, "資料位元"},
      {Scope::Transfer, "stop_bits", "stop_bits", 13708, 4, 0xFF, "停止位元"},
      {Scope::File, "on1", "values.on1", 13712, 4, 0xFF, "設定區 1 ON"},
      {Scope::File, "off", "values.off", 13716, 4, 0xFF, "設定區 OFF"},
      {Scope::File, "on2", "values.on2", 13720, 4, 0xFF, "設定區 2 ON"},
      {Scope::File, "advanced_flag", "advanced_flag", 13724, 4, 0xFF, "進階檔"},
      {Scope::File, "model_tag", "model_tag", 13728, 4, 0xFF, "型號標籤"},
  };
  // Stops on a different count, because the loop below runs over rows and would index past the end
  // of a shorter field table.
  ASSERT_EQ(fields::all().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const fields::Field& f = fields::all()[i];
    const Row& r = rows[i];
    SCOPED_TRACE(r.keyword);
    EXPECT_EQ(f.scope, r.scope);
    EXPECT_EQ(f.keyword, r.keyword);
    EXPECT_EQ(f.key, r.key);
    EXPECT_EQ(f.offset, r.offset);
    EXPECT_EQ(f.size, r.size);
    EXPECT_EQ(f.mask, r.mask);
    EXPECT_STREQ(f.label, r.label);
    // Compares addresses: the lookup has to give back the table's own element, so two fields
    // sharing a keyword in one scope could not both pass.
    EXPECT_EQ(fields::byKeyword(r.scope, r.keyword), &f);
  }
  // The LED units repeat every 4 bytes, four times; nothing else repeats.
  for (const fields::Field& f : fields::all()) {
    const bool unit = f.keyword.starts_with("led_unit.");
    EXPECT_EQ(f.repeat, unit ? 4 : 1) << f.keyword;
    EXPECT_EQ(f.stride, unit ? 4 : 0) << f.keyword;
  }
}

// Every byte of an entry and of the device settings is covered by a field (the LED units four
// times over) or named as not shown; none by two fields, except the serial format's four bit
// fields sharing byte 3 and the identity inside the device block.
TEST(EntryFields, EveryRecordByteIsCoveredOnce) {
  for (const Scope scope : {Scope::Entry, Scope::Device}) {
    // One counter for each byte of a record, zeroed for each scope. At the end each must stand at
    // exactly 1: 0 is a byte nobody accounts for, 2 an overlap.
    std::array<int, kRecordSize> cover{};
    const auto mark = [&](std::size_t first, std::size_t size) {
      for (std::size_t o = first; o < first + size; ++o) ++cover[o];
    };
    for (const fields::Field& f : fields::all()) {
      // The Values fields count for both kinds of record, as bytes 1, 112 and 113 hold them in
      // each. Transfer and File fields must drop out here: their offsets from 13696 up lie outside
      // the 214 counters.
      if (f.scope != scope && !(f.scope == Scope::Values)) continue;
      if (f.keyword == "identity") continue;  // bytes 9..18 of the device block
      // The baud row stands for the whole of byte 3: the masks F0, 08, 04 and 03 together make FF.
      if (f.keyword.starts_with("serial_format.") && f.keyword != "serial_format.baud") continue;
      // A field that does not repeat runs once with n = 0. For the loops of the fourth LED unit, n
      // = 3 gives 76 + 3 x 4 = 88, and the size of 2 marks bytes 88 and 89.
      for (std::size_t n = 0; n < f.repeat; ++n) mark(fields::offsetOf(f, n), f.size);
      // A copy offset of 0 means the field has no copy, which is unambiguous because byte 0
      // belongs to in_use.
      if (f.copyOffset) mark(f.copyOffset, 1);
    }
    for (const fields::NotShown& n : fields::notShown())
      if (n.scope == scope) mark(n.first, n.last - n.first + 1);
    for (std::size_t o = 0; o < kRecordSize; ++o)
      EXPECT_EQ(cover[o], 1) << (scope == Scope::Entry ? "entry byte " : "device byte ") << o;
  }
}

// An expected list item: position is its place in the list, value is what a record stores, and the
// JSON form is the name or, when name is null, the number.
struct ListRow {
  int position;
  std::uint16_t value;
  const char* caption;
  int number;
  const char* name;
};

// Checks the given rows in both directions: position to item, then JSON form and stored value back
// to it. The rows may be a sample, so the full size is passed separately and long lists are
// checked at their edges and where their pattern changes.
void expectList(const fields::OptionList& list, std::initializer_list<ListRow> rows, std::size_t size) {
  SCOPED_TRACE(std::string(list.key));
  ASSERT_EQ(list.items.size(), size);
  for (const ListRow& r : rows) {
    const fields::Item* item = fields::itemAt(list, r.position);
    ASSERT_NE(item, nullptr) << r.position;
    EXPECT_EQ(item->value, r.value) << r.position;
    EXPECT_EQ(fields::designedCaption(*item), r.caption) << r.position;
    if (r.name) {
      EXPECT_STREQ(item->name, r.name) << r.position;
      EXPECT_EQ(fields::itemOfJsonName(list, r.name), item);
    } else {
      EXPECT_EQ(item->name, nullptr) << r.position;
      EXPECT_EQ(item->number, r.number) << r.position;
      EXPECT_EQ(fields::itemOfJsonNumber(list, r.number), item);
    }
    EXPECT_EQ(fields::positionOfValue(list, r.value), r.position);
  }
  // Just outside either end there is no item. As positionOfValue gives -1 for a value not in the
  // list, its result can go straight into itemAt.
  EXPECT_EQ(fields::itemAt(list, -1), nullptr);
  EXPECT_EQ(fields::itemAt(list, static_cast<int>(size)), nullptr);
}

TEST(EntryFields, OptionListsRowByRow) {
  expectList(fields::kBaudList,
             {{0, 0, "1200", 1200, nullptr}, {1, 1, "1800", 1800, nullptr}, {2, 2, "2400", 2400, nullptr},
              {3, 3, "4800", 4800, nullptr}, {4, 4, "7200", 7200, nullptr}, {5, 5, "9600", 9600, nullptr},
              {6, 6, "14400", 14400, nullptr}, {7, 7, "19200", 19200, nullptr}, {8, 8, "38400", 38400, nullptr}},
             9);
  // Value 1 is left out, so positions 0, 1 and 2 store 0, 2 and 3.
  expectList(fields::kParityList,
             {{0, 0, "無 (None)", 0, "none"}, {1, 2, "奇數 (Odd)", 0, "odd"}, {2, 3, "偶數 (Even)", 0, "even"}}, 3);
  // The stored bit is a choice, not a count: 0 means 8 data bits and 1 means 7. In the next list 0
  // means 2 stop bits.
  expectList(fields::kDataBitsList, {{0, 0, "8 bits", 8, nullptr}, {1, 1, "7 bits", 7, nullptr}}, 2);
  expectList(fields::kStopBitsList, {{0, 0, "2 bits", 2, nullptr}, {1, 1, "1 bit", 1, nullptr}}, 2);
  // The rows follow two runs. From value 2 to 21, value equals position and the time is (value -
  // 1) x 5 ms, so 21 gives 100 ms. From position 22 on, values go up by 5 and times by 25 ms:
  // position 57 stores 26 + 35 x 5 = 201, which is 1000 ms.
  expectList(fields::kSendModeList,
             {{0, 0, "DBCLICK", 0, nullptr},
              {1, 1, "一次碼", 1, nullptr},
              {2, 2, "5ms連續碼", 2, nullptr},
              {3, 3, "10ms連續碼", 3, nullptr},
              {20, 20, "95ms連續碼", 20, nullptr},
              {21, 21, "100ms連續碼", 21, nullptr},
              {22, 26, "125ms連續碼", 26, nullptr},
              {23, 31, "150ms連續碼", 31, nullptr},
              {56, 196, "975ms連續碼", 196, nullptr},
              {57, 201, "1000ms連續碼", 201, nullptr}},
             58);
  // Values between the steps of the second run, or past its end, must not be found; nor must 255,
  // the empty byte.
  for (const std::uint16_t gap : {22, 23, 24, 25, 27, 200, 202, 255}) EXPECT_EQ(fields::positionOfValue(fields::kSendModeList, gap), -1) << gap;
  expectList(fields::kRelayList,
             {{0, 0, "無", 0, nullptr},
              {1, 1, "一 ON", 1, nullptr},
              {2, 2, "一 OFF", 2, nullptr},
              {3, 3, "二 ON", 3, nullptr},
              {4, 4, "二 OFF", 4, nullptr},
              {5, 5, "一 ON 二 OFF", 5, nullptr},
              {6, 6, "一 OFF 二 ON", 6, nullptr},
              {7, 7, "連動式 ON", 7, nullptr},
              {8, 8, "連動式 OFF", 8, nullptr}},
             9);
  expectList(fields::kOptionList,
             {{0, 0, "無", 0, nullptr},
              {1, 1, "TX 16", 1, nullptr},
              {2, 2, "TX 32", 2, nullptr},
              {3, 3, "RX / UP", 3, nullptr},
              {4, 4, "+", 4, nullptr},
              {5, 5, "-", 5, nullptr}},
             6);
  // This list has an item for 255 as well, yet a read_value byte of FF shows the dash in the next
  // test: being empty is decided ahead of the list.
  expectList(fields::kReadValueList, {{0, 0, "0", 0, nullptr}, {254, 254, "254", 254, nullptr}, {255, 255, "255", 255, nullptr}},
             256);
  expectList(fields::kContactModeList,
             {{0, 0, "接觸式", 0, nullptr}, {1, 1, "正反式", 1, nullptr}, {2, 2, "開關式", 2, nullptr}}, 3);
  expectList(fields::kOnOffList, {{0, 0, "關閉", 0, nullptr}, {1, 1, "啟動", 1, nullptr}}, 2);
  expectList(fields::kLedDisplayList, {{0, 0, "同步燈", 0, nullptr}, {1, 1, "反向燈", 1, nullptr}}, 2);
  expectList(fields::kDeviceIdList, {{0, 0, "0", 0, nullptr}, {31, 31, "31", 31, nullptr}}, 32);
  // The codes are neither consecutive nor ascending, so a position can only be looked up, not
  // worked out from a value.
  expectList(fields::kLedModelList,
             {{0, 0x60, "QL-A410T", 0, "QL-A410T"},
              {1, 0x61, "QL-B620T", 0, "QL-B620T"},
              {2, 0x62, "QL-C730T", 0, "QL-C730T"},
              {3, 0x45, "QL-E840T", 0, "QL-E840T"},
              {4, 0x4B, "NV-7142", 0, "NV-7142"},
              {5, 0x2B, "MV-3307", 0, "MV-3307"}},
             6);
  // Each loop is one bit of a 16-bit mask: loops 1 to 5 are bits 0 to 4 of the low byte, loops 6
  // to 10 the same bits of the high byte. The other bits belong to no loop.
  expectList(fields::kLoopList,
             {{0, 0x0001, "1", 1, nullptr},
              {1, 0x0002, "2", 2, nullptr},
              {2, 0x0004, "3", 3, nullptr},
              {3, 0x0008, "4", 4, nullptr},
              {4, 0x0010, "5", 5, nullptr},
              {5, 0x0100, "6", 6, nullptr},
              {6, 0x0200, "7", 7, nullptr},
              {7, 0x0400, "8", 8, nullptr},
              {8, 0x0800, "9", 9, nullptr},
              {9, 0x1000, "10", 10, nullptr}},
             10);
  expectList(fields::kLayoutList,
             {{0, 3, "1 x 3 按鍵", 3, nullptr},
              {1, 6, "2 x 3 按鍵", 6, nullptr},
              {2, 8, "2 x 4 按鍵", 8, nullptr},
              {3, 9, "3 x 3 按鍵", 9, nullptr},
              {4, 12, "3 x 4 按鍵", 12, nullptr}},
             5);
}

// What each field shows, from one record whose bytes are written out here, with the edges of the
// empty value and of the lists.
TEST(EntryFields, ShownAsTheWindowShowsThem) {
  KeyTable table;
  // Bytes not set below stay FF. One of them is byte 2, record_index, which is expected as "255"
  // and not as the dash.
  table.fill(kEmptyByte);
  RecordSpan r = table.record(5);
  r[0] = 1;
  r[1] = 255;
  r[3] = 0x59;  // 9600 ("5"), stop bit choice 1 ("1 bit"), data bit 0 ("8 bits"), parity 1 (no list item)
  r[4] = 0xFF;  // relay: nothing chosen
  r[5] = 26;
  r[6] = 3;
  r[7] = 0xFF;
  // Byte 8 is the TX count: only the three bytes after it are shown, and the FF bytes behind 0A
  // stay out.
  r[8] = 3;
  r[9] = 0x41;
  r[10] = 0x42;
  r[11] = 0x0A;
  r[56] = 0;     // RX1 with no bytes
  r[74] = 16;    // RX2 count beyond its 15 bytes
  r[73] = 40;    // RX1 link
  r[91] = 0xFF;  // RX2 link empty
  // Zero is an ordinary value here and shows as "0", not as the dash of an empty field.
  r[92] = 0;     // schedule time 0
  setRecordName(r, "\xA4\x6A\xAA\xF9");  // 大門 in code page 950
  const struct {
    const char* keyword;
    const char* shown;
  } cases[] = {
      {"in_use", "使用中"},
      {"name", "大門"},
      {"tx", "41 42 0A"},
      {"rx1", "—"},
      {"rx2", "(不在清單中: 16)"},
      {"send_mode", "125ms連續碼"},
      {"relay", "—"},
      {"serial_format.baud", "9600"},
      {"serial_format.parity", "(不在清單中: 1)"},
      {"serial_format.data_bits", "8 bits"},
      {"serial_format.stop_bits", "1 bit"},
      {"option", "RX / UP"},
      {"read_value", "—"},
      {"rx1_link", "40"},
      {"rx2_link", "—"},
      {"schedule_time", "0"},
      {"record_index", "255"},
  };
  for (const auto& c : cases) {
    const fields::Field* f = fields::byKeyword(Scope::Entry, c.keyword);
    ASSERT_NE(f, nullptr) << c.keyword;
    EXPECT_EQ(fields::shownValue(*f, r), c.shown) << c.keyword;
  }
  EXPECT_EQ(fields::shownValue(*fields::byKeyword(Scope::Values, "on1"), r), "255");
  r[3] = 0xFF;  // an empty serial format: each of its parts empty
  // Emptiness is judged on the whole byte before the mask is applied; the high nibble alone would
  // read as index 15, which is not in the list.
  EXPECT_EQ(fields::shownValue(*fields::byKeyword(Scope::Entry, "serial_format.baud"), r), "—");
  r[3] = 0x90;  // baud index 9 names no rate
  EXPECT_EQ(fields::shownValue(*fields::byKeyword(Scope::Entry, "serial_format.baud"), r), "(不在清單中: 9)");
  r[0] = 0;
  EXPECT_EQ(fields::shownValue(*fields::byKeyword(Scope::Entry, "in_use"), r), "未使用");
}

TEST(EntryFields, DeviceSettingsShown) {
  KeyTable table;
  table.fill(kEmptyByte);
  RecordSpan d = table.deviceSettings();
  d[94] = 31;
  d[96] = 1;
  d[97] = 0;
  d[98] = 1;
  d[99] = 2;
  // Units count from 0 in the code, so unit 2 is n = 1 and starts at 74 + 4 = 78. Its loop mask is
  // stored high byte first: 01 00 is 0100.
  d[74 + 4] = 0x45;  // unit 2: QL-E840T, ID 7, loop 6 (mask 0100)
  d[75 + 4] = 7;
  d[76 + 4] = 0x01;
  d[77 + 4] = 0x00;
  d[74 + 8] = 0x13;  // unit 3: a code no model has, loop mask 0003 (loops 1 and 2)
  d[76 + 8] = 0x00;
  d[77 + 8] = 0x03;
  const auto shown = [&](const char* keyword, std::size_t n = 0) {
    return fields::shownValue(*fields::byKeyword(Scope::Device, keyword), d, n);
  };
  EXPECT_EQ(shown("id"), "31");
  EXPECT_EQ(shown("lock"), "啟動");
  EXPECT_EQ(shown("led_function"), "關閉");
  EXPECT_EQ(shown("led_display"), "反向燈");
  EXPECT_EQ(shown("joint_setting"), "開關式");
  EXPECT_EQ(shown("led_unit.model", 0), "—");
  EXPECT_EQ(shown("led_unit.id", 0), "—");
  EXPECT_EQ(shown("led_unit.loops", 0), "—");
  EXPECT_EQ(shown("led_unit.model", 1), "QL-E840T");
  EXPECT_EQ(shown("led_unit.id", 1), "7");
  EXPECT_EQ(shown("led_unit.loops", 1), "6");
  EXPECT_EQ(shown("led_unit.model", 2), "(不在清單中: 19)");
  EXPECT_EQ(shown("led_unit.loops", 2), "1,2");  // a set of loops
  d[76 + 12] = 0x00;  // unit 4: bit 5 (0020) is no loop's
  d[77 + 12] = 0x20;
  EXPECT_EQ(shown("led_unit.loops", 3), "(不在清單中: 32)");
  // A mask of 0 is a value without a matching loop. It differs from the empty mask, which is FF in
  // both bytes as in unit 1.
  d[77 + 12] = 0x00;  // no bit at all
  EXPECT_EQ(shown("led_unit.loops", 3), "(不在清單中: 0)");
  EXPECT_EQ(shown("key_areas"), "—");
  d[94] = 32;  // one beyond the ID list, and a lock value beyond its list
  d[96] = 2;
  EXPECT_EQ(shown("id"), "(不在清單中: 32)");
  EXPECT_EQ(shown("lock"), "(不在清單中: 2)");
  // The ID has its own text for FF in place of the dash.
  d[94] = 0xFF;
  EXPECT_EQ(shown("id"), "無");
  // The %1 in the label becomes n + 1, so n = 3 names unit 4.
  EXPECT_EQ(fields::label(*fields::byKeyword(Scope::Device, "led_unit.loops"), 3), "LED 單元 4 迴路");
}

TEST(EntryFields, SettingAValueChangesOnlyItsBits) {
  KeyTable table;
  table.fill(0);
  RecordSpan r = table.record(0);
  r[3] = 0x59;
  fields::setValue(*fields::byKeyword(Scope::Entry, "serial_format.baud"), r, 7);
  EXPECT_EQ(r[3], 0x79);
  // The argument is the stored value 3 (Even), not its list position 2.
  fields::setValue(*fields::byKeyword(Scope::Entry, "serial_format.parity"), r, 3);
  EXPECT_EQ(r[3], 0x7B);
  // Old bits have to be cleared, not only new ones added: 7B without mask 08 is 73.
  fields::setValue(*fields::byKeyword(Scope::Entry, "serial_format.stop_bits"), r, 0);
  EXPECT_EQ(r[3], 0x73);
  r[3] = 0xFF;  // an empty format takes the first part alone
  // The other parts must drop to 0 first. Keeping their bits would leave FF, which still reads as
  // empty. The result 04 reads as 1200, no parity, 7 data bits and 2 stop bits.
  fields::setValue(*fields::byKeyword(Scope::Entry, "serial_format.data_bits"), r, 1);
  EXPECT_EQ(r[3], 0x04);
  fields::setValue(*fields::byKeyword(Scope::Entry, "relay"), r, std::nullopt);
  EXPECT_EQ(r[4], 0xFF);
  const fields::Field& loops = *fields::byKeyword(Scope::Device, "led_unit.loops");
  // With n = 3 the mask goes to bytes 88 and 89, high byte first. Only offsets count, so a Device
  // field works on this record too.
  fields::setValue(loops, r, 0x0400, 3);
  EXPECT_EQ(r[88], 0x04);
  EXPECT_EQ(r[89], 0x00);
  EXPECT_EQ(fields::valueOf(loops, r, 3), 0x0400);
  // Having no value is written as FF in both bytes, and valueOf turns that back into nullopt.
  fields::setValue(loops, r, std::nullopt, 3);
  EXPECT_EQ(r[88], 0xFF);
  EXPECT_EQ(r[89], 0xFF);
  EXPECT_EQ(fields::valueOf(loops, r, 3), std::nullopt);
}

TEST(EntryFields, TransferSettingsFromTheBlock) {
  // The first four numbers are baud, data bits, parity and stop bits, held as list positions and
  // not as stored values: parity 2 is the third item, Even, while 2 in a record's serial format is
  // Odd.
  project::SettingsBlock block{7, 1, 2, 0, 255, 0, 300};
  const auto shown = [&](const char* keyword) {
    return fields::shownBlockValue(*fields::byKeyword(Scope::Transfer, keyword), block);
  };
  EXPECT_EQ(shown("baud"), "19200");
  EXPECT_EQ(shown("data_bits"), "7 bits");
  EXPECT_EQ(shown("parity"), "偶數 (Even)");
  EXPECT_EQ(shown("stop_bits"), "2 bits");
  // The block gives this value four bytes, so 300 is shown whole; one byte would keep only 300 -
  // 256 = 44.
  EXPECT_EQ(fields::shownBlockValue(*fields::byKeyword(Scope::File, "on2"), block), "300");
  // In the block -1 stands for nothing chosen, where a record has FF.
  block.baudIndex = -1;
  // As a stored value 3 would be Even, but as a position it is one past the end of the three-item
  // list.
  block.parityIndex = 3;
  EXPECT_EQ(shown("baud"), "—");
  EXPECT_EQ(shown("parity"), "(不在清單中: 3)");
  fields::setBlockValue(*fields::byKeyword(Scope::Transfer, "stop_bits"), block, 1);
  EXPECT_EQ(block.stopBitsIndex, 1);
}

}  // namespace
