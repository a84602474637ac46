// The project check: byte strings against their counts, values no list shows, links, reachability.
#include "document/project_check.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "document/cell_rules.h"
#include "document/cp950.h"
#include "document/entry_fields.h"
#include "document/entry_texts.h"
#include "text/ui_text.h"

namespace kpx::check {
namespace {

constexpr std::size_t kInputCount = 4;            // records 0..3: the keypad's four inputs
constexpr std::size_t kSecondEntriesFirst = 40;   // records 40..43: their second entries (switch mode)
constexpr std::uint8_t kOptionLast = 5;
constexpr std::uint8_t kOptionReadFirst = 4;      // options 4 and 5 take a read value

using fields::Field;

// The rule keyword of a value no list holds: "send-mode-unknown" for an entry's field, one
// "value-unknown" for every device setting.
std::string unknownRule(const Field& f) {
  if (f.scope != fields::Scope::Entry) return "value-unknown";
  std::string rule(f.keyword);
  std::replace(rule.begin(), rule.end(), '_', '-');
  return rule + "-unknown";
}

// The field keyword of a finding: the LED units' rows all name their unit ("led_unit_2").
std::string findingField(const Field& f, std::size_t n) {
  if (f.repeat > 1 && f.keyword.starts_with("led_unit")) return "led_unit_" + std::to_string(n + 1);
  return std::string(f.keyword);
}

// What a list holds, for a finding: "0–31" for a list of consecutive numbers, else its captions
// ("關閉、啟動"), a long list by its first two and its last; the empty text where the field has one.
std::string choicesText(const Field& f) {
  const auto items = f.list->items;
  const std::string comma = text::translate("ProjectCheck", QT_TRANSLATE_NOOP("ProjectCheck", "、"));
  std::string out;
  bool numbers = !items.empty();
  for (std::size_t k = 0; k < items.size(); ++k)
    numbers = numbers && !items[k].caption && items[k].number == items[0].number + static_cast<int>(k);
  if (numbers) {
    out = std::to_string(items.front().number) + "–" + std::to_string(items.back().number);
  } else if (items.size() <= 9) {
    for (const fields::Item& item : items) out += (out.empty() ? "" : comma) + fields::caption(item);
  } else {
    out = fields::caption(items[0]) + comma + fields::caption(items[1]) + " … " + fields::caption(items.back());
  }
  if (f.emptyText) out += comma + fields::emptyText(f);
  return out;
}

// The entry's links: the fields whose keyword ends in "_link" (RX1, RX2, schedule, delay).
const std::vector<const Field*>& linkFields() {
  static const std::vector<const Field*> links = [] {
    std::vector<const Field*> out;
    for (const Field& f : fields::entryFields())
      if (f.keyword.ends_with("_link")) out.push_back(&f);
    return out;
  }();
  return links;
}

// "第 3 個位元組" or "第 6–8 個位元組" for positions inside a byte string (1-based).
std::string positions(int first, int last) {
  if (first == last) return text::arg(text::translate("ProjectCheck", "第 %1 個位元組"), {std::to_string(first)});
  return text::arg(text::translate("ProjectCheck", "第 %1–%2 個位元組"), {std::to_string(first), std::to_string(last)});
}

class Checker {
 public:
  explicit Checker(const KeyTable& table) : table_(table) {}

  // The order is a promise of checkProject: entries by record, then device settings, then warnings
  // across entries. Entries not in use are skipped, so leftover bytes in them give no findings.
  // The list is moved out at the end, so a Checker serves for one run.
  std::vector<Finding> run() {
    for (std::size_t i = 0; i < kEntryCount; ++i)
      if (table_.inUse(i)) checkEntry(i);
    if (table_.inUse(kDeviceSettingsIndex)) checkDevice();
    checkDuplicateTx();
    checkReachable();
    return std::move(findings_);
  }

 private:
  // A reference, not a copy: the table must outlive the Checker.
  const KeyTable& table_;
  std::vector<Finding> findings_;

  // A warning states how link values count entries, unless `linkNote` is false (it names no link).
  void add(Severity severity, std::optional<std::size_t> entry, const char* field, const char* rule,
           std::string message, bool linkNote = true) {
    if (severity == Severity::Warning && linkNote)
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
    const int secondAt = fields::secondTxCell(option);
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

    // Every list of the entry: a value the list does not hold, or an empty one where the window
    // always writes a choice. The four fields of the serial format share one byte and one finding.
    for (const Field& f : fields::entryFields()) {
      if (f.encoding != fields::Encoding::Choice || f.key.starts_with("serial_format.")) continue;
      checkChoice(i, f, 0);
    }
    checkSerialFormat(i);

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

    checkEmptyTx(i);
    for (const Field* link : linkFields()) checkLink(i, *link);
  }

