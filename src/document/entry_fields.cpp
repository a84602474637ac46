// The table of entry, device, transfer and file fields, their option lists, and how each is shown.
#include "document/entry_fields.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "document/cell_rules.h"
#include "document/cp950.h"
#include "document/layouts.h"

namespace kpx::fields {
namespace {


// Describes the stored fields as rows of one table and reads, writes and shows them with general
// code that follows the row. A row gives place, mask and encoding, and for a choice an OptionList
// whose items tie the stored value to its caption and its JSON number or name. Callers find a row
// by scope and keyword, then hand it with the record bytes to valueOf, setValue or shownValue.
// Rows of the settings block go through blockValue, setBlockValue and shownBlockValue instead,
// because those hold list positions or plain integers. Pointers to rows and items lead into
// constant tables and stay valid while the program runs.
constexpr Item kBaudItems[] = {{0, "1200", 1200, nullptr},  {1, "1800", 1800, nullptr},   {2, "2400", 2400, nullptr},
                               {3, "4800", 4800, nullptr},  {4, "7200", 7200, nullptr},   {5, "9600", 9600, nullptr},
                               {6, "14400", 14400, nullptr}, {7, "19200", 19200, nullptr}, {8, "38400", 38400, nullptr}};
// The values skip 1, so value and list position differ here: Even is value 3 at position 2.
// Records hold the value and the transfer settings hold the position, so the two must not be
// mixed. A stored 1 has no item and is shown as not in the list.
constexpr Item kParityItems[] = {{0, QT_TRANSLATE_NOOP("EntryFields", "無 (None)"), 0, "none"}, {2, QT_TRANSLATE_NOOP("EntryFields", "奇數 (Odd)"), 0, "odd"},
                                 {3, QT_TRANSLATE_NOOP("EntryFields", "偶數 (Even)"), 0, "even"}};
constexpr Item kDataBitsItems[] = {{0, "8 bits", 8, nullptr}, {1, "7 bits", 7, nullptr}};
// Together with the three lists above this decodes the serial format byte. For example 5A hex has
// baud bits 5 (9600), stop bit field 1 (1 bit), data bit field 0 (8 bits) and parity bits 2 (odd).
constexpr Item kStopBitsItems[] = {{0, "2 bits", 2, nullptr}, {1, "1 bit", 1, nullptr}};

// Send-mode list position n holds the value n up to 21 and 5n - 84 from 22 on; from 2 on the
// value v repeats the code every (v - 1) x 5 ms.
constexpr std::uint16_t sendModeValueAt(int n) { return static_cast<std::uint16_t>(n <= 21 ? n : 5 * n - 84); }
constexpr std::array<Item, 58> makeSendModeItems() {
  std::array<Item, 58> items{};
  items[0] = {0, "DBCLICK", 0, nullptr};
  items[1] = {1, QT_TRANSLATE_NOOP("EntryFields", "一次碼"), 1, nullptr};
  // These 56 items share one caption pattern, so the translation needs a single text. The last
  // member is the number that replaces %1: value 6 gives 25.
  for (int n = 2; n < 58; ++n) {
    const std::uint16_t v = sendModeValueAt(n);
    items[static_cast<std::size_t>(n)] = {v, QT_TRANSLATE_NOOP("EntryFields", "%1ms連續碼"), v, nullptr, (v - 1) * 5};
  }
  return items;
}
constexpr auto kSendModeItems = makeSendModeItems();

constexpr Item kRelayItems[] = {{0, QT_TRANSLATE_NOOP("EntryFields", "無"), 0, nullptr},          {1, QT_TRANSLATE_NOOP("EntryFields", "一 ON"), 1, nullptr},
                                {2, QT_TRANSLATE_NOOP("EntryFields", "一 OFF"), 2, nullptr},      {3, QT_TRANSLATE_NOOP("EntryFields", "二 ON"), 3, nullptr},
                                {4, QT_TRANSLATE_NOOP("EntryFields", "二 OFF"), 4, nullptr},      {5, QT_TRANSLATE_NOOP("EntryFields", "一 ON 二 OFF"), 5, nullptr},
                                {6, QT_TRANSLATE_NOOP("EntryFields", "一 OFF 二 ON"), 6, nullptr}, {7, QT_TRANSLATE_NOOP("EntryFields", "連動式 ON"), 7, nullptr},
                                {8, QT_TRANSLATE_NOOP("EntryFields", "連動式 OFF"), 8, nullptr}};
// CheckOption: 0 no box, 1 "TX 16", 2 "TX 32", 3 "RX / UP", 4 "+", 5 "-" (the boxes' captions).
constexpr Item kOptionItems[] = {{0, QT_TRANSLATE_NOOP("EntryFields", "無"), 0, nullptr},     {1, "TX 16", 1, nullptr}, {2, "TX 32", 2, nullptr},
                                 {3, "RX / UP", 3, nullptr}, {4, "+", 4, nullptr},     {5, "-", 5, nullptr}};
// Items whose value, number and position are the same n. The null caption makes caption() print
// the number itself, so nothing here needs translating.
template <std::size_t N>
constexpr std::array<Item, N> makeNumberItems() {
  std::array<Item, N> items{};
  for (std::size_t n = 0; n < N; ++n) items[n] = {static_cast<std::uint16_t>(n), nullptr, static_cast<int>(n), nullptr};
  return items;
}
constexpr auto kReadValueItems = makeNumberItems<256>();
// IDs run from 0 to 31. A byte such as 40 is still read as a value, but it finds no item and is
// shown as not in the list.
constexpr auto kIdItems = makeNumberItems<32>();
constexpr Item kContactModeItems[] = {{0, QT_TRANSLATE_NOOP("EntryFields", "接觸式"), 0, nullptr}, {1, QT_TRANSLATE_NOOP("EntryFields", "正反式"), 1, nullptr},
                                      {2, QT_TRANSLATE_NOOP("EntryFields", "開關式"), 2, nullptr}};
constexpr Item kOnOffItems[] = {{0, QT_TRANSLATE_NOOP("EntryFields", "關閉"), 0, nullptr}, {1, QT_TRANSLATE_NOOP("EntryFields", "啟動"), 1, nullptr}};
constexpr Item kLedDisplayItems[] = {{0, QT_TRANSLATE_NOOP("EntryFields", "同步燈"), 0, nullptr}, {1, QT_TRANSLATE_NOOP("EntryFields", "反向燈"), 1, nullptr}};
// Each model has a JSON name, so its number stays 0 and is not used for lookup: itemOfJsonNumber
// passes over items that have a name.
constexpr Item kLedModelItems[] = {{0x60, "QL-A410T", 0, "QL-A410T"}, {0x61, "QL-B620T", 0, "QL-B620T"},
                                   {0x62, "QL-C730T", 0, "QL-C730T"}, {0x45, "QL-E840T", 0, "QL-E840T"},
                                   {0x4B, "NV-7142", 0, "NV-7142"},   {0x2B, "MV-3307", 0, "MV-3307"}};
// One bit per loop, five loops to a byte: loops 1 to 5 are bits 0 to 4 of the low byte, loops 6 to
// 10 the same bits of the high byte. Bits 5 to 7 of both bytes belong to no loop. The number, not
// the mask, is what is shown and looked up from JSON.
constexpr Item kLoopItems[] = {{0x0001, nullptr, 1, nullptr}, {0x0002, nullptr, 2, nullptr}, {0x0004, nullptr, 3, nullptr},
                               {0x0008, nullptr, 4, nullptr}, {0x0010, nullptr, 5, nullptr}, {0x0100, nullptr, 6, nullptr},
                               {0x0200, nullptr, 7, nullptr}, {0x0400, nullptr, 8, nullptr}, {0x0800, nullptr, 9, nullptr},
                               {0x1000, nullptr, 10, nullptr}};
// The number is the key count and is what layoutOf passes to layouts::templateFor. A record holds
// no such number; its layout is recognised by comparing the key area bytes.
constexpr Item kLayoutItems[] = {{3, QT_TRANSLATE_NOOP("EntryFields", "1 x 3 按鍵"), 3, nullptr}, {6, QT_TRANSLATE_NOOP("EntryFields", "2 x 3 按鍵"), 6, nullptr},
                                 {8, QT_TRANSLATE_NOOP("EntryFields", "2 x 4 按鍵"), 8, nullptr}, {9, QT_TRANSLATE_NOOP("EntryFields", "3 x 3 按鍵"), 9, nullptr},
                                 {12, QT_TRANSLATE_NOOP("EntryFields", "3 x 4 按鍵"), 12, nullptr}};

}  // namespace

// Rows of kFields point to these lists, and several lists serve more than one row. The four serial
// lists are used by both the entry's serial format and the transfer settings, kOnOffList by the
// key lock and the LED function, kDeviceIdList by the LED units and the device ID. Reordering the
// items of a serial list changes what stored transfer positions mean, even when the values stay
// the same.
const OptionList kBaudList{"baud", kBaudItems};
const OptionList kParityList{"parity", kParityItems};
const OptionList kDataBitsList{"data_bits", kDataBitsItems};
const OptionList kStopBitsList{"stop_bits", kStopBitsItems};
const OptionList kSendModeList{"send_mode", kSendModeItems};
const OptionList kRelayList{"relay", kRelayItems};
const OptionList kOptionList{"option", kOptionItems};
const OptionList kReadValueList{"read_value", kReadValueItems};
const OptionList kContactModeList{"contact_mode", kContactModeItems};
const OptionList kOnOffList{"on_off", kOnOffItems};
const OptionList kLedDisplayList{"led_display", kLedDisplayItems};
const OptionList kDeviceIdList{"id", kIdItems};
const OptionList kLedModelList{"led_model", kLedModelItems};
const OptionList kLoopList{"loop", kLoopItems};
const OptionList kLayoutList{"layout", kLayoutItems};

namespace {

// The transfer rows and the three value rows of the file add this to their offset in the block.
// blockValue and setBlockValue subtract it again to find the member.
constexpr std::size_t kBlock = project::kSettingsBlockOffset;
constexpr std::size_t cellAt(int k) { return cell::byteOffset(k); }
// Cell numbers of the links and times. As the rows of kNotShown tell, cell k lies at byte k + 8,
// so the RX1 link in cell 65 is byte 73 and the delay time in cell 94 is byte 102.
constexpr std::size_t kCellRx1Link = cellAt(65), kCellRx2Link = cellAt(83), kCellScheduleTime = cellAt(84),
                      kCellScheduleLink = cellAt(85), kCellDelayLink = cellAt(87), kCellDelayTime = cellAt(94);

// clang-format off
const Field kFields[] = {
  // Entries, records 0..62.
  {.key = "", .keyword = "in_use", .scope = Scope::Entry, .encoding = Encoding::InUse, .shown = Shown::NotShown,
   .offset = rec::kInUse, .size = 1, .label = QT_TRANSLATE_NOOP("EntryFields", "狀態")},
  {.key = "name", .keyword = "name", .scope = Scope::Entry, .encoding = Encoding::Name, .shown = Shown::Text,
   .offset = rec::kRecordName, .size = rec::kRecordNameSize, .label = QT_TRANSLATE_NOOP("EntryFields", "名稱")},
  {.key = "tx", .keyword = "tx", .scope = Scope::Entry, .encoding = Encoding::ByteString, .shown = Shown::Hex,
   .offset = cellAt(cell::kTxCount), .size = 1 + cell::kTxMaxBytes, .label = "TX"},
  {.key = "rx1", .keyword = "rx1", .scope = Scope::Entry, .encoding = Encoding::ByteString, .shown = Shown::Hex,
   .offset = cellAt(cell::kRx1Count), .size = 1 + cell::kRxMaxBytes, .label = "RX1"},
  {.key = "rx2", .keyword = "rx2", .scope = Scope::Entry, .encoding = Encoding::ByteString, .shown = Shown::Hex,
   .offset = cellAt(cell::kRx2Count), .size = 1 + cell::kRxMaxBytes, .label = "RX2"},
  {.key = "send_mode", .keyword = "send_mode", .scope = Scope::Entry, .encoding = Encoding::Choice, .shown = Shown::List,
   .offset = rec::kSendMode, .size = 1, .mask = 0xFF, .list = &kSendModeList, .label = QT_TRANSLATE_NOOP("EntryFields", "發射方式"), .emptyAllowed = true},
  {.key = "relay", .keyword = "relay", .scope = Scope::Entry, .encoding = Encoding::Choice, .shown = Shown::List,
   .offset = rec::kRelayMode, .size = 1, .mask = 0xFF, .list = &kRelayList, .label = QT_TRANSLATE_NOOP("EntryFields", "繼電器"), .emptyAllowed = true},
  {.key = "serial_format.baud", .keyword = "serial_format.baud", .scope = Scope::Entry, .encoding = Encoding::Choice,
   .shown = Shown::List, .offset = rec::kSerialFormat, .size = 1, .mask = 0xF0, .list = &kBaudList, .label = QT_TRANSLATE_NOOP("EntryFields", "鮑率")},
  {.key = "serial_format.parity", .keyword = "serial_format.parity", .scope = Scope::Entry, .encoding = Encoding::Choice,
   .shown = Shown::List, .offset = rec::kSerialFormat, .size = 1, .mask = 0x03, .list = &kParityList, .label = QT_TRANSLATE_NOOP("EntryFields", "同位元")},
  {.key = "serial_format.data_bits", .keyword = "serial_format.data_bits", .scope = Scope::Entry, .encoding = Encoding::Choice,
   .shown = Shown::List, .offset = rec::kSerialFormat, .size = 1, .mask = 0x04, .list = &kDataBitsList, .label = QT_TRANSLATE_NOOP("EntryFields", "資料位元")},
  {.key = "serial_format.stop_bits", .keyword = "serial_format.stop_bits", .scope = Scope::Entry, .encoding = Encoding::Choice,
   .shown = Shown::List, .offset = rec::kSerialFormat, .size = 1, .mask = 0x08, .list = &kStopBitsList, .label = QT_TRANSLATE_NOOP("EntryFields", "停止位元")},
  {.key = "option", .keyword = "option", .scope = Scope::Entry, .encoding = Encoding::Choice, .shown = Shown::List,
   .offset = rec::kCheckOption, .size = 1, .mask = 0xFF, .list = &kOptionList, .label = QT_TRANSLATE_NOOP("EntryFields", "選項")},
  {.key = "read_value", .keyword = "read_value", .scope = Scope::Entry, .encoding = Encoding::Decimal, .shown = Shown::List,
   .offset = rec::kReadValue, .size = 1, .list = &kReadValueList, .label = QT_TRANSLATE_NOOP("EntryFields", "讀取值"), .emptyAllowed = true},
  {.key = "links.rx1", .keyword = "rx1_link", .scope = Scope::Entry, .encoding = Encoding::Decimal, .shown = Shown::Decimal,
   .offset = kCellRx1Link, .size = 1, .label = QT_TRANSLATE_NOOP("EntryFields", "RX1 連結"), .emptyAllowed = true},
  {.key = "links.rx2", .keyword = "rx2_link", .scope = Scope::Entry, .encoding = Encoding::Decimal, .shown = Shown::Decimal,
   .offset = kCellRx2Link, .size = 1, .label = QT_TRANSLATE_NOOP("EntryFields", "RX2 連結"), .emptyAllowed = true},
  {.key = "schedule_time", .keyword = "schedule_time", .scope = Scope::Entry, .encoding = Encoding::Decimal,
   .shown = Shown::Decimal, .offset = kCellScheduleTime, .size = 1, .label = QT_TRANSLATE_NOOP("EntryFields", "排程時間"), .emptyAllowed = true},
  {.key = "links.schedule", .keyword = "schedule_link", .scope = Scope::Entry, .encoding = Encoding::Decimal,
   .shown = Shown::Decimal, .offset = kCellScheduleLink, .size = 1, .label = QT_TRANSLATE_NOOP("EntryFields", "排程連結"), .emptyAllowed = true},
  {.key = "links.delay", .keyword = "delay_link", .scope = Scope::Entry, .encoding = Encoding::Decimal,
   .shown = Shown::Decimal, .offset = kCellDelayLink, .size = 1, .label = QT_TRANSLATE_NOOP("EntryFields", "延遲連結"), .emptyAllowed = true},
  {.key = "delay_time", .keyword = "delay_time", .scope = Scope::Entry, .encoding = Encoding::Decimal,
   .shown = Shown::Decimal, .offset = kCellDelayTime, .size = 1, .label = QT_TRANSLATE_NOOP("EntryFields", "延遲時間"), .emptyAllowed = true},
  {.key = "", .keyword = "record_index", .scope = Scope::Entry, .encoding = Encoding::Number, .shown = Shown::NotShown,
   .offset = rec::kRecordIndex, .size = 1, .label = QT_TRANSLATE_NOOP("EntryFields", "記錄索引")},

  // The three device-wide values: every record keeps them and a copy.
  {.key = "on1", .keyword = "on1", .scope = Scope::Values, .encoding = Encoding::Number, .shown = Shown::Decimal,
   .offset = rec::kOnValue1, .size = 1, .label = "1 ON", .copyOffset = rec::kOnValue1Copy},
  {.key = "off", .keyword = "off", .scope = Scope::Values, .encoding = Encoding::Number, .shown = Shown::Decimal,
   .offset = rec::kOffValue, .size = 1, .label = "OFF", .copyOffset = rec::kOffValueCopy},
  {.key = "on2", .keyword = "on2", .scope = Scope::Values, .encoding = Encoding::Number, .shown = Shown::Decimal,
   .offset = rec::kOnValue2, .size = 1, .label = "2 ON", .copyOffset = rec::kOnValue2Copy},

  // The device settings, record 63.
  {.key = "in_use", .keyword = "in_use", .scope = Scope::Device, .encoding = Encoding::InUse, .shown = Shown::NotShown,
   .offset = rec::kInUse, .size = 1, .label = QT_TRANSLATE_NOOP("EntryFields", "狀態")},
  {.key = "device_block", .keyword = "device_block", .scope = Scope::Device, .encoding = Encoding::Bytes, .shown = Shown::Hex,
   .offset = dev::kDeviceBlock, .size = dev::kDeviceBlockSize, .label = QT_TRANSLATE_NOOP("EntryFields", "裝置區塊")},
  {.key = "identity", .keyword = "identity", .scope = Scope::Device, .encoding = Encoding::Text, .shown = Shown::NotShown,
   .offset = dev::kDeviceIdentity, .size = dev::kIdentityLength, .label = QT_TRANSLATE_NOOP("EntryFields", "識別碼")},
  {.key = "key_areas", .keyword = "key_areas", .scope = Scope::Device, .encoding = Encoding::Layout, .shown = Shown::List,
   .offset = dev::kKeyAreas, .size = dev::kKeyAreaGroups * dev::kKeyAreaGroupSize, .list = &kLayoutList,
   .label = QT_TRANSLATE_NOOP("EntryFields", "版面"), .emptyAllowed = true},
  {.key = "led_units.model", .keyword = "led_unit.model", .scope = Scope::Device, .encoding = Encoding::Choice,
   .shown = Shown::List, .offset = dev::kLedUnits + dev::kLedModel, .size = 1, .mask = 0xFF, .list = &kLedModelList,
   .label = QT_TRANSLATE_NOOP("EntryFields", "LED 單元 %1 型號"), .emptyAllowed = true, .repeat = dev::kLedUnitCount, .stride = dev::kLedUnitSize},
  {.key = "led_units.id", .keyword = "led_unit.id", .scope = Scope::Device, .encoding = Encoding::Choice,
   .shown = Shown::List, .offset = dev::kLedUnits + dev::kLedId, .size = 1, .mask = 0xFF, .list = &kDeviceIdList,
   .label = QT_TRANSLATE_NOOP("EntryFields", "LED 單元 %1 ID"), .emptyAllowed = true, .repeat = dev::kLedUnitCount, .stride = dev::kLedUnitSize},
  {.key = "led_units.loops", .keyword = "led_unit.loops", .scope = Scope::Device, .encoding = Encoding::LoopMask,
   .shown = Shown::List, .offset = dev::kLedUnits + dev::kLedLoopHigh, .size = 2, .list = &kLoopList,
   .label = QT_TRANSLATE_NOOP("EntryFields", "LED 單元 %1 迴路"), .emptyAllowed = true, .repeat = dev::kLedUnitCount, .stride = dev::kLedUnitSize},
  {.key = "id", .keyword = "id", .scope = Scope::Device, .encoding = Encoding::Choice, .shown = Shown::List,
   .offset = dev::kIdSetting, .size = 1, .mask = 0xFF, .list = &kDeviceIdList, .label = "ID", .emptyText = QT_TRANSLATE_NOOP("EntryFields", "無"),
   .emptyAllowed = true},
  {.key = "lock", .keyword = "lock", .scope = Scope::Device, .encoding = Encoding::Choice, .shown = Shown::List,
   .offset = dev::kLockSetting, .size = 1, .mask = 0xFF, .list = &kOnOffList, .label = QT_TRANSLATE_NOOP("EntryFields", "按鍵鎖")},
  {.key = "led_function", .keyword = "led_function", .scope = Scope::Device, .encoding = Encoding::Choice,
   .shown = Shown::List, .offset = dev::kLedFunction, .size = 1, .mask = 0xFF, .list = &kOnOffList, .label = QT_TRANSLATE_NOOP("EntryFields", "LED 功能")},
  {.key = "led_display", .keyword = "led_display", .scope = Scope::Device, .encoding = Encoding::Choice,
   .shown = Shown::List, .offset = dev::kLedDisplay, .size = 1, .mask = 0xFF, .list = &kLedDisplayList, .label = QT_TRANSLATE_NOOP("EntryFields", "LED 顯示")},
  {.key = "joint_setting", .keyword = "joint_setting", .scope = Scope::Device, .encoding = Encoding::Choice,
   .shown = Shown::List, .offset = dev::kJointSetting, .size = 1, .mask = 0xFF, .list = &kContactModeList,
   .label = QT_TRANSLATE_NOOP("EntryFields", "DI 模式")},
  {.key = "model_name", .keyword = "model_name", .scope = Scope::Device, .encoding = Encoding::Name, .shown = Shown::Text,
   .offset = dev::kModelName, .size = rec::kRecordNameSize, .label = QT_TRANSLATE_NOOP("EntryFields", "型號名稱")},

  // The transfer settings of the file's settings block: list positions, -1 for none.
  {.key = "baud", .keyword = "baud", .scope = Scope::Transfer, .encoding = Encoding::ListIndex, .shown = Shown::List,
   .offset = kBlock + project::kBlockBaud, .size = 4, .list = &kBaudList, .label = QT_TRANSLATE_NOOP("EntryFields", "鮑率"), .emptyAllowed = true},
  {.key = "parity", .keyword = "parity", .scope = Scope::Transfer, .encoding = Encoding::ListIndex, .shown = Shown::List,
   .offset = kBlock + project::kBlockParity, .size = 4, .list = &kParityList, .label = QT_TRANSLATE_NOOP("EntryFields", "同位元"), .emptyAllowed = true},
  {.key = "data_bits", .keyword = "data_bits", .scope = Scope::Transfer, .encoding = Encoding::ListIndex, .shown = Shown::List,
   .offset = kBlock + project::kBlockDataBits, .size = 4, .list = &kDataBitsList, .label = QT_TRANSLATE_NOOP("EntryFields", "資料位元"), .emptyAllowed = true},
  {.key = "stop_bits", .keyword = "stop_bits", .scope = Scope::Transfer, .encoding = Encoding::ListIndex, .shown = Shown::List,
   .offset = kBlock + project::kBlockStopBits, .size = 4, .list = &kStopBitsList, .label = QT_TRANSLATE_NOOP("EntryFields", "停止位元"), .emptyAllowed = true},

  // The rest of the file.
  {.key = "values.on1", .keyword = "on1", .scope = Scope::File, .encoding = Encoding::Int32, .shown = Shown::Decimal,
   .offset = kBlock + project::kBlockOnValue1, .size = 4, .label = QT_TRANSLATE_NOOP("EntryFields", "設定區 1 ON")},
  {.key = "values.off", .keyword = "off", .scope = Scope::File, .encoding = Encoding::Int32, .shown = Shown::Decimal,
   .offset = kBlock + project::kBlockOffValue, .size = 4, .label = QT_TRANSLATE_NOOP("EntryFields", "設定區 OFF")},
  {.key = "values.on2", .keyword = "on2", .scope = Scope::File, .encoding = Encoding::Int32, .shown = Shown::Decimal,
   .offset = kBlock + project::kBlockOnValue2, .size = 4, .label = QT_TRANSLATE_NOOP("EntryFields", "設定區 2 ON")},
  {.key = "advanced_flag", .keyword = "advanced_flag", .scope = Scope::File, .encoding = Encoding::Int32,
   .shown = Shown::NotShown, .offset = project::kAdvancedFlagOffset, .size = 4, .label = QT_TRANSLATE_NOOP("EntryFields", "進階檔")},
  {.key = "model_tag", .keyword = "model_tag", .scope = Scope::File, .encoding = Encoding::Tag, .shown = Shown::NotShown,
   .offset = project::kModelTagOffset, .size = 4, .label = QT_TRANSLATE_NOOP("EntryFields", "型號標籤")},
};
// clang-format on

constexpr NotShown kNotShown[] = {
    {Scope::Entry, 54, 55, "cells 46 and 47: hex cells beyond the designed area, kept in \"cells\""},
    {Scope::Entry, 72, 72, "cell 64: a decimal cell beyond the designed area, kept in \"cells\""},
    {Scope::Entry, 90, 90, "cell 82: a decimal cell beyond the designed area, kept in \"cells\""},
    {Scope::Entry, 94, 94, "cell 86: a decimal cell beyond the designed area, kept in \"cells\""},
    {Scope::Entry, 96, 101, "cells 88..93: decimal cells beyond the designed area, kept in \"cells\""},
    {Scope::Entry, 103, 107, "cells 95..99: decimal cells beyond the designed area, kept in \"cells\""},
    {Scope::Entry, 111, 111, "reserved; the store writes FF"},
    {Scope::Device, 72, 73, "reserved; FF in a new file"},
    {Scope::Device, 90, 93, "reserved; FF in a new file"},
    {Scope::Device, 95, 95, "reserved; FF in a new file"},
    {Scope::Device, 100, 107, "reserved; FF in a new file"},
    {Scope::Device, 111, 111, "reserved; FF in a new file"},
};

// The rows of one scope: the table keeps each scope's rows together.
std::span<const Field> rowsOf(Scope scope) {
  // Takes the run from the first row of the scope to the next row of another scope. A row placed
  // away from its group would be missing from the span, though byKeyword would still find it. A
  // scope without rows gives an empty span, as both searches end at the table's end.
  const auto first = std::find_if(std::begin(kFields), std::end(kFields), [&](const Field& f) { return f.scope == scope; });
  const auto last = std::find_if(first, std::end(kFields), [&](const Field& f) { return f.scope != scope; });
  return {first, last};
}

// How far a masked field must be moved down to start at bit 0: F0 gives 4, 08 gives 3, 04 gives 2,
// and 03 and FF give 0.
std::uint8_t lowestBitShift(std::uint8_t mask) {
  std::uint8_t shift = 0;
  // The test for a nonzero mask ends the loop for mask 0, which has no lowest bit and gives shift
  // 0.
  while (mask && !(mask & 1u)) {
    mask = static_cast<std::uint8_t>(mask >> 1);
    ++shift;
  }
  return shift;
}

}  // namespace

std::span<const Field> all() { return kFields; }
std::span<const Field> entryFields() { return rowsOf(Scope::Entry); }
std::span<const Field> valueFields() { return rowsOf(Scope::Values); }
std::span<const Field> deviceFields() { return rowsOf(Scope::Device); }
std::span<const Field> transferFields() { return rowsOf(Scope::Transfer); }
std::span<const Field> fileFields() { return rowsOf(Scope::File); }
std::span<const NotShown> notShown() { return kNotShown; }

// The scope is part of the lookup because keywords repeat between scopes: "in_use" is both an
// entry and a device field, "on1" both a device-wide value and a file field. An unknown keyword
// gives null.
const Field* byKeyword(Scope scope, std::string_view keyword) {
  for (const Field& f : kFields)
    if (f.scope == scope && f.keyword == keyword) return &f;
  return nullptr;
}

// Searches by stored value, not by position. Null means the value has no item, which the show
// functions turn into the "not in the list" text.
const Item* itemOfValue(const OptionList& list, std::uint16_t value) {
  for (const Item& item : list.items)
    if (item.value == value) return &item;
  return nullptr;
}

// The position is the distance of the found item from the list's first one, so parity value 3
// gives 2. A value without an item gives -1, the same number the transfer settings use for no
// selection.
int positionOfValue(const OptionList& list, std::uint16_t value) {
  const Item* item = itemOfValue(list, value);
  return item ? static_cast<int>(item - list.items.data()) : -1;
}

// The opposite of positionOfValue: -1 and positions past the end give null, so a position read
// from a file can be passed in unchecked.
const Item* itemAt(const OptionList& list, int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= list.items.size()) return nullptr;
  return &list.items[static_cast<std::size_t>(position)];
}

