// The differences between two projects in words, field by field as the table of fields gives them.
#include "document/project_diff.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "document/cell_rules.h"
#include "document/entry_fields.h"
#include "text/ui_text.h"

namespace kpx::diff {
namespace {

using fields::Encoding;
using fields::Field;

// Which bytes of one record the reported changes cover.
using Coverage = std::array<bool, kRecordSize>;

// The stable keyword of the n-th of a field: "led_unit_2.model" for the second LED unit's model.
std::string keywordOf(const Field& f, std::size_t n) {
  std::string keyword(f.keyword);
  if (f.repeat <= 1) return keyword;
  const std::size_t dot = keyword.find('.');
  std::string number(1, '_');  // appended, not "literal" + string&&, which GCC 12 warns about
  number += std::to_string(n + 1);
  return dot == std::string::npos ? keyword + number : keyword.substr(0, dot) + number + keyword.substr(dot);
}

class RecordDiff {
 public:
  RecordDiff(ConstRecordSpan a, ConstRecordSpan b, Coverage& covered, std::vector<Change>& out, Section section,
             std::optional<std::size_t> entry)
      : a_(a), b_(b), covered_(covered), out_(out), section_(section), entry_(entry) {}

  // Reports the field when its texts differ; its bytes [first, last] then count as reported.
  void field(const std::string& key, const std::string& label, const std::string& before, const std::string& after,
             std::size_t first, std::size_t last) {
    if (before == after) return;
    out_.push_back({section_, entry_, key, label, before, after});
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
    if (!before.empty())
      out_.push_back({section_, entry_, "other_bytes", text::translate("ProjectDiff", "其他位元組"), before, after});
  }

