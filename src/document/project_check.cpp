// The project check: byte strings against their counts, values no list shows, links, reachability.
#include "document/project_check.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "document/advanced_settings.h"
#include "document/cell_rules.h"
#include "document/cp950.h"
#include "document/entry_texts.h"
#include "text/ui_text.h"

namespace kpx::check {
namespace {

constexpr std::size_t kInputCount = 4;            // records 0..3: the keypad's four inputs
constexpr std::size_t kSecondEntriesFirst = 40;   // records 40..43: their second entries (switch mode)
constexpr std::uint8_t kOptionSecondAt16 = 1;     // CheckOption 1: a second TX string from cell 16
constexpr std::uint8_t kOptionSecondAt32 = 2;     // CheckOption 2: from cell 32
constexpr std::uint8_t kOptionLast = 5;
constexpr std::uint8_t kOptionReadFirst = 4;      // options 4 and 5 take a read value
constexpr unsigned kBaudIndexLast = 8;
constexpr unsigned kParityNotProduced = 1;
constexpr std::uint8_t kIdLast = 31;

// "第 3 個位元組" or "第 6–8 個位元組" for positions inside a byte string (1-based).
std::string positions(int first, int last) {
  if (first == last) return text::arg(text::translate("ProjectCheck", "第 %1 個位元組"), {std::to_string(first)});
  return text::arg(text::translate("ProjectCheck", "第 %1–%2 個位元組"), {std::to_string(first), std::to_string(last)});
}

class Checker {
 public:
  explicit Checker(const KeyTable& table) : table_(table) {}

  std::vector<Finding> run() {
    for (std::size_t i = 0; i < kEntryCount; ++i)
      if (table_.inUse(i)) checkEntry(i);
    if (table_.inUse(kDeviceSettingsIndex)) checkDevice();
    checkDuplicateTx();
    checkReachable();
    return std::move(findings_);
  }

 private:
  const KeyTable& table_;
  std::vector<Finding> findings_;

  void add(Severity severity, std::optional<std::size_t> entry, const char* field, const char* rule,
           std::string message) {
    if (severity == Severity::Warning)
      message += " (" + text::translate("EntryTexts", kLinkNumberingNote) + ")";
    findings_.push_back({severity, entry, field, rule, std::move(message)});
  }
  void error(std::size_t i, const char* field, const char* rule, const std::string& why) {
    add(Severity::Error, i, field, rule, entryLabel(table_, i) + ": " + why);
  }

  // One byte string: its count in cell `countCell`, its bytes in the cells after it up to `areaEnd`
  // (inclusive); `limit` is the most the count may say, `limitWhy` why when it is not the area.
  void checkString(std::size_t i, const char* field, const char* what, int countCell, int areaEnd, int limit,
                   const std::string& limitWhy) {
    const ConstRecordSpan r = table_.record(i);
    const std::uint8_t count = r[cell::byteOffset(countCell)];
    const int area = areaEnd - countCell;
    const auto byteAt = [&](int position) { return r[cell::byteOffset(countCell + position)]; };
    const std::string name = text::translate("ProjectCheck", what);
    if (count == kEmptyByte) {
      int present = 0;
      for (int p = 1; p <= area; ++p) present += byteAt(p) != kEmptyByte;
      if (present > 0)
        error(i, field, "count-missing",
              text::arg(text::translate("ProjectCheck", "%1 的位元組數是空的 (FF)，但有 %n 個位元組，不會送出", nullptr, present),
                        {name}));
      return;
    }
    if (count > limit) {
      error(i, field, "count-too-large",
            text::arg(text::translate("ProjectCheck", "%1 位元組數 %2 (%3) 超過 %4%5"),
                      {name, std::to_string(count), cells::hexByte(count), std::to_string(limit), limitWhy}));
      return;
    }
    for (int p = 1; p <= count; ++p) {
      if (byteAt(p) != kEmptyByte) continue;
      int last = p;
      while (last < count && byteAt(last + 1) == kEmptyByte) ++last;
      error(i, field, "hole-in-bytes",
            text::arg(text::translate("ProjectCheck", "%1 位元組數為 %2，但%3是空的 (FF)，會送出 FF"),
                      {name, std::to_string(count), positions(p, last)}));
      break;
    }
    int first = 0, last = 0;
    for (int p = count + 1; p <= area; ++p) {
      if (byteAt(p) == kEmptyByte) continue;
      if (first == 0) first = p;
      last = p;
    }
    if (first != 0)
      error(i, field, "bytes-beyond-count",
            text::arg(text::translate("ProjectCheck", "%1 位元組數為 %2，但%3還有值，不會送出"),
                      {name, std::to_string(count), positions(first, last)}));
  }