const Item* itemOfJsonNumber(const OptionList& list, long long number) {
  // Items with a name are left out because their number is only a filler 0; without this test a
  // JSON 0 would match the first parity or model item. For the baud list, 9600 finds the item with
  // value 5.
  for (const Item& item : list.items)
    if (!item.name && item.number == number) return &item;
  return nullptr;
}

const Item* itemOfJsonName(const OptionList& list, std::string_view name) {
  for (const Item& item : list.items)
    if (item.name && name == item.name) return &item;
  return nullptr;
}

// The caption in its source language, whatever language is chosen. It must follow the same three
// cases as caption() below: number only, plain text, and text with a number for %1.
std::string designedCaption(const Item& item) {
  if (!item.caption) return std::to_string(item.number);
  if (item.argument < 0) return item.caption;
  return text::arg(item.caption, {std::to_string(item.argument)});
}

std::string caption(const Item& item) {
  if (!item.caption) return std::to_string(item.number);
  // The pattern is translated before the number goes in. Filled in first, a text such as "25ms連續碼"
  // would no longer be the one marked for translation.
  const std::string pattern = text::translate(kContext, item.caption);
  if (item.argument < 0) return pattern;
  return text::arg(pattern, {std::to_string(item.argument)});
}

// Keeps the list's order, so an index into the result is also a position for itemAt.
std::vector<std::string> captions(const OptionList& list) {
  std::vector<std::string> out;
  out.reserve(list.items.size());
  for (const Item& item : list.items) out.push_back(caption(item));
  return out;
}