  void checkLink(std::size_t i, const Field& link) {
    const std::uint8_t value = table_.record(i)[link.offset];
    const LinkTarget target = linkTarget(value);
    const std::string label = entryLabel(table_, i);
    const std::string name = fields::label(link);
    const std::string keyword(link.keyword);
    const char* field = keyword.c_str();
    if (target.kind == LinkKind::OutOfRange)
      add(Severity::Warning, i, field, "link-out-of-range",
          text::arg(text::translate("ProjectCheck", "%1: %2 %3 不指向任何按鍵 (有效值 1–63)"),
                    {label, name, std::to_string(value)}));
    else if (target.kind == LinkKind::Entry && !table_.inUse(target.index))
      add(Severity::Warning, i, field, "link-to-unused",
          text::arg(text::translate("ProjectCheck", "%1: %2 %3 指向按鍵 %4，該按鍵未使用"),
                    {label, name, std::to_string(value), std::to_string(target.index + 1)}));
  }

  // A Choice field whose value the list does not hold, or empty where that is not allowed; false
  // with a finding under `field` and `rule` (the row's own when empty).
  bool checkChoice(std::optional<std::size_t> entry, const Field& f, std::size_t n, std::string field = {},
                   std::string rule = {}) {
    const ConstRecordSpan r = entry ? table_.record(*entry) : table_.deviceSettings();
    const std::optional<std::uint16_t> value = fields::valueOf(f, r, n);
    if (value ? fields::itemOfValue(*f.list, *value) != nullptr : f.emptyAllowed) return true;
    if (field.empty()) field = findingField(f, n);
    if (rule.empty()) rule = unknownRule(f);
    const std::string shown = std::to_string(value.value_or(r[fields::offsetOf(f, n)]));
    if (entry)
      error(*entry, field.c_str(), rule.c_str(),
            text::arg(text::translate("ProjectCheck", "%1 的值 %2 不在清單中 (%3)"), {fields::label(f, n), shown, choicesText(f)}));
    else
      add(Severity::Error, std::nullopt, field.c_str(), rule.c_str(),
          text::arg(text::translate("ProjectCheck", "裝置設定: %1 的值 %2 不在清單中 (%3)"),
                    {fields::label(f, n), shown, choicesText(f)}));
    return false;
  }

  // The serial format byte: empty, or a part of it (baud, parity) that its list does not hold; one
  // finding for the byte.
  void checkSerialFormat(std::size_t i) {
    const Field* baud = fields::byKeyword(fields::Scope::Entry, "serial_format.baud");
    if (table_.record(i)[baud->offset] == kEmptyByte) {
      error(i, "serial_format", "serial-format-empty",
            text::translate("ProjectCheck", "傳輸格式是空的 (FF)，不知用何種鮑率與格式送出"));
      return;
    }
    for (const Field& f : fields::entryFields())
      if (f.encoding == fields::Encoding::Choice && f.key.starts_with("serial_format.") &&
          !checkChoice(i, f, 0, "serial_format", "serial-format-unknown"))
        return;
  }

  // An entry in use that sends nothing: its TX count is 0, or empty with no bytes behind it.
  void checkEmptyTx(std::size_t i) {
    const Field* tx = fields::byKeyword(fields::Scope::Entry, "tx");
    const ConstRecordSpan r = table_.record(i);
    const std::uint8_t count = r[tx->offset];
    if (count != 0 && count != kEmptyByte) return;
    const auto bytes = r.subspan(tx->offset + 1, tx->size - 1);
    if (count == kEmptyByte && std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != kEmptyByte; }))
      return;  // bytes without a count: "count-missing"
    add(Severity::Warning, i, "tx", "tx-empty",
        text::arg(text::translate("ProjectCheck", "%1: 使用中，但 TX 是空的，按下時不送出任何位元組"), {entryLabel(table_, i)}),
        false);
  }

  void checkDevice() {
    for (const Field& f : fields::deviceFields()) {
      if (f.encoding == fields::Encoding::Choice)
        for (std::size_t n = 0; n < f.repeat; ++n) checkChoice(std::nullopt, f, n);
      if (f.encoding == fields::Encoding::LoopMask)
        for (std::size_t n = 0; n < f.repeat; ++n) checkLoops(f, n);
    }
  }