  void checkEntry(std::size_t i) {
    const ConstRecordSpan r = table_.record(i);
    const std::uint8_t option = r[rec::kCheckOption];

    // TX: with option 1 or 2 a second string starts at cell 16 or 32, so the first must end before it.
    const int secondAt = option == kOptionSecondAt16 ? 16 : option == kOptionSecondAt32 ? 32 : 0;
    if (secondAt == 0) {
      checkString(i, "tx", "TX", cell::kTxCount, cell::kTxMaxBytes, cell::kTxMaxBytes, "");
    } else {
      const std::string why = text::arg(text::translate("ProjectCheck", "：選項 %1 的第二組 TX 由格 %2 開始"),
                                        {std::to_string(option), std::to_string(secondAt)});
      checkString(i, "tx", "TX", cell::kTxCount, secondAt - 1, secondAt - 1, why);
      checkString(i, "tx2", QT_TRANSLATE_NOOP("ProjectCheck", "第二組 TX"), secondAt, cell::kTxMaxBytes,
                  cell::kTxMaxBytes - secondAt, text::translate("ProjectCheck", "：TX 只到格 45"));
    }
    checkString(i, "rx1", "RX1", cell::kRx1Count, cell::kRx1Count + cell::kRxMaxBytes, cell::kRxMaxBytes, "");
    checkString(i, "rx2", "RX2", cell::kRx2Count, cell::kRx2Count + cell::kRxMaxBytes, cell::kRxMaxBytes, "");

    const std::uint8_t sendMode = r[rec::kSendMode];
    if (sendModeText(sendMode).empty())
      error(i, "send_mode", "send-mode-unknown",
            text::arg(text::translate("ProjectCheck", "發射方式的值 %1 不在發射方式清單中 (0–21、26–201 每 5 一級)"),
                      {cells::hexByte(sendMode)}));
    // FF is the relay list without a selection, what the store writes when nothing is chosen.
    const std::uint8_t relay = r[rec::kRelayMode];
    if (relay != kEmptyByte && relayText(relay).empty())
      error(i, "relay", "relay-unknown",
            text::arg(text::translate("ProjectCheck", "繼電器的值 %1 不在繼電器清單中 (0–8)"), {cells::hexByte(relay)}));

    const std::uint8_t format = r[rec::kSerialFormat];
    if (format == kEmptyByte) {
      error(i, "serial_format", "serial-format-empty",
            text::translate("ProjectCheck", "傳輸格式是空的 (FF)，不知用何種鮑率與格式送出"));
    } else if (static_cast<unsigned>(format >> 4) > kBaudIndexLast) {
      error(i, "serial_format", "serial-format-unknown",
            text::arg(text::translate("ProjectCheck", "傳輸格式 %1 的鮑率索引 %2 不在鮑率清單中 (0–8)"),
                      {cells::hexByte(format), std::to_string(format >> 4)}));
    } else if (static_cast<unsigned>(format & 3) == kParityNotProduced) {
      error(i, "serial_format", "serial-format-unknown",
            text::arg(text::translate("ProjectCheck", "傳輸格式 %1 的同位元碼 1 不在同位元清單中 (無、奇數、偶數)"),
                      {cells::hexByte(format)}));
    }

    if (option > kOptionLast)
      error(i, "option", "option-unknown",
            text::arg(text::translate("ProjectCheck", "選項的值 %1 不對應任何選項 (0–5)"), {cells::hexByte(option)}));
    const std::uint8_t readValue = r[rec::kReadValue];
    if (readValue != kEmptyByte && (option < kOptionReadFirst || option > kOptionLast))
      error(i, "read_value", "read-value-without-option",
            text::arg(text::translate("ProjectCheck", "讀取值 %1 只在選項 4 或 5 時使用，但選項是 %2"),
                      {std::to_string(readValue), std::to_string(option)}));

    const std::uint8_t ownIndex = r[rec::kRecordIndex];
    if (ownIndex != i)
      error(i, "record_index", "record-index-mismatch",
            text::arg(text::translate("ProjectCheck", "記錄索引 (位元組 2) 是 %1，應為 %2"),
                      {std::to_string(ownIndex), std::to_string(i)}));

    checkLink(i, "rx1_link", QT_TRANSLATE_NOOP("ProjectCheck", "RX1 連結"), cell::kRx1Link);
    checkLink(i, "rx2_link", QT_TRANSLATE_NOOP("ProjectCheck", "RX2 連結"), cell::kRx2Link);
    checkLink(i, "schedule_link", QT_TRANSLATE_NOOP("ProjectCheck", "排程連結"), cell::kScheduleLink);
    checkLink(i, "delay_link", QT_TRANSLATE_NOOP("ProjectCheck", "延遲連結"), cell::kDelayLink);
  }