// The number a record holds for a field, with n choosing among repeated fields such as the LED
// units. No value means either that the field is empty or that its encoding holds no single
// number. Byte strings are read with bytesOf and settings block fields with blockValue.
std::optional<std::uint16_t> valueOf(const Field& f, ConstRecordSpan record, std::size_t n) {
  const std::size_t at = offsetOf(f, n);
  switch (f.encoding) {
    case Encoding::Choice: {
      const std::uint8_t byte = record[at];
      // The whole byte is tested before the mask is applied. Masked first, an empty serial format
      // would read as baud value 15 and parity 3, which is Even.
      if (byte == kEmptyByte) return std::nullopt;
      // Example: 58 hex with mask F0 and shift 4 gives 5 (9600), with mask 08 and shift 3 gives 1
      // (1 stop bit).
      return static_cast<std::uint16_t>((byte & f.mask) >> lowestBitShift(f.mask));
    }
    case Encoding::Decimal:
      if (record[at] == kEmptyByte) return std::nullopt;
      return record[at];
    // These two encodings have no empty state here, so FF comes back as 255.
    case Encoding::Number:
    case Encoding::InUse:
      return record[at];
    case Encoding::LoopMask: {
      // The high byte comes first: bytes 01 04 give 0104 hex, loops 3 and 6. Only FF in both bytes
      // means empty.
      const auto mask = static_cast<std::uint16_t>(record[at] << 8 | record[at + 1]);
      if (mask == 0xFFFF) return std::nullopt;
      return mask;
    }
    default:
      return std::nullopt;
  }
}