  // A LED unit's loop mask: any set of the list's loops (the device takes several), FFFF none; a
  // bit that is no loop's is a value outside the list.
  void checkLoops(const Field& f, std::size_t n) {
    const std::optional<std::uint16_t> mask = fields::valueOf(f, table_.deviceSettings(), n);
    if (!mask) return;
    std::uint16_t loopBits = 0;
    for (const fields::Item& item : f.list->items) loopBits = static_cast<std::uint16_t>(loopBits | item.value);
    if ((*mask & ~loopBits) == 0) return;
    add(Severity::Error, std::nullopt, findingField(f, n).c_str(), unknownRule(f).c_str(),
        text::arg(text::translate("ProjectCheck", "裝置設定: %1 的值 %2 不在清單中 (%3)"),
                  {fields::label(f, n), std::to_string(*mask), choicesText(f)}));
  }

  // The first TX string as the device sends it: the count and the counted bytes.
  std::span<const std::uint8_t> txString(std::size_t i) const {
    const ConstRecordSpan r = table_.record(i);
    const std::uint8_t count = r[cell::byteOffset(cell::kTxCount)];
    // An empty span means there is nothing to compare, so entries without a usable TX are never
    // called duplicates.
    if (count == kEmptyByte || count == 0 || count > cell::kTxMaxBytes) return {};
    // The span includes the count byte, so count 3 gives 4 bytes. It points into the table and
    // copies nothing.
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
      for (const Field* link : linkFields()) {
        const LinkTarget target = linkTarget(table_.record(i)[link->offset]);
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
  // The keywords of findings that are no row of the table of fields.
  static constexpr std::pair<std::string_view, const char*> kTexts[] = {
      {"tx2", QT_TRANSLATE_NOOP("ProjectCheck", "第二組 TX")}, {"serial_format", QT_TRANSLATE_NOOP("ProjectCheck", "傳輸格式")},
      {"led_unit_1", QT_TRANSLATE_NOOP("ProjectCheck", "LED 單元 1")}, {"led_unit_2", QT_TRANSLATE_NOOP("ProjectCheck", "LED 單元 2")},
      {"led_unit_3", QT_TRANSLATE_NOOP("ProjectCheck", "LED 單元 3")}, {"led_unit_4", QT_TRANSLATE_NOOP("ProjectCheck", "LED 單元 4")}};
  for (const auto& [key, text] : kTexts)
    if (key == field) return text::translate("ProjectCheck", text);
  for (const fields::Scope scope : {fields::Scope::Entry, fields::Scope::Device})
    if (const Field* f = fields::byKeyword(scope, field); f && f->repeat == 1) return fields::label(*f);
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
  // The inputs stay roots even without device settings; key areas and contact mode are read only
  // when that record is in use.
  if (!table.inUse(kDeviceSettingsIndex)) return roots;  // no layout, no contact mode
  if (d[dev::kJointSetting] == dev::kJointSwitch)
    for (std::size_t i = 0; i < kInputCount; ++i) roots[kSecondEntriesFirst + i] = true;
  // One byte other than FF is enough to make group k a key, so a group of zeros counts as well.
  // The 12-key template adds records 4 to 11 to the four inputs, while the 3-key template adds
  // none.
  for (std::size_t k = 0; k < dev::kKeyAreaGroups; ++k) {
    const auto group = d.subspan(dev::kKeyAreas + dev::kKeyAreaGroupSize * k, dev::kKeyAreaGroupSize);
    if (std::any_of(group.begin(), group.end(), [](std::uint8_t b) { return b != kEmptyByte; })) roots[k] = true;
  }
  return roots;
}

std::vector<Finding> checkProject(const KeyTable& table) { return Checker(table).run(); }

std::optional<Finding> fileSizeFinding(std::uint64_t fileSize, std::uint64_t projectSize) {
  if (fileSize <= projectSize) return std::nullopt;
  const auto extra = static_cast<int>(std::min<std::uint64_t>(fileSize - projectSize, 2147483647u));
  return Finding{Severity::Warning, std::nullopt, "file", "trailing-bytes",
                 text::arg(text::translate("ProjectCheck", "檔案在專案的 %1 個位元組之後還有 %n 個位元組，不會讀取", nullptr, extra),
                           {std::to_string(projectSize)})};
}

}  // namespace kpx::check