  void checkLink(std::size_t i, const char* field, const char* what, int linkCell) {
    const std::uint8_t value = table_.record(i)[cell::byteOffset(linkCell)];
    const LinkTarget target = linkTarget(value);
    const std::string label = entryLabel(table_, i);
    const std::string name = text::translate("ProjectCheck", what);
    if (target.kind == LinkKind::OutOfRange)
      add(Severity::Warning, i, field, "link-out-of-range",
          text::arg(text::translate("ProjectCheck", "%1: %2 %3 不指向任何按鍵 (有效值 1–63)"),
                    {label, name, std::to_string(value)}));
    else if (target.kind == LinkKind::Entry && !table_.inUse(target.index))
      add(Severity::Warning, i, field, "link-to-unused",
          text::arg(text::translate("ProjectCheck", "%1: %2 %3 指向按鍵 %4，該按鍵未使用"),
                    {label, name, std::to_string(value), std::to_string(target.index + 1)}));
  }

  void deviceValue(const char* field, const char* what, std::size_t offset, unsigned last, bool emptyAllowed,
                   const char* choices) {
    const std::uint8_t v = table_.deviceSettings()[offset];
    if (v <= last || (emptyAllowed && v == kEmptyByte)) return;
    add(Severity::Error, std::nullopt, field, "value-unknown",
        text::arg(text::translate("ProjectCheck", "裝置設定: %1 的值 %2 不在清單中 (%3)"),
                  {text::translate("ProjectCheck", what), cells::hexByte(v), text::translate("ProjectCheck", choices)}));
  }