// The counterpart of valueOf, with no value writing the empty state. It does not check the value
// against the field's list, and it writes only at the field's own offset, not at copyOffset.
// Encodings that valueOf cannot read are left unchanged.
void setValue(const Field& f, RecordSpan record, std::optional<std::uint16_t> value, std::size_t n) {
  const std::size_t at = offsetOf(f, n);
  switch (f.encoding) {
    case Encoding::Choice:
      if (!value) {
        // FF marks the byte as a whole as empty, so clearing one serial format field also clears
        // the other three that share its byte.
        record[at] = kEmptyByte;
      } else {
        const std::uint8_t shift = lowestBitShift(f.mask);
        // A byte that was empty holds no other bits worth keeping.
        const std::uint8_t kept = record[at] == kEmptyByte && f.mask != 0xFF ? 0 : record[at] & ~f.mask;
        // Other fields' bits are kept: 58 hex with parity set to 2 becomes 5A. On an empty byte
        // they start at 0, so baud value 5 gives 50 hex, which also means no parity, 8 data bits
        // and 2 stop bits. Keeping the ones of FF would instead store choices nobody made. The
        // final mask stops a value that is too large from reaching the neighbouring bits.
        record[at] = static_cast<std::uint8_t>(kept | ((*value << shift) & f.mask));
      }
      return;
    case Encoding::Decimal:
    case Encoding::Number:
    case Encoding::InUse:
      record[at] = value ? static_cast<std::uint8_t>(*value) : kEmptyByte;
      return;
    case Encoding::LoopMask: {
      // A missing value becomes FFFF, so both bytes are written as FF and valueOf reads the field
      // as empty again.
      const std::uint16_t mask = value.value_or(0xFFFF);
      record[at] = static_cast<std::uint8_t>(mask >> 8);
      record[at + 1] = static_cast<std::uint8_t>(mask & 0xFF);
      return;
    }
    default:
      return;
  }
}