 private:
  ConstRecordSpan a_, b_;
  // May arrive with bytes already marked by diffValues, which is how the device-wide values stay
  // out of a record's other bytes.
  Coverage& covered_;
  std::vector<Change>& out_;
  Section section_;
  std::optional<std::size_t> entry_;
};

// A byte string as its count gives it, at most `room` bytes: "—" for an empty count or none, the
// counted bytes in hex; a count beyond the room is said before the bytes the room holds.
struct ByteString {
  std::string text;
  std::size_t lastByte;  // record offset of the last byte the text covers
};
ByteString byteString(const Field& f, ConstRecordSpan r, std::size_t countAt, int room) {
  const std::uint8_t count = r[countAt];
  if (count == kEmptyByte) return {fields::emptyText(f), countAt};
  const int n = std::min<int>(count, room);
  std::string text = count > room ? text::arg(text::translate("ProjectDiff", "(位元組數 %1) "), {std::to_string(count)}) : "";
  text += n == 0 ? fields::emptyText(f) : cells::hexBytes(r.subspan(countAt + 1, static_cast<std::size_t>(n)));
  return {text, countAt + static_cast<std::size_t>(n)};
}

// A name in corner brackets, "—" for none; `length` its bytes before the terminator.
std::string nameWords(const Field& f, ConstRecordSpan r, std::size_t& length) {
  const auto area = r.subspan(f.offset, f.size - 1);
  length = static_cast<std::size_t>(std::find(area.begin(), area.end(), std::uint8_t{0}) - area.begin());
  if (length == 0) return fields::emptyText(f);
  return text::arg(text::translate("ProjectDiff", "「%1」"), {fields::shownValue(f, r)});
}

// The option of a record, for where its second TX string starts.
std::uint8_t optionOf(ConstRecordSpan r) {
  const Field* option = fields::byKeyword(fields::Scope::Entry, "option");
  return option ? r[option->offset] : 0;
}

// One field of a record (entries, device settings): its text on both sides and the bytes it covers.
void diffField(RecordDiff& d, const Field& f, std::size_t n, ConstRecordSpan a, ConstRecordSpan b) {
  const std::string key = keywordOf(f, n), label = fields::label(f, n);
  const std::size_t at = fields::offsetOf(f, n);
  switch (f.encoding) {
    case Encoding::Name: {
      std::size_t lengthA = 0, lengthB = 0;
      const std::string before = nameWords(f, a, lengthA), after = nameWords(f, b, lengthB);
      d.field(key, label, before, after, at, at + std::max(lengthA, lengthB));
      return;
    }
    case Encoding::ByteString: {
      // The first TX string ends where the option's second one begins.
      int room = fields::roomOf(f);
      if (f.keyword == "tx") {
        const int secondA = fields::secondTxCell(optionOf(a)), secondB = fields::secondTxCell(optionOf(b));
        if (secondA == secondB && secondA != 0) room = secondA - 1;
      }
      const ByteString sa = byteString(f, a, at, room), sb = byteString(f, b, at, room);
      d.field(key, label, sa.text, sb.text, at, std::max(sa.lastByte, sb.lastByte));
      return;
    }
    default:
      d.field(key, label, fields::shownValue(f, a, n), fields::shownValue(f, b, n), at, at + f.size - 1);
      return;
  }
}

// The second TX string of a side whose option has one (1: cell 16, 2: cell 32).
void diffSecondTx(RecordDiff& d, ConstRecordSpan a, ConstRecordSpan b) {
  const Field* tx = fields::byKeyword(fields::Scope::Entry, "tx");
  if (!tx) return;
  const int secondA = fields::secondTxCell(optionOf(a)), secondB = fields::secondTxCell(optionOf(b));
  if (secondA == 0 && secondB == 0) return;
  const int lastCell = fields::roomOf(*tx);
  const auto side = [&](ConstRecordSpan r, int second) {
    return second ? byteString(*tx, r, cell::byteOffset(second), lastCell - second) : ByteString{fields::emptyText(*tx), 0};
  };
  const ByteString sa = side(a, secondA), sb = side(b, secondB);
  const std::size_t first = cell::byteOffset(std::min(secondA ? secondA : 99, secondB ? secondB : 99));
  d.field("tx2", text::translate("ProjectDiff", "第二組 TX"), sa.text, sb.text, first, std::max(sa.lastByte, sb.lastByte));
}

void diffRecord(std::span<const Field> rows, RecordDiff& d, ConstRecordSpan a, ConstRecordSpan b) {
  for (const Field& f : rows) {
    for (std::size_t n = 0; n < f.repeat; ++n) diffField(d, f, n, a, b);
    if (f.scope == fields::Scope::Entry && f.keyword == "tx") diffSecondTx(d, a, b);
  }
  d.otherBytes();
}

// The device-wide values: each record keeps them and a copy. They are reported once, from record
// 0; a record whose bytes changed the same way is covered.
void diffValues(const KeyTable& a, const KeyTable& b, std::array<Coverage, kRecordCount>& covered,
                std::vector<Change>& out) {
  const auto words = [](ConstRecordSpan r, const Field& f) {
    std::string text = fields::shownValue(f, r);
    if (r[f.copyOffset] != r[f.offset])
      text = text::arg(text::translate("ProjectDiff", "%1 (副本 %2)"), {text, std::to_string(r[f.copyOffset])});
    return text;
  };
  for (const Field& f : fields::valueFields()) {
    const ConstRecordSpan a0 = a.record(0), b0 = b.record(0);
    const std::string before = words(a0, f), after = words(b0, f);
    if (before == after) continue;
    out.push_back({Section::Values, std::nullopt, std::string(f.keyword), fields::label(f), before, after});
    for (std::size_t i = 0; i < kRecordCount; ++i) {
      const ConstRecordSpan ra = a.record(i), rb = b.record(i);
      const bool same = ra[f.offset] == a0[f.offset] && ra[f.copyOffset] == a0[f.copyOffset] &&
                        rb[f.offset] == b0[f.offset] && rb[f.copyOffset] == b0[f.copyOffset];
      if (same) covered[i][f.offset] = covered[i][f.copyOffset] = true;
    }
  }
}

// A File field that is not in the settings block.
std::string fileWords(const Field& f, const project::Decoded& file) {
  if (f.encoding == Encoding::Tag) return cells::hexBytes(file.tag);
  if (f.offset == project::kAdvancedFlagOffset) {
    const std::int32_t flag = file.advancedFlag;
    return flag == 0   ? text::translate("ProjectDiff", "否")
           : flag == 1 ? text::translate("ProjectDiff", "是")
                       : text::arg(text::translate("ProjectDiff", "(值 %1)"), {std::to_string(flag)});
  }
  return fields::shownBlockValue(f, file.block);
}

void diffFile(const project::Decoded& a, const project::Decoded& b, std::vector<Change>& out) {
  for (const Field& f : fields::transferFields()) {
    const std::string before = fields::shownBlockValue(f, a.block), after = fields::shownBlockValue(f, b.block);
    if (before != after) out.push_back({Section::Transfer, std::nullopt, std::string(f.keyword), fields::label(f), before, after});
  }
  for (const Field& f : fields::fileFields()) {
    const std::string before = fileWords(f, a), after = fileWords(f, b);
    if (before != after) out.push_back({Section::File, std::nullopt, std::string(f.keyword), fields::label(f), before, after});
  }
}

}  // namespace

std::vector<Change> diffProjects(const ProjectBytes& a, const ProjectBytes& b) {
  std::vector<Change> entries, values, device, file;
  std::array<Coverage, kRecordCount> covered{};
  // The values first, so that the entries' other bytes leave out what the values line says.
  diffValues(a.table, b.table, covered, values);
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    RecordDiff d(a.table.record(i), b.table.record(i), covered[i], entries, Section::Entry, i);
    diffRecord(fields::entryFields(), d, a.table.record(i), b.table.record(i));
  }
  RecordDiff d(a.table.deviceSettings(), b.table.deviceSettings(), covered[kDeviceSettingsIndex], device,
               Section::Device, std::nullopt);
  diffRecord(fields::deviceFields(), d, a.table.deviceSettings(), b.table.deviceSettings());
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
  // Reached only by a value that is no enumerator. With no default case, compilers can warn when a
  // new section is left out of the switch.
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