  void checkDevice() {
    deviceValue("id", "ID", dev::kIdSetting, kIdLast, true, QT_TRANSLATE_NOOP("ProjectCheck", "0–31 或無"));
    deviceValue("lock", QT_TRANSLATE_NOOP("ProjectCheck", "按鍵鎖"), dev::kLockSetting, 1, false,
                QT_TRANSLATE_NOOP("ProjectCheck", "關閉、啟動"));
    deviceValue("led_function", QT_TRANSLATE_NOOP("ProjectCheck", "LED 功能"), dev::kLedFunction, 1, false,
                QT_TRANSLATE_NOOP("ProjectCheck", "關閉、啟動"));
    deviceValue("led_display", QT_TRANSLATE_NOOP("ProjectCheck", "LED 顯示"), dev::kLedDisplay, 1, false,
                QT_TRANSLATE_NOOP("ProjectCheck", "同步燈、反向燈"));
    deviceValue("joint_setting", QT_TRANSLATE_NOOP("ProjectCheck", "DI 模式"), dev::kJointSetting, dev::kJointSwitch,
                false, QT_TRANSLATE_NOOP("ProjectCheck", "接觸式、正反式、開關式"));
    const ConstRecordSpan d = table_.deviceSettings();
    for (std::size_t u = 0; u < dev::kLedUnitCount; ++u) {
      const std::string field = "led_unit_" + std::to_string(u + 1);
      const std::string unit = std::to_string(u + 1);
      const std::uint8_t model = d[dev::ledUnitOffset(u) + dev::kLedModel];
      const std::uint8_t id = d[dev::ledUnitOffset(u) + dev::kLedId];
      if (model != kEmptyByte && std::find(advanced::kLedModelCodes.begin(), advanced::kLedModelCodes.end(), model) == advanced::kLedModelCodes.end())
        findings_.push_back({Severity::Error, std::nullopt, field, "value-unknown",
                             text::arg(text::translate("ProjectCheck", "裝置設定: LED 單元 %1 的型號代碼 %2 不在 LED 型號清單中"),
                                       {unit, cells::hexByte(model)})});
      if (id != kEmptyByte && id > kIdLast)
        findings_.push_back({Severity::Error, std::nullopt, field, "value-unknown",
                             text::arg(text::translate("ProjectCheck", "裝置設定: LED 單元 %1 的 ID %2 不在清單中 (0–31 或無)"),
                                       {unit, std::to_string(id)})});
    }
  }

  // The first TX string as the device sends it: the count and the counted bytes.
  std::span<const std::uint8_t> txString(std::size_t i) const {
    const ConstRecordSpan r = table_.record(i);
    const std::uint8_t count = r[cell::byteOffset(cell::kTxCount)];
    if (count == kEmptyByte || count == 0 || count > cell::kTxMaxBytes) return {};
    return r.subspan(cell::byteOffset(cell::kTxCount), std::size_t{count} + 1);
  }

  void checkDuplicateTx() {
    const std::vector<bool> roots = directlyReachable(table_);
    for (std::size_t i = 0; i < kEntryCount; ++i) {
      if (!roots[i] || !table_.inUse(i)) continue;
      const auto tx = txString(i);
      if (tx.empty()) continue;
      for (std::size_t j = 0; j < i; ++j) {
        if (!roots[j] || !table_.inUse(j)) continue;
        const auto other = txString(j);
        if (!std::equal(tx.begin(), tx.end(), other.begin(), other.end())) continue;
        add(Severity::Warning, i, "tx", "duplicate-tx",
            text::arg(text::translate("ProjectCheck", "%1: TX 與%2相同，兩個按鍵或輸入送出同一字串"),
                      {entryLabel(table_, i), entryLabel(table_, j)}));
        break;
      }
    }
  }