// The plain bit reading without the empty test of valueOf: FF with mask F0 gives 15 here, where
// valueOf gives no value.
std::uint16_t bitsOf(const Field& f, std::uint8_t byte) {
  return static_cast<std::uint16_t>((byte & f.mask) >> lowestBitShift(f.mask));
}

// Only this field's bits, already in place and the rest 0, so the caller joins the parts of a
// byte: baud 5 gives 50 hex, 1 stop bit gives 08, together 58. Bits beyond the mask are dropped,
// so baud value 16 would give 0.
std::uint8_t bitsFor(const Field& f, std::uint16_t value) {
  return static_cast<std::uint8_t>((static_cast<unsigned>(value) << lowestBitShift(f.mask)) & f.mask);
}

// Maps a row to the member of the decoded settings block by its offset within the block. For the
// four transfer rows the result is a list position, for the three value rows the number itself. A
// field that is none of these gives 0, which cannot be told from a stored 0.
std::int32_t blockValue(const Field& f, const project::SettingsBlock& block) {
  switch (f.offset - project::kSettingsBlockOffset) {
    case project::kBlockBaud: return block.baudIndex;
    case project::kBlockDataBits: return block.dataBitsIndex;
    case project::kBlockParity: return block.parityIndex;
    case project::kBlockStopBits: return block.stopBitsIndex;
    case project::kBlockOnValue1: return block.onValue1;
    case project::kBlockOffValue: return block.offValue;
    case project::kBlockOnValue2: return block.onValue2;
    default: return 0;
  }
}

