// The differences between two projects in words.
#include "document/project_diff.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <string_view>

#include "document/advanced_settings.h"
#include "document/cell_rules.h"
#include "document/cp950.h"
#include "document/entry_texts.h"
#include "document/layouts.h"
#include "text/ui_text.h"

namespace kpx::diff {
namespace {

constexpr const char* kBaudItems[] = {"1200", "1800", "2400", "4800", "7200", "9600", "14400", "19200", "38400"};
constexpr const char* kParityItems[] = {QT_TRANSLATE_NOOP("ProjectDiff", "無 (None)"), QT_TRANSLATE_NOOP("ProjectDiff", "奇數 (Odd)"), QT_TRANSLATE_NOOP("ProjectDiff", "偶數 (Even)")};
constexpr const char* kDataBitsItems[] = {"8 bits", "7 bits"};
constexpr const char* kStopBitsItems[] = {"2 bits", "1 bit"};
constexpr const char* kOnOffItems[] = {QT_TRANSLATE_NOOP("ProjectDiff", "關閉"), QT_TRANSLATE_NOOP("ProjectDiff", "啟動")};
constexpr const char* kLedDisplayItems[] = {QT_TRANSLATE_NOOP("ProjectDiff", "同步燈"), QT_TRANSLATE_NOOP("ProjectDiff", "反向燈")};
constexpr const char* kJointItems[] = {QT_TRANSLATE_NOOP("ProjectDiff", "接觸式"), QT_TRANSLATE_NOOP("ProjectDiff", "正反式"), QT_TRANSLATE_NOOP("ProjectDiff", "開關式")};
constexpr const char* kLayoutNames[] = {QT_TRANSLATE_NOOP("ProjectDiff", "1 x 3 按鍵"), QT_TRANSLATE_NOOP("ProjectDiff", "2 x 3 按鍵"), QT_TRANSLATE_NOOP("ProjectDiff", "2 x 4 按鍵"), QT_TRANSLATE_NOOP("ProjectDiff", "3 x 3 按鍵"), QT_TRANSLATE_NOOP("ProjectDiff", "3 x 4 按鍵")};

// What an empty value says: "(空)".
std::string emptyText() { return text::translate("ProjectDiff", "(空)"); }

// "(不在清單中: 9)" for a value no list holds.
std::string notListed(long long value) {
  return text::arg(text::translate("ProjectDiff", "(不在清單中: %1)"), {std::to_string(value)});
}

// A one-byte value: empty (FF) or decimal.
std::string decimalOrEmpty(std::uint8_t b) { return b == kEmptyByte ? emptyText() : std::to_string(b); }

// A list's item for a value, or the value itself when the list has no such item.
template <std::size_t N>
std::string listItem(const char* const (&items)[N], long long value) {
  if (value >= 0 && static_cast<std::size_t>(value) < N) return text::translate("ProjectDiff", items[value]);
  return notListed(value);
}

// A zero-terminated code page 950 text of at most `size` bytes, as UTF-8 in corner brackets.
std::string nameText(std::span<const std::uint8_t> area, std::size_t& length) {
  const auto end = std::find(area.begin(), area.end(), std::uint8_t{0});
  length = static_cast<std::size_t>(end - area.begin());
  if (length == 0) return emptyText();
  const std::string cp950(area.begin(), end);
  return text::arg(text::translate("ProjectDiff", "「%1」"), {text::fromCp950(cp950)});
}

// Which bytes of one record the reported changes cover.
using Coverage = std::array<bool, kRecordSize>;

class RecordDiff {
 public:
  RecordDiff(ConstRecordSpan a, ConstRecordSpan b, Coverage& covered, std::vector<Change>& out, Section section,
             std::optional<std::size_t> entry)
      : a_(a), b_(b), covered_(covered), out_(out), section_(section), entry_(entry) {}

  ConstRecordSpan a() const { return a_; }
  ConstRecordSpan b() const { return b_; }

  // Reports the field when its texts differ; its bytes then count as reported.
  // `label` is looked up in the context "ProjectDiff".
  void field(const char* key, const char* label, const std::string& before, const std::string& after,
             std::initializer_list<std::pair<std::size_t, std::size_t>> ranges) {
    if (before == after) return;
    out_.push_back({section_, entry_, key, text::translate("ProjectDiff", label), before, after});
    for (const auto& [first, last] : ranges)
      for (std::size_t o = first; o <= last && o < kRecordSize; ++o) covered_[o] = true;
  }