  void checkReachable() {
    std::vector<bool> reached = directlyReachable(table_);
    std::vector<std::size_t> work;
    for (std::size_t i = 0; i < kEntryCount; ++i) {
      reached[i] = reached[i] && table_.inUse(i);
      if (reached[i]) work.push_back(i);
    }
    // Links of reached entries reach further entries in use.
    while (!work.empty()) {
      const std::size_t i = work.back();
      work.pop_back();
      for (const int linkCell : {cell::kRx1Link, cell::kRx2Link, cell::kScheduleLink, cell::kDelayLink}) {
        const LinkTarget target = linkTarget(table_.record(i)[cell::byteOffset(linkCell)]);
        if (target.kind != LinkKind::Entry || reached[target.index] || !table_.inUse(target.index)) continue;
        reached[target.index] = true;
        work.push_back(target.index);
      }
    }
    for (std::size_t i = 0; i < kEntryCount; ++i)
      if (table_.inUse(i) && !reached[i])
        add(Severity::Warning, i, "in_use", "unreachable",
            text::arg(text::translate("ProjectCheck", "%1: 使用中，但不是版面的按鍵、不是四個輸入之一，也沒有可到達的按鍵以 "
                                                      "RX1、RX2、排程或延遲連結到它"),
                      {entryLabel(table_, i)}));
  }
};

}  // namespace

const char* severityKeyword(Severity severity) { return severity == Severity::Error ? "error" : "warning"; }
std::string severityText(Severity severity) {
  return severity == Severity::Error ? text::translate("ProjectCheck", "錯誤") : text::translate("ProjectCheck", "警告");
}

std::string fieldText(const std::string& field) {
  static constexpr std::pair<std::string_view, const char*> kTexts[] = {
      {"tx", "TX"},           {"tx2", QT_TRANSLATE_NOOP("ProjectCheck", "第二組 TX")},        {"rx1", "RX1"},          {"rx2", "RX2"},
      {"send_mode", QT_TRANSLATE_NOOP("ProjectCheck", "發射方式")}, {"relay", QT_TRANSLATE_NOOP("ProjectCheck", "繼電器")},        {"serial_format", QT_TRANSLATE_NOOP("ProjectCheck", "傳輸格式")}, {"option", QT_TRANSLATE_NOOP("ProjectCheck", "選項")},
      {"read_value", QT_TRANSLATE_NOOP("ProjectCheck", "讀取值")}, {"record_index", QT_TRANSLATE_NOOP("ProjectCheck", "記錄索引")}, {"rx1_link", QT_TRANSLATE_NOOP("ProjectCheck", "RX1 連結")}, {"rx2_link", QT_TRANSLATE_NOOP("ProjectCheck", "RX2 連結")},
      {"schedule_link", QT_TRANSLATE_NOOP("ProjectCheck", "排程連結")}, {"delay_link", QT_TRANSLATE_NOOP("ProjectCheck", "延遲連結")}, {"in_use", QT_TRANSLATE_NOOP("ProjectCheck", "狀態")},     {"id", "ID"},
      {"lock", QT_TRANSLATE_NOOP("ProjectCheck", "按鍵鎖")},      {"led_function", QT_TRANSLATE_NOOP("ProjectCheck", "LED 功能")}, {"led_display", QT_TRANSLATE_NOOP("ProjectCheck", "LED 顯示")}, {"joint_setting", QT_TRANSLATE_NOOP("ProjectCheck", "DI 模式")},
      {"led_unit_1", QT_TRANSLATE_NOOP("ProjectCheck", "LED 單元 1")}, {"led_unit_2", QT_TRANSLATE_NOOP("ProjectCheck", "LED 單元 2")}, {"led_unit_3", QT_TRANSLATE_NOOP("ProjectCheck", "LED 單元 3")},
      {"led_unit_4", QT_TRANSLATE_NOOP("ProjectCheck", "LED 單元 4")}};
  for (const auto& [key, text] : kTexts)
    if (key == field) return text::translate("ProjectCheck", text);
  return field;
}

std::string entryLabel(const KeyTable& table, std::size_t index) {
  const std::string number = std::to_string(index + 1);
  const std::string label = text::arg(text::translate("ProjectCheck", "按鍵 %1"), {number});
  if (index >= kEntryCount || !table.inUse(index)) return label;
  const std::string_view name = recordName(table.record(index));
  if (name.empty()) return label;
  return text::arg(text::translate("ProjectCheck", "按鍵 %1「%2」"), {number, text::fromCp950(name)});
}

std::vector<bool> directlyReachable(const KeyTable& table) {
  std::vector<bool> roots(kEntryCount, false);
  for (std::size_t i = 0; i < kInputCount; ++i) roots[i] = true;
  const ConstRecordSpan d = table.deviceSettings();
  if (!table.inUse(kDeviceSettingsIndex)) return roots;  // no layout, no contact mode
  if (d[dev::kJointSetting] == dev::kJointSwitch)
    for (std::size_t i = 0; i < kInputCount; ++i) roots[kSecondEntriesFirst + i] = true;
  for (std::size_t k = 0; k < dev::kKeyAreaGroups; ++k) {
    const auto group = d.subspan(dev::kKeyAreas + dev::kKeyAreaGroupSize * k, dev::kKeyAreaGroupSize);
    if (std::any_of(group.begin(), group.end(), [](std::uint8_t b) { return b != kEmptyByte; })) roots[k] = true;
  }
  return roots;
}

std::vector<Finding> checkProject(const KeyTable& table) { return Checker(table).run(); }

}  // namespace kpx::check