// Must have the same cases as blockValue, or a field could be read but not written. The value is
// stored without a range check, and a field outside the block changes nothing.
void setBlockValue(const Field& f, project::SettingsBlock& block, std::int32_t value) {
  switch (f.offset - project::kSettingsBlockOffset) {
    case project::kBlockBaud: block.baudIndex = value; break;
    case project::kBlockDataBits: block.dataBitsIndex = value; break;
    case project::kBlockParity: block.parityIndex = value; break;
    case project::kBlockStopBits: block.stopBitsIndex = value; break;
    case project::kBlockOnValue1: block.onValue1 = value; break;
    case project::kBlockOffValue: block.offValue = value; break;
    case project::kBlockOnValue2: block.onValue2 = value; break;
    default: break;
  }
}

// The data bytes after a count cell, as a view into the caller's record that lasts only as long as
// that record. The caller can pass a smaller room, for example 15 when option 1 leaves the first
// TX string that much.
std::optional<std::span<const std::uint8_t>> bytesOf(const Field& f, ConstRecordSpan record, std::optional<int> room) {
  const std::uint8_t count = record[f.offset];
  // No result covers two cases, an empty count cell (FF) and a count beyond the room, so a caller
  // that must tell them apart looks at the count cell itself. A count of 0 is neither and gives an
  // empty span.
  if (count == kEmptyByte || count > room.value_or(roomOf(f))) return std::nullopt;
  return record.subspan(f.offset + 1, count);
}