  // Whatever differs and no reported field covers, in runs: "24–28: FF FF FF FF FF".
  void otherBytes() {
    std::string before, after;
    for (std::size_t o = 0; o < kRecordSize;) {
      if (covered_[o] || a_[o] == b_[o]) {
        ++o;
        continue;
      }
      std::size_t last = o;
      while (last + 1 < kRecordSize && !covered_[last + 1] && a_[last + 1] != b_[last + 1]) ++last;
      const std::string at = o == last ? std::to_string(o) : std::to_string(o) + "–" + std::to_string(last);
      if (!before.empty()) {
        before += "; ";
        after += "; ";
      }
      before += at + ": " + cells::hexBytes(a_.subspan(o, last - o + 1));
      after += at + ": " + cells::hexBytes(b_.subspan(o, last - o + 1));
      o = last + 1;
    }
    if (!before.empty()) out_.push_back({section_, entry_, "other_bytes", text::translate("ProjectDiff", "其他位元組"), before, after});
  }

 private:
  ConstRecordSpan a_, b_;
  Coverage& covered_;
  std::vector<Change>& out_;
  Section section_;
  std::optional<std::size_t> entry_;
};

std::string inUseText(ConstRecordSpan r) {
  const std::uint8_t v = r[rec::kInUse];
  if (v == kInUseMark) return text::translate("ProjectDiff", "使用中");
  return v == 0 ? text::translate("ProjectDiff", "未使用") : text::arg(text::translate("ProjectDiff", "未使用 (%1)"), {cells::hexByte(v)});
}

// A byte string from its count cell: the counted bytes, "(空)" for none; a count that is empty or
// beyond the string's cells is said as such. `last` is the last cell the string may use.
struct ByteString {
  std::string text;
  std::size_t lastByte;  // record offset of the last byte the text covers
};
ByteString byteString(ConstRecordSpan r, int countCell, int lastCell) {
  const std::size_t countAt = cell::byteOffset(countCell);
  const std::uint8_t count = r[countAt];
  if (count == kEmptyByte) return {text::translate("ProjectDiff", "(位元組數空白)"), countAt};
  const int room = lastCell - countCell;
  const int n = std::min<int>(count, room);
  std::string text = count > room ? text::arg(text::translate("ProjectDiff", "(位元組數 %1) "), {std::to_string(count)}) : "";
  text += n == 0 ? emptyText() : cells::hexBytes(r.subspan(countAt + 1, static_cast<std::size_t>(n)));
  return {text, countAt + static_cast<std::size_t>(n)};
}

std::string sendModeWords(std::uint8_t v) {
  const std::string text = sendModeCaption(v);
  return text.empty() ? notListed(v) : text;
}
std::string relayWords(std::uint8_t v) {
  const std::string text = relayCaption(v);
  return text.empty() ? notListed(v) : text;
}
std::string serialFormatWords(std::uint8_t f) {
  if (f == kEmptyByte) return text::translate("ProjectDiff", "FF (空)");
  const SerialFormatText t = serialFormatText(f);
  const int parity = f & 3;
  const std::string parityText = parity == 0   ? listItem(kParityItems, 0)
                                : parity == 1 ? text::translate("ProjectDiff", "(同位元碼 1)")
                                              : listItem(kParityItems, parity - 1);
  return cells::hexByte(f) + " (" + (t.baud.empty() ? text::arg(text::translate("ProjectDiff", "(鮑率索引 %1)"), {std::to_string(f >> 4)}) : t.baud) + ", " +
         kDataBitsItems[t.dataBits == 8 ? 0 : 1] + ", " + parityText + ", " + kStopBitsItems[t.stopBits == 2 ? 0 : 1] +
         ")";
}
std::string optionWords(std::uint8_t v) {
  if (v == 3) return "3 (RX / UP)";
  return v <= 5 ? std::to_string(v) : notListed(v);
}

// The second TX string of a side whose option has one (1: cell 16, 2: cell 32).
int secondTxCell(ConstRecordSpan r) {
  const std::uint8_t option = r[rec::kCheckOption];
  return option == 1 ? 16 : option == 2 ? 32 : 0;
}

void diffEntry(std::size_t i, ConstRecordSpan a, ConstRecordSpan b, Coverage& covered, std::vector<Change>& out) {
  RecordDiff d(a, b, covered, out, Section::Entry, i);
  d.field("in_use", QT_TRANSLATE_NOOP("ProjectDiff", "狀態"), inUseText(a), inUseText(b), {{rec::kInUse, rec::kInUse}});
  std::size_t lengthA = 0, lengthB = 0;
  const std::string nameA = nameText(a.subspan(rec::kRecordName, rec::kRecordNameMaxLength), lengthA);
  const std::string nameB = nameText(b.subspan(rec::kRecordName, rec::kRecordNameMaxLength), lengthB);
  d.field("name", QT_TRANSLATE_NOOP("ProjectDiff", "名稱"), nameA, nameB, {{rec::kRecordName, rec::kRecordName + std::max(lengthA, lengthB)}});

  const auto stringField = [&](const char* key, const char* label, int countCell, int lastCell) {
    const ByteString sa = byteString(a, countCell, lastCell), sb = byteString(b, countCell, lastCell);
    d.field(key, label, sa.text, sb.text, {{cell::byteOffset(countCell), std::max(sa.lastByte, sb.lastByte)}});
  };
  // The first TX string ends where the option's second one begins.
  const int secondA = secondTxCell(a), secondB = secondTxCell(b);
  const int txLast = secondA == secondB && secondA != 0 ? secondA - 1 : cell::kTxMaxBytes;
  stringField("tx", "TX", cell::kTxCount, txLast);
  if (secondA != 0 || secondB != 0) {
    const ByteString sa = secondA ? byteString(a, secondA, cell::kTxMaxBytes) : ByteString{text::translate("ProjectDiff", "(無)"), 0};
    const ByteString sb = secondB ? byteString(b, secondB, cell::kTxMaxBytes) : ByteString{text::translate("ProjectDiff", "(無)"), 0};
    const std::size_t first = cell::byteOffset(std::min(secondA ? secondA : 99, secondB ? secondB : 99));
    d.field("tx2", QT_TRANSLATE_NOOP("ProjectDiff", "第二組 TX"), sa.text, sb.text, {{first, std::max(sa.lastByte, sb.lastByte)}});
  }
  stringField("rx1", "RX1", cell::kRx1Count, cell::kRx1Count + cell::kRxMaxBytes);
  stringField("rx2", "RX2", cell::kRx2Count, cell::kRx2Count + cell::kRxMaxBytes);

  const auto byteField = [&](const char* key, const char* label, std::size_t offset, auto words) {
    d.field(key, label, words(a[offset]), words(b[offset]), {{offset, offset}});
  };
  byteField("send_mode", QT_TRANSLATE_NOOP("ProjectDiff", "發射方式"), rec::kSendMode, sendModeWords);
  byteField("relay", QT_TRANSLATE_NOOP("ProjectDiff", "繼電器"), rec::kRelayMode, relayWords);
  byteField("serial_format", QT_TRANSLATE_NOOP("ProjectDiff", "傳輸格式"), rec::kSerialFormat, serialFormatWords);
  byteField("option", QT_TRANSLATE_NOOP("ProjectDiff", "選項"), rec::kCheckOption, optionWords);
  byteField("read_value", QT_TRANSLATE_NOOP("ProjectDiff", "讀取值"), rec::kReadValue, decimalOrEmpty);
  byteField("record_index", QT_TRANSLATE_NOOP("ProjectDiff", "記錄索引"), rec::kRecordIndex, [](std::uint8_t v) { return std::to_string(v); });
  byteField("rx1_link", QT_TRANSLATE_NOOP("ProjectDiff", "RX1 連結"), cell::byteOffset(cell::kRx1Link), decimalOrEmpty);
  byteField("rx2_link", QT_TRANSLATE_NOOP("ProjectDiff", "RX2 連結"), cell::byteOffset(cell::kRx2Link), decimalOrEmpty);
  byteField("schedule_time", QT_TRANSLATE_NOOP("ProjectDiff", "排程時間"), cell::byteOffset(cell::kScheduleTime), decimalOrEmpty);
  byteField("schedule_link", QT_TRANSLATE_NOOP("ProjectDiff", "排程連結"), cell::byteOffset(cell::kScheduleLink), decimalOrEmpty);
  byteField("delay_link", QT_TRANSLATE_NOOP("ProjectDiff", "延遲連結"), cell::byteOffset(cell::kDelayLink), decimalOrEmpty);
  byteField("delay_time", QT_TRANSLATE_NOOP("ProjectDiff", "延遲時間"), cell::byteOffset(cell::kDelayTime), decimalOrEmpty);
  d.otherBytes();
}

// The device-wide values: each record keeps them (bytes 1, 112, 113 and the copies 108, 109, 110).
// They are reported once, from record 0; a record whose bytes changed the same way is covered.
void diffValues(const KeyTable& a, const KeyTable& b, std::array<Coverage, kRecordCount>& covered,
                std::vector<Change>& out) {
  struct Value {
    const char* key;
    const char* label;
    std::size_t offset, copy;
  };
  const Value values[] = {{"on1", QT_TRANSLATE_NOOP("ProjectDiff", "1 ON"), rec::kOnValue1, rec::kOnValue1Copy},
                          {"off", "OFF", rec::kOffValue, rec::kOffValueCopy},
                          {"on2", QT_TRANSLATE_NOOP("ProjectDiff", "2 ON"), rec::kOnValue2, rec::kOnValue2Copy}};
  const auto words = [](ConstRecordSpan r, const Value& v) {
    std::string text = std::to_string(r[v.offset]);
    if (r[v.copy] != r[v.offset]) text = text::arg(text::translate("ProjectDiff", "%1 (副本 %2)"), {text, std::to_string(r[v.copy])});
    return text;
  };
  for (const Value& v : values) {
    const ConstRecordSpan a0 = a.record(0), b0 = b.record(0);
    const std::string before = words(a0, v), after = words(b0, v);
    if (before == after) continue;
    out.push_back({Section::Values, std::nullopt, v.key, text::translate("ProjectDiff", v.label), before, after});
    for (std::size_t i = 0; i < kRecordCount; ++i) {
      const ConstRecordSpan ra = a.record(i), rb = b.record(i);
      const bool same = ra[v.offset] == a0[v.offset] && ra[v.copy] == a0[v.copy] && rb[v.offset] == b0[v.offset] &&
                        rb[v.copy] == b0[v.copy];
      if (same) covered[i][v.offset] = covered[i][v.copy] = true;
    }
  }
}

std::string layoutWords(ConstRecordSpan d) {
  const auto areas = d.subspan(dev::kKeyAreas, dev::kKeyAreaGroupSize * dev::kKeyAreaGroups);
  if (std::all_of(areas.begin(), areas.end(), [](std::uint8_t v) { return v == kEmptyByte; })) return text::translate("ProjectDiff", "(無)");
  for (std::size_t l = 0; l < layouts::kKeyCounts.size(); ++l) {
    const auto templ = layouts::templateFor(layouts::kKeyCounts[l]);
    if (std::equal(areas.begin(), areas.end(), templ.begin() + dev::kKeyAreas)) return text::translate("ProjectDiff", kLayoutNames[l]);
  }
  return text::arg(text::translate("ProjectDiff", "(自訂) %1"), {cells::hexBytes(areas)});
}

std::string ledUnitWords(ConstRecordSpan d, std::size_t unit) {
  const std::size_t at = dev::ledUnitOffset(unit);
  const std::uint8_t model = d[at + dev::kLedModel], id = d[at + dev::kLedId];
  const auto mask = static_cast<std::uint16_t>(d[at + dev::kLedLoopHigh] << 8 | d[at + dev::kLedLoopLow]);
  if (model == kEmptyByte && id == kEmptyByte && mask == 0xFFFF) return text::translate("ProjectDiff", "(無)");
  const auto code = std::find(advanced::kLedModelCodes.begin(), advanced::kLedModelCodes.end(), model);
  const std::string modelText =
      model == kEmptyByte ? text::translate("ProjectDiff", "(無型號)")
      : code == advanced::kLedModelCodes.end()
          ? text::arg(text::translate("ProjectDiff", "(型號代碼 %1)"), {cells::hexByte(model)})
          : std::string(advanced::kLedModels[static_cast<std::size_t>(code - advanced::kLedModelCodes.begin())]);
  const std::string idText = id == kEmptyByte ? text::translate("ProjectDiff", "無") : std::to_string(id);
  const auto loop = std::find(advanced::kLoopMasks.begin(), advanced::kLoopMasks.end(), mask);
  if (mask == 0xFFFF) return text::arg(text::translate("ProjectDiff", "%1, ID %2, 迴路 無"), {modelText, idText});
  if (loop != advanced::kLoopMasks.end())
    return text::arg(text::translate("ProjectDiff", "%1, ID %2, 迴路 %3"), {modelText, idText, std::to_string(loop - advanced::kLoopMasks.begin() + 1)});
  return text::arg(text::translate("ProjectDiff", "%1, ID %2, 迴路遮罩 %3"), {modelText, idText,
                        cells::hexByte(static_cast<std::uint8_t>(mask >> 8)) + cells::hexByte(static_cast<std::uint8_t>(mask))});
}

void diffDevice(ConstRecordSpan a, ConstRecordSpan b, Coverage& covered, std::vector<Change>& out) {
  RecordDiff d(a, b, covered, out, Section::Device, std::nullopt);
  d.field("in_use", QT_TRANSLATE_NOOP("ProjectDiff", "狀態"), inUseText(a), inUseText(b), {{rec::kInUse, rec::kInUse}});
  const auto blockWords = [](ConstRecordSpan r) {
    std::string identity;
    for (std::size_t k = 0; k < dev::kIdentityLength; ++k) {
      const std::uint8_t c = r[dev::kDeviceIdentity + k];
      identity += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "\\x" + cells::hexByte(c);
    }
    return text::arg(text::translate("ProjectDiff", "%1 (識別碼「%2」)"), {cells::hexBytes(r.subspan(dev::kDeviceBlock, dev::kDeviceBlockSize)), identity});
  };
  d.field("device_block", QT_TRANSLATE_NOOP("ProjectDiff", "裝置區塊"), blockWords(a), blockWords(b),
          {{dev::kDeviceBlock, dev::kDeviceBlock + dev::kDeviceBlockSize - 1}});
  d.field("key_areas", QT_TRANSLATE_NOOP("ProjectDiff", "版面"), layoutWords(a), layoutWords(b),
          {{dev::kKeyAreas, dev::kKeyAreas + dev::kKeyAreaGroupSize * dev::kKeyAreaGroups - 1}});
  for (std::size_t u = 0; u < dev::kLedUnitCount; ++u) {
    static constexpr const char* kKeys[] = {"led_unit_1", "led_unit_2", "led_unit_3", "led_unit_4"};
    static constexpr const char* kLabels[] = {
        QT_TRANSLATE_NOOP("ProjectDiff", "LED 單元 1"), QT_TRANSLATE_NOOP("ProjectDiff", "LED 單元 2"),
        QT_TRANSLATE_NOOP("ProjectDiff", "LED 單元 3"), QT_TRANSLATE_NOOP("ProjectDiff", "LED 單元 4")};
    const std::size_t at = dev::ledUnitOffset(u);
    d.field(kKeys[u], kLabels[u], ledUnitWords(a, u), ledUnitWords(b, u),
            {{at, at + dev::kLedUnitSize - 1}});
  }
  const auto idWords = [](std::uint8_t v) { return v == kEmptyByte ? text::translate("ProjectDiff", "無") : std::to_string(v); };
  d.field("id", "ID", idWords(a[dev::kIdSetting]), idWords(b[dev::kIdSetting]), {{dev::kIdSetting, dev::kIdSetting}});
  const auto choice = [&](const char* key, const char* label, std::size_t offset, const auto& items) {
    d.field(key, label, listItem(items, a[offset]), listItem(items, b[offset]), {{offset, offset}});
  };
  choice("lock", QT_TRANSLATE_NOOP("ProjectDiff", "按鍵鎖"), dev::kLockSetting, kOnOffItems);
  choice("led_function", QT_TRANSLATE_NOOP("ProjectDiff", "LED 功能"), dev::kLedFunction, kOnOffItems);
  choice("led_display", QT_TRANSLATE_NOOP("ProjectDiff", "LED 顯示"), dev::kLedDisplay, kLedDisplayItems);
  choice("joint_setting", QT_TRANSLATE_NOOP("ProjectDiff", "DI 模式"), dev::kJointSetting, kJointItems);
  std::size_t lengthA = 0, lengthB = 0;
  const std::string nameA = nameText(a.subspan(dev::kModelName, rec::kRecordNameMaxLength), lengthA);
  const std::string nameB = nameText(b.subspan(dev::kModelName, rec::kRecordNameMaxLength), lengthB);
  d.field("model_name", QT_TRANSLATE_NOOP("ProjectDiff", "型號名稱"), nameA, nameB, {{dev::kModelName, dev::kModelName + std::max(lengthA, lengthB)}});
  d.otherBytes();
}

void diffFile(const project::Decoded& a, const project::Decoded& b, std::vector<Change>& out) {
  const auto add = [&](Section section, const char* key, const char* label, const std::string& before,
                       const std::string& after) {
    if (before != after) out.push_back({section, std::nullopt, key, text::translate("ProjectDiff", label), before, after});
  };
  const auto listed = [](const auto& items, std::int32_t index) {
    return index == -1 ? text::translate("ProjectDiff", "(未選)") : listItem(items, index);
  };
  add(Section::Transfer, "baud", QT_TRANSLATE_NOOP("ProjectDiff", "鮑率"), listed(kBaudItems, a.block.baudIndex), listed(kBaudItems, b.block.baudIndex));
  add(Section::Transfer, "parity", QT_TRANSLATE_NOOP("ProjectDiff", "同位元"), listed(kParityItems, a.block.parityIndex),
      listed(kParityItems, b.block.parityIndex));
  add(Section::Transfer, "data_bits", QT_TRANSLATE_NOOP("ProjectDiff", "資料位元"), listed(kDataBitsItems, a.block.dataBitsIndex),
      listed(kDataBitsItems, b.block.dataBitsIndex));
  add(Section::Transfer, "stop_bits", QT_TRANSLATE_NOOP("ProjectDiff", "停止位元"), listed(kStopBitsItems, a.block.stopBitsIndex),
      listed(kStopBitsItems, b.block.stopBitsIndex));
  add(Section::File, "on1", QT_TRANSLATE_NOOP("ProjectDiff", "設定區 1 ON"), std::to_string(a.block.onValue1), std::to_string(b.block.onValue1));
  add(Section::File, "off", QT_TRANSLATE_NOOP("ProjectDiff", "設定區 OFF"), std::to_string(a.block.offValue), std::to_string(b.block.offValue));
  add(Section::File, "on2", QT_TRANSLATE_NOOP("ProjectDiff", "設定區 2 ON"), std::to_string(a.block.onValue2), std::to_string(b.block.onValue2));
  const auto flagWords = [](std::int32_t flag) {
    return flag == 0 ? text::translate("ProjectDiff", "否") : flag == 1 ? text::translate("ProjectDiff", "是") : text::arg(text::translate("ProjectDiff", "(值 %1)"), {std::to_string(flag)});
  };
  add(Section::File, "advanced_flag", QT_TRANSLATE_NOOP("ProjectDiff", "進階檔"), flagWords(a.advancedFlag), flagWords(b.advancedFlag));
  add(Section::File, "model_tag", QT_TRANSLATE_NOOP("ProjectDiff", "型號標籤"), cells::hexBytes(a.tag), cells::hexBytes(b.tag));
}

}  // namespace

std::vector<Change> diffProjects(const ProjectBytes& a, const ProjectBytes& b) {
  std::vector<Change> entries, values, device, file;
  std::array<Coverage, kRecordCount> covered{};
  // The values first, so that the entries' other bytes leave out what the values line says.
  diffValues(a.table, b.table, covered, values);
  for (std::size_t i = 0; i < kEntryCount; ++i)
    diffEntry(i, a.table.record(i), b.table.record(i), covered[i], entries);
  diffDevice(a.table.deviceSettings(), b.table.deviceSettings(), covered[kDeviceSettingsIndex], device);
  diffFile(a.file, b.file, file);
  std::vector<Change> all = std::move(entries);
  for (auto* part : {&values, &device, &file}) all.insert(all.end(), part->begin(), part->end());
  return all;
}

const char* sectionKeyword(Section section) {
  switch (section) {
    case Section::Entry: return "entry";
    case Section::Values: return "values";
    case Section::Device: return "device";
    case Section::Transfer: return "transfer";
    case Section::File: return "file";
  }
  return "";
}

std::string changeOwner(const Change& change) {
  switch (change.section) {
    case Section::Entry: return text::arg(text::translate("ProjectDiff", "按鍵 %1"), {std::to_string(change.entry.value_or(0) + 1)});
    case Section::Values: return text::translate("ProjectDiff", "數值 (全部記錄)");
    case Section::Device: return text::translate("ProjectDiff", "裝置設定");
    case Section::Transfer: return text::translate("ProjectDiff", "傳輸設定");
    case Section::File: return text::translate("ProjectDiff", "檔案");
  }
  return "";
}

std::string changeLine(const Change& change) {
  return changeOwner(change) + ": " + change.label + " " + change.before + " → " + change.after;
}

}  // namespace kpx::diff