// Keeps the raw number visible in decimal, so a stored value without an item is not mistaken for
// an empty field.
std::string notListedText(long long value) {
  return text::arg(text::translate(kContext, QT_TRANSLATE_NOOP("EntryFields", "(不在清單中: %1)")), {std::to_string(value)});
}

// A dash unless the row brings its own text, as the device ID does with "無".
std::string emptyText(const Field& f) { return f.emptyText ? text::translate(kContext, f.emptyText) : "—"; }

std::string label(const Field& f, std::size_t n) {
  const std::string pattern = text::translate(kContext, f.label);
  // n counts from 0 and the label from 1, so LED unit 0 is shown as unit 1. Labels of fields that
  // do not repeat have no %1 to fill.
  return f.repeat > 1 ? text::arg(pattern, {std::to_string(n + 1)}) : pattern;
}

// Finds the layout whose template has the same key area bytes as the record; the rest of the
// template plays no part. Null means that the areas match none of the five layouts, which includes
// areas still empty if no template is empty.
const Item* layoutOf(ConstRecordSpan device) {
  const auto areas = device.subspan(dev::kKeyAreas, dev::kKeyAreaGroups * dev::kKeyAreaGroupSize);
  for (const Item& item : kLayoutItems) {
    const auto templ = layouts::templateFor(item.number);
    if (std::equal(areas.begin(), areas.end(), templ.begin() + dev::kKeyAreas)) return &item;
  }
  return nullptr;
}

namespace {

// A loop mask as the loops whose bits it holds ("1,3"); a mask with a bit that is no loop's, or
// with none, is not in the list.
std::string loopsText(const OptionList& loops, std::uint16_t mask) {
  std::string out;
  // Holds the bits that no loop has accounted for yet; each match below removes its own.
  std::uint16_t rest = mask;
  for (const Item& item : loops.items) {
    if ((mask & item.value) != item.value) continue;
    if (!out.empty()) out += ',';
    out += std::to_string(item.number);
    rest = static_cast<std::uint16_t>(rest & ~item.value);
  }
  // One leftover bit rejects the whole mask, even if loops were found. 0104 hex gives "3,6", but
  // 0021 hex finds loop 1, leaves 0020 and is shown as not listed with 33. Mask 0 leaves no bits
  // but finds no loop, so it is not listed either.
  return rest || out.empty() ? notListedText(mask) : out;
}

}  // namespace

// The text of a record field for display, in the chosen language. Values outside a list stay
// visible as numbers or hex instead of being hidden. Encodings that do not live in a record, such
// as list positions, give an empty text.
std::string shownValue(const Field& f, ConstRecordSpan record, std::size_t n) {
  const std::size_t at = offsetOf(f, n);
  switch (f.encoding) {
    case Encoding::ByteString: {
      // Has to come before bytesOf, which gives no result for FF as well as for a count that is
      // too large. After this test a missing result can only mean the latter, and the count is
      // shown.
      if (record[at] == kEmptyByte) return emptyText(f);
      const auto bytes = bytesOf(f, record);
      if (!bytes) return notListedText(record[at]);
      // A count of 0 is shown like an empty field, although the stored bytes differ.
      return bytes->empty() ? emptyText(f) : cells::hexBytes(*bytes);
    }
    case Encoding::Decimal:
    case Encoding::Number:
    case Encoding::Choice:
    case Encoding::LoopMask: {
      const auto value = valueOf(f, record, n);
      if (!value) return emptyText(f);
      // Plain numbers are printed as they are. The read value has a list too, but its items carry
      // only numbers, so the list serves just to check the value.
      if (!f.list || f.encoding == Encoding::Decimal || f.encoding == Encoding::Number) {
        if (f.list && !itemOfValue(*f.list, *value)) return notListedText(*value);
        return std::to_string(*value);
      }
      // Loop masks need their own text because one mask can hold several loops, while itemOfValue
      // would find only a mask with exactly one.
      if (f.encoding == Encoding::LoopMask) return loopsText(*f.list, *value);
      const Item* item = itemOfValue(*f.list, *value);
      return item ? caption(*item) : notListedText(*value);
    }
    case Encoding::InUse:
      // Only the exact mark counts as in use; other bytes, FF included, are shown as not in use.
      return record[at] == kInUseMark ? text::translate(kContext, QT_TRANSLATE_NOOP("EntryFields", "使用中")) : text::translate(kContext, QT_TRANSLATE_NOOP("EntryFields", "未使用"));
    case Encoding::Name: {
      const std::string_view name = recordName(record);
      // Names are stored in code page 950 and shown as UTF-8; bytes that form no character appear
      // as U+FFFD.
      return name.empty() ? emptyText(f) : text::fromCp950(name);
    }
    case Encoding::Bytes:
      return cells::hexBytes(record.subspan(at, f.size));
    case Encoding::Text: {
      std::string out;
      for (std::size_t k = 0; k < f.size; ++k) {
        const std::uint8_t c = record[at + k];
        // Printable ASCII, 20 to 7E hex, stands for itself. Other bytes become an escape, so 00 is
        // shown as \x00 and FF as \xFF and the text stays readable for an unset field.
        out += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "\\x" + cells::hexByte(c);
      }
      return out;
    }
    case Encoding::Layout: {
      const auto areas = record.subspan(at, f.size);
      // Areas holding only FF are reported as empty first; otherwise they could fall through to a
      // row of FF pairs.
      if (std::all_of(areas.begin(), areas.end(), [](std::uint8_t b) { return b == kEmptyByte; })) return emptyText(f);
      const Item* item = layoutOf(record);
      // Areas that differ from the known templates are still shown, as their raw bytes.
      return item ? caption(*item) : cells::hexBytes(areas);
    }
    default:
      return {};
  }
}

// The text of a settings block field. A list field holds a position, so parity 2 means Even here,
// while the value 2 in a record's serial format means Odd. That is why itemAt is used and not
// itemOfValue.
std::string shownBlockValue(const Field& f, const project::SettingsBlock& block) {
  const std::int32_t value = blockValue(f, block);
  if (f.encoding == Encoding::ListIndex) {
    // -1 is the stored form of no selection. Other positions outside the list are shown with their
    // number.
    if (value == -1) return emptyText(f);
    const Item* item = itemAt(*f.list, value);
    return item ? caption(*item) : notListedText(value);
  }
  return std::to_string(value);
}

// The count cell of the second TX string. Option 1 puts it in cell 16, which leaves cells 1 to 15
// for the first string; option 2 puts it in cell 32 and leaves 31. Other options have no second
// string and give 0, which callers such as blockRoom test for before using the result as a cell.
int secondTxCell(std::uint8_t option) { return option == 1 ? 16 : option == 2 ? 32 : 0; }

}  // namespace kpx::fields
