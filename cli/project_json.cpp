// JSON rendering of a whole project: entries in use with their fields, the other records as bytes,
// device settings, transfer settings, values, advanced flag and model tag.
#include "project_json.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "document/cell_rules.h"
#include "document/cp950.h"
#include "document/entry_fields.h"
#include "document/entry_texts.h"
#include "project_build.h"
#include "text/json_text.h"

namespace kpx::cli {
namespace {

// Four equal bytes 00 are written as 00*4, while three stay 00 00 00. parseCellRun accepts a
// repeat count of any size from 1 up to the table size, so this limit affects only how the text
// looks.
constexpr int kRunMinimum = 4;  // shorter runs stay spelt out

using serial::jsonString;

// Appended piece by piece: GCC 12 warns (wrongly) about `"literal" + std::string&&` at -O2.
std::string hexBytes(ConstRecordSpan r, std::size_t first, std::size_t count) {
  std::string out(1, '"');
  out += cells::hexBytes(r.subspan(first, count));
  out += '"';
  return out;
}

// The bytes come out in the order of the offset list, and their positions are not written. A
// reader therefore needs the same list in the same order to put them back, and a change to a list
// changes the meaning of documents already written.
std::string pickedBytes(ConstRecordSpan r, std::span<const std::size_t> offsets) {
  std::string out = "\"";
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (i) out += ' ';
    out += cells::hexByte(r[offsets[i]]);
  }
  return out + "\"";
}

// A byte string behind its count cell: the count (FF = none) capped at the string's room.
std::string byteString(ConstRecordSpan r, int countCell, int cap) {
  const std::uint8_t count = r[cell::byteOffset(countCell)];
  // A count above the room is cut to the cap, so the slice below stays within the cells that
  // belong to this string.
  const std::size_t n = count == kEmptyByte ? 0 : std::min<std::size_t>(count, static_cast<std::size_t>(cap));
  return hexBytes(r, cell::byteOffset(countCell + 1), n);
}

// FF means empty, so 255 never comes out as a number from here: 254 gives "254" and 255 gives
// "null".
std::string number(std::uint8_t value) { return value == kEmptyByte ? "null" : std::to_string(value); }

// The raw byte is written next to its decoded parts, so the value survives even when the baud text
// is empty and shows as null.
std::string serialFormatJson(std::uint8_t f) {
  if (f == kEmptyByte) return "null";
  const SerialFormatText t = serialFormatText(f);
  std::ostringstream out;
  out << "{\"byte\": \"" << cells::hexByte(f) << "\", \"baud\": "
      << (t.baud.empty() ? std::string("null") : jsonString(t.baud)) << ", \"parity\": \"" << t.parity
      << "\", \"data_bits\": " << t.dataBits << ", \"stop_bits\": " << t.stopBits << "}";
  return out.str();
}

// The name as text; its 100 bytes as well when the text does not give them back exactly (bytes
// that form no character, or bytes after the terminating zero).
std::string nameJson(ConstRecordSpan r, const char* key) {
  // The check is a round trip: the stored bytes go to UTF-8 and back to code page 950, and the
  // result is compared with what the record holds.
  const std::string_view stored = recordName(r);
  const std::string utf8 = text::fromCp950(stored);
  std::string out = "\"";  // appended, not "literal" + string, which GCC 12 warns about
  out += key;
  out += "\": ";
  out += jsonString(utf8);
  // Zero-filled, so after the copy below it is the whole name field as a clean store would leave
  // it, with zeros after the text. Comparing the full field is what finds stray bytes behind the
  // terminator.
  std::array<std::uint8_t, rec::kRecordNameSize> expected{};
  const auto back = text::toCp950(utf8);
  // The length has to be checked before the copy, because a longer result would run past the end
  // of the fixed array.
  bool exact = back.has_value() && back->size() <= rec::kRecordNameMaxLength;
  if (exact) {
    std::copy(back->begin(), back->end(), expected.begin());
    exact = std::equal(expected.begin(), expected.end(), r.begin() + rec::kRecordName);
  }
  if (!exact)
    out += ", \"" + std::string(key) + "_bytes\": \"" +
           hexRun(std::span<const std::uint8_t>(r.data() + rec::kRecordName, rec::kRecordNameSize)) + "\"";
  return out;
}

// Version 1 form of an entry. It gives both the zero-based "index" and the one-based "number", so
// record 0 has index 0 and number 1. This form has no format keys, and it is "index" by which a
// reader can tell it from the later ones.
void entryJson(std::ostringstream& out, ConstRecordSpan r, std::size_t i) {
  const std::uint8_t relay = r[rec::kRelayMode];
  out << "    {\"index\": " << i << ", \"number\": " << i + 1 << ", " << nameJson(r, "name")
      << ",\n     \"tx\": " << byteString(r, cell::kTxCount, cell::kTxMaxBytes)
      << ", \"rx1\": " << byteString(r, cell::kRx1Count, cell::kRxMaxBytes)
      << ", \"rx2\": " << byteString(r, cell::kRx2Count, cell::kRxMaxBytes)
      << ",\n     \"send_mode\": {\"value\": " << int(r[rec::kSendMode]) << ", \"text\": "
      << jsonString(sendModeText(r[rec::kSendMode])) << "}"
      << ", \"serial_format\": " << serialFormatJson(r[rec::kSerialFormat])
      << ",\n     \"relay\": {\"value\": " << int(relay) << ", \"text\": " << jsonString(relayText(relay)) << "}"
      << ", \"option\": " << int(r[rec::kCheckOption]) << ", \"read_value\": " << number(r[rec::kReadValue])
      << ",\n     \"links\": {\"rx1\": " << number(r[cell::byteOffset(cell::kRx1Link)])
      << ", \"rx2\": " << number(r[cell::byteOffset(cell::kRx2Link)])
      << ", \"schedule\": " << number(r[cell::byteOffset(cell::kScheduleLink)])
      << ", \"delay\": " << number(r[cell::byteOffset(cell::kDelayLink)]) << "}"
      << ", \"schedule_time\": " << number(r[cell::byteOffset(cell::kScheduleTime)])
      << ", \"delay_time\": " << number(r[cell::byteOffset(cell::kDelayTime)])
      << ",\n     \"cells\": " << hexBytes(r, rec::kCellBytes, rec::kCellCount)
      << ",\n     \"other_bytes\": " << pickedBytes(r, kEntryOtherBytes) << "}";
}

}  // namespace

// Writes bytes as hex tokens and folds long runs, in the notation parseHexRun reads. For example,
// five 00 bytes followed by two 41 bytes become "00*5 41 41". Empty input gives an empty string.
std::string hexRun(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    // j ends one past the run that starts at i, so j - i is the run's length and is at least 1,
    // which guarantees progress.
    std::size_t j = i;
    while (j < bytes.size() && bytes[j] == bytes[i]) ++j;
    if (!out.empty()) out += ' ';
    if (j - i >= static_cast<std::size_t>(kRunMinimum)) {
      out += cells::hexByte(bytes[i]) + "*" + std::to_string(j - i);
      i = j;
    } else {
      out += cells::hexByte(bytes[i]);
      // Only one byte of a short run is consumed here. The next pass scans the rest again, but
      // that rest is shorter still and so cannot turn into a folded run.
      ++i;
    }
  }
  return out;
}

namespace {
// A hex digit in either case; -1 for any other character.
int hexDigit(char c) {
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return cells::hexDigitValue(c);
}
}  // namespace

// Reads tokens separated by spaces, each a two-digit hex byte or "--", with an optional *count.
// The result is a list of int so that -1 can stand for "--" beside the bytes 0 to 255: "0A*3 --
// ff" gives 10, 10, 10, -1, 255. Empty text gives an empty list, and `reason` is set only on
// failure.
std::optional<std::vector<int>> parseCellRun(std::string_view text, std::string& reason) {
  std::vector<int> out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view token = text.substr(i, end - i);
    i = end;
    // Without a star, find returns npos and substr keeps the whole token, so digits being shorter
    // than token later means that a star is present.
    const std::string_view digits = token.substr(0, token.find('*'));
    int value = -1;
    if (digits != kGivenCell) {
      if (digits.size() != 2 || hexDigit(digits[0]) < 0 || hexDigit(digits[1]) < 0) {
        reason.assign(1, '"');  // not operator=(literal), which GCC 12 takes for an overlapping copy
        reason += token;
        reason += "\" is not a byte in hex (two digits, e.g. 0A)";
        return std::nullopt;
      }
      value = 16 * hexDigit(digits[0]) + hexDigit(digits[1]);
    }
    std::size_t count = 1;
    if (digits.size() < token.size()) {
      // By now the part before the star is known to be two characters long, so the star is at
      // position 2 and the count starts at 3. "00*" leaves nothing to parse and is refused.
      const std::string_view times = token.substr(3);
      const auto [p, ec] = std::from_chars(times.data(), times.data() + times.size(), count);
      // The end pointer must reach the end of the token, or "00*4x" would pass as a count of 4.
      // The upper limit is tested before the insert, so a huge count is refused without allocating
      // memory for it.
      if (ec != std::errc() || p != times.data() + times.size() || count == 0 || count > kTableSize) {
        reason.assign(1, '"');
        reason += token;
        reason += "\" has a bad repeat count";
        return std::nullopt;
      }
    }
    out.insert(out.end(), count, value);
    // Each token alone is within the limit, but their sum may not be, so the total is checked
    // again after every token.
    if (out.size() > kTableSize) {
      reason = "too many bytes";
      return std::nullopt;
    }
  }
  return out;
}

// Uses the same notation as parseCellRun but refuses the -1 marker, since a plain byte sequence
// has no readable field to fill a gap from.
std::optional<std::vector<std::uint8_t>> parseHexRun(std::string_view text, std::string& reason) {
  const auto tokens = parseCellRun(text, reason);
  if (!tokens) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(tokens->size());
  for (const int value : *tokens) {
    if (value < 0) {
      reason = "\"--\" stands for a cell a readable field gives; it is read in \"cells\" only";
      return std::nullopt;
    }
    // The value is 0 to 255 here, because it came from two hex digits and negatives were turned
    // away above, so the cast loses nothing.
    out.push_back(static_cast<std::uint8_t>(value));
  }
  return out;
}

// Makes text from arbitrary bytes without loss: the bytes 41 5C 00 become A, two backslashes, then
// \x00. Quotes pass through unchanged and are left to jsonString, which the callers apply to the
// result.
std::string escapedBytes(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // Doubling the backslash keeps a stored backslash followed by x41 distinct from the escape for
    // byte 41.
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

// Turns the text of escapedBytes back into bytes. Hex digits are read in either case, and the
// result may contain zero bytes, so its length must be taken from the string and not from a
// terminator.
std::optional<std::string> unescapeBytes(std::string_view text, std::string& reason) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed, in which case bytes from 0x80 up would be negative and the range
    // test below would not see them as high values.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 || c < 0x20) {
      reason = "holds a character that is not printable ASCII (write other bytes as \\xHH)";
      return std::nullopt;
    }
    if (c != '\\') {
      out += static_cast<char>(c);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      // Skips the second backslash, so that it is not taken as the start of a new escape.
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && hexDigit(text[i + 2]) >= 0 &&
               hexDigit(text[i + 3]) >= 0) {
      out += static_cast<char>(16 * hexDigit(text[i + 2]) + hexDigit(text[i + 3]));
      // Three here and one from the loop step past the four characters of \xHH.
      i += 3;
    } else {
      reason = "has a backslash that is neither \\\\ nor \\xHH";
      return std::nullopt;
    }
  }
  return out;
}

// Every entry record appears once, either under "entries" with its fields or under
// "unused_records" as folded bytes, because the two loops apply the same inUse test with opposite
// results.
std::string projectJsonVersion1(const KeyTable& table, const project::Decoded& file) {
  std::ostringstream out;
  out << "{\n  \"entries\": [";
  bool first = true;
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    if (!table.inUse(i)) continue;
    out << (first ? "\n" : ",\n");
    first = false;
    entryJson(out, table.record(i), i);
  }
  // `first` is still true when nothing was written, and the list then closes as [] on the same
  // line. It is reset below for the second list.
  out << (first ? "]" : "\n  ]") << ",\n  \"unused_records\": [";
  first = true;
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    if (table.inUse(i)) continue;
    out << (first ? "\n" : ",\n") << "    {\"index\": " << i << ", \"bytes\": \"" << hexRun(table.record(i)) << "\"}";
    first = false;
  }
  const auto d = table.deviceSettings();
  out << (first ? "]" : "\n  ]") << ",\n  \"device_settings\": {\n";
  out << "    \"in_use\": " << (d[rec::kInUse] == kInUseMark ? "true" : "false")
      << ",\n    \"device_block\": " << hexBytes(d, dev::kDeviceBlock, dev::kDeviceBlockSize)
      << ",\n    \"identity\": "
      << jsonString(escapedBytes(std::string_view(reinterpret_cast<const char*>(d.data() + dev::kDeviceIdentity),
                                              dev::kIdentityLength)))
      << ",\n    \"key_areas\": " << hexBytes(d, dev::kKeyAreas, dev::kKeyAreaGroups * dev::kKeyAreaGroupSize)
      << ",\n    \"led_units\": [";
  for (std::size_t u = 0; u < dev::kLedUnitCount; ++u) {
    const std::size_t o = dev::ledUnitOffset(u);
    // The loop mask is shown as its two bytes in stored order, so no byte order has to be chosen
    // here. An ID of FF becomes null.
    out << (u ? ", " : "") << "{\"model\": \"" << cells::hexByte(d[o]) << "\", \"id\": " << number(d[o + 1])
        << ", \"loop_mask\": \"" << cells::hexByte(d[o + 2]) << cells::hexByte(d[o + 3]) << "\"}";
  }
  out << "],\n    \"id\": " << number(d[dev::kIdSetting]) << ", \"lock\": " << int(d[dev::kLockSetting])
      << ", \"led_function\": " << int(d[dev::kLedFunction]) << ", \"led_display\": " << int(d[dev::kLedDisplay])
      << ", \"joint_setting\": " << int(d[dev::kJointSetting]) << ",\n    " << nameJson(d, "model_name")
      << ",\n    \"other_bytes\": " << pickedBytes(d, kDeviceOtherBytes) << "\n  },\n";
  out << "  \"transfer_settings\": {\"baud_index\": " << file.block.baudIndex
      << ", \"parity_index\": " << file.block.parityIndex << ", \"data_bits_index\": " << file.block.dataBitsIndex
      << ", \"stop_bits_index\": " << file.block.stopBitsIndex << "},\n";
  out << "  \"values\": {\"on1\": " << file.block.onValue1 << ", \"off\": " << file.block.offValue
      << ", \"on2\": " << file.block.onValue2 << "},\n";
  // "advanced_file" is derived from the flag and is true for exactly 1, while any other flag value
  // gives false. The number itself is kept beside it.
  out << "  \"advanced_flag\": " << file.advancedFlag << ", \"advanced_file\": "
      << (file.advancedFlag == 1 ? "true" : "false") << ",\n";
  out << "  \"model_tag\": " << jsonString(escapedBytes(std::string_view(reinterpret_cast<const char*>(file.tag.data()), file.tag.size())))
      << "\n}\n";
  return out.str();
}

}  // namespace kpx::cli

// ---- The readable form, format version 3 ----

namespace kpx::cli {
namespace {

namespace f = kpx::fields;

// The row of the table with the keyword; the table has every one named here.
const f::Field& row(f::Scope scope, std::string_view keyword) { return *f::byKeyword(scope, keyword); }

// Bytes as rows of 16 hex bytes, one JSON string a row, indented under their key; a cell that
// `given` marks is written "--" (a readable field gives it).
std::string hexRows(std::span<const std::uint8_t> bytes, const std::string& indent,
                    const std::vector<bool>& given = {}) {
  // With rows of 16, an input of 40 bytes gives rows of 16, 16 and 8. The position of a byte is
  // implied by the order alone, so a "--" must still take up its place.
  std::string out = "[";
  for (std::size_t row = 0; row * kBytesPerRow < bytes.size(); ++row) {
    out += row ? ",\n" : "\n";
    out += indent + "  \"";
    for (std::size_t i = row * kBytesPerRow; i < std::min(bytes.size(), (row + 1) * kBytesPerRow); ++i) {
      if (i > row * kBytesPerRow) out += ' ';
      // Callers that pass no `given` get an empty vector, and the size test then makes every cell
      // print as hex.
      out += i < given.size() && given[i] ? std::string(kGivenCell) : cells::hexByte(bytes[i]);
    }
    out += '"';
  }
  return out + "\n" + indent + "]";
}

std::string numberOrNull(std::optional<std::uint16_t> value) { return value ? std::to_string(*value) : "null"; }

// The name as text when the text gives the stored bytes back up to the terminating zero.
std::optional<std::string> exactName(ConstRecordSpan r) {
  // Unlike nameJson, this compares only the text before the terminating zero. Bytes behind it do
  // not block the name, as they reach the output through "other_bytes" when they differ from the
  // built base.
  const std::string_view stored = recordName(r);
  std::string utf8 = text::fromCp950(stored);
  const auto back = text::toCp950(utf8);
  if (!back || *back != stored) return std::nullopt;
  return utf8;
}

// A list value in JSON: the item's name quoted, or its number.
std::string jsonOfItem(const f::Item& item) { return item.name ? jsonString(item.name) : std::to_string(item.number); }

// A serial format the four lists can give: every part an item of its list.
std::string readableSerialFormat(ConstRecordSpan r) {
  std::string out;
  for (const char* keyword : {"serial_format.baud", "serial_format.parity", "serial_format.data_bits", "serial_format.stop_bits"}) {
    const f::Field& field = row(f::Scope::Entry, keyword);
    const auto value = f::valueOf(field, r);
    const f::Item* item = value ? f::itemOfValue(*field.list, *value) : nullptr;
    // One part outside its list drops the whole object, even if other parts were already
    // collected. The byte is then left to "other_bytes", so no half-described format is written.
    if (!item) return {};
    out += out.empty() ? "{" : ", ";
    out += '"';
    // Keeps what follows the dot, because the parts are nested in one object: serial_format.baud
    // is written as baud.
    out += field.key.substr(field.key.find('.') + 1);
    out += "\": " + jsonOfItem(*item);
  }
  return out + "}";
}

// Record bytes that differ from the base, as "offset": "bytes" pairs, consecutive bytes together.
std::string otherBytes(ConstRecordSpan actual, ConstRecordSpan base) {
  // Walks both records together and writes the actual bytes, keyed by decimal offset. If bytes 5,
  // 6 and 9 differ, the keys are "5" with two bytes and "9" with one. Equal records give an empty
  // string, by which the renderer knows to omit the key.
  std::string out;
  for (std::size_t i = 0; i < kRecordSize;) {
    if (actual[i] == base[i]) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < kRecordSize && actual[j] != base[j]) ++j;
    out += out.empty() ? "{" : ", ";
    out += '"';
    out += std::to_string(i);
    out += "\": \"";
    out += cells::hexBytes(actual.subspan(i, j - i));
    out += '"';
    i = j;
  }
  return out.empty() ? out : out + "}";
}

// What a build of the readable fields alone would get wrong. A default-constructed value says that
// nothing differs, which is how the first rendering pass uses it.
struct Differences {
  std::array<std::string, kRecordCount> otherBytes;  // entries and the device settings
  std::array<bool, kEntryCount> unusedListed{};
};

// A choice of the table as "key": value, "key_text": caption; empty when the byte is no item.
std::string choiceJson(ConstRecordSpan r, std::string_view keyword, bool withText) {
  const f::Field& field = row(f::Scope::Entry, keyword);
  const auto value = f::valueOf(field, r);
  std::string out(1, '"');  // appended, not "literal" + string&&, which GCC 12 warns about
  out += field.key;
  out += "\": ";
  // Three results are possible: null for an empty value where the field allows one, an empty
  // string when the byte cannot be expressed, and the pair otherwise. The caller drops empty
  // strings, so such a byte is found by the later comparison.
  if (!value) return field.emptyAllowed ? out + "null" : std::string();
  const f::Item* item = f::itemOfValue(*field.list, *value);
  if (!item) return {};
  out += jsonOfItem(*item);
  if (withText) out += ", \"" + std::string(field.key) + "_text\": " + jsonString(f::designedCaption(*item));
  return out;
}

// Readable form of an entry. A value that its field cannot express is left out instead of
// approximated, and projectJson then finds the difference and passes it in as `other`. On the
// first pass `other` is empty.
void entryJson(std::ostringstream& out, ConstRecordSpan r, std::size_t i, const std::string& other) {
  out << "    {\"number\": " << i + 1;
  if (const auto name = exactName(r)) out << ", \"name\": " << jsonString(*name);
  out << ",\n     ";
  const std::vector<bool> given = givenCells(r);
  bool any = false;
  for (const char* keyword : {"tx", "rx1", "rx2"}) {
    const f::Field& field = row(f::Scope::Entry, keyword);
    const auto bytes = f::bytesOf(field, r);
    // No readable string means no key. givenCells makes the same test, so the cells of that string
    // are then printed as hex and not as "--".
    if (!bytes) continue;
    out << (any ? ", " : "") << "\"" << field.key << "\": \"" << cells::hexBytes(*bytes) << "\"";
    any = true;
  }
  if (any) out << ",\n     ";
  // Only values the editor's lists can give; any other byte is written under "other_bytes".
  std::vector<std::string> choices;
  for (const auto& [keyword, withText] : {std::pair{"send_mode", true}, {"relay", true}, {"option", false}}) {
    std::string choice = choiceJson(r, keyword, withText);
    if (!choice.empty()) choices.push_back(std::move(choice));
  }
  const std::uint8_t option = r[rec::kCheckOption];
  // The read value is written only for options 4 and 5. With another option a byte that differs
  // from the built base shows up in "other_bytes".
  if (option == 4 || option == 5)
    choices.push_back("\"read_value\": " + numberOrNull(f::valueOf(row(f::Scope::Entry, "read_value"), r)));
  for (std::size_t k = 0; k < choices.size(); ++k) out << (k ? ", " : "") << choices[k];
  // The comma goes out only after at least one choice, and the serial format brings its own.
  // "links" can therefore follow directly whichever of these parts are absent.
  if (!choices.empty()) out << ",";
  const std::string format = readableSerialFormat(r);
  if (!format.empty()) out << "\n     \"serial_format\": " << format << ",";
  out << "\n     \"links\": {";
  bool firstLink = true;
  for (const f::Field& field : f::entryFields()) {
    // The link keys are taken from the field table, so a new field whose key starts with "links."
    // appears here without a change. The 6 below is the length of that prefix.
    if (!field.key.starts_with("links.")) continue;
    out << (firstLink ? "" : ", ") << "\"" << field.key.substr(6) << "\": " << numberOrNull(f::valueOf(field, r));
    firstLink = false;
  }
  out << "}";
  for (const char* keyword : {"schedule_time", "delay_time"})
    out << ", \"" << keyword << "\": " << numberOrNull(f::valueOf(row(f::Scope::Entry, keyword), r));
  out << ",\n     \"cells\": " << hexRows(r.subspan(rec::kCellBytes, rec::kCellCount), "     ", given);
  if (!other.empty()) out << ",\n     \"other_bytes\": " << other;
  out << "}";
}

// Returns the key and value together because the key depends on the case. -1 gives null, an index
// in the list gives the item, and an index outside it gives the raw number under a key ending in
// "_index", so it cannot be mistaken for an item's own number.
std::string transferChoice(const f::Field& field, std::int32_t index) {
  std::string out(1, '"');
  out += field.key;
  if (index == -1) return out + "\": null";
  const f::Item* item = f::itemAt(*field.list, index);
  if (!item) return out + "_index\": " + std::to_string(index);
  return out + "\": " + jsonOfItem(*item);
}

// An LED unit's loops: the device's loop numbers, null for none (FFFF), or the raw mask when it
// holds a bit that is no loop.
std::string loopsJson(const f::Field& field, ConstRecordSpan d, std::size_t unit) {
  const auto mask = f::valueOf(field, d, unit);
  if (!mask) return "\"loops\": null";
  std::string numbers;
  // Starts as the full mask and loses the bit of each loop that is found, so whatever remains
  // belongs to no loop in the list. A mask of 0 finds none and leaves nothing, which gives an
  // empty list, unlike the null for no mask.
  std::uint16_t rest = *mask;
  for (const f::Item& item : field.list->items) {
    if (!(*mask & item.value)) continue;
    numbers += numbers.empty() ? "" : ", ";
    numbers += std::to_string(item.number);
    rest = static_cast<std::uint16_t>(rest & ~item.value);
  }
  // A list of loops could not carry the leftover bits, so the numbers collected so far are
  // discarded and the two stored bytes are written instead.
  if (rest) {
    const std::size_t at = f::offsetOf(field, unit);
    return "\"loop_mask\": \"" + cells::hexByte(d[at]) + cells::hexByte(d[at + 1]) + "\"";
  }
  return "\"loops\": [" + numbers + "]";
}

// Called twice by projectJson with the same table and file, so only `diff` may change the text.
// Readable fields must not depend on `diff`, or the second text would no longer match the base
// that the differences were taken from.
std::string renderReadable(const KeyTable& table, const project::Decoded& file, const Differences& diff) {
  std::ostringstream out;
  out << "{\n  \"format\": \"" << kFormatName << "\", \"format_version\": " << kFormatVersion << ",\n  \"entries\": [";
  bool first = true;
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    if (!table.inUse(i)) continue;
    out << (first ? "\n" : ",\n");
    first = false;
    entryJson(out, table.record(i), i, diff.otherBytes[i]);
  }
  out << (first ? "]" : "\n  ]");
  first = true;
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    // Only unused records that differ from the built base are listed, and the key is missing
    // altogether when there are none. An ordinary unused record thus costs no output.
    if (!diff.unusedListed[i]) continue;
    out << (first ? ",\n  \"unused_records\": [\n" : ",\n") << "    {\"number\": " << i + 1
        << ", \"bytes\": " << hexRows(table.record(i), "     ") << "}";
    first = false;
  }
  if (!first) out << "\n  ]";
  const auto d = table.deviceSettings();
  out << ",\n  \"device_settings\": {\n";
  // Any value other than the mark or 0 is neither true nor false, so the key is left out and the
  // byte is carried by "other_bytes" if it differs.
  if (d[rec::kInUse] == kInUseMark || d[rec::kInUse] == 0)
    out << "    \"in_use\": " << (d[rec::kInUse] == kInUseMark ? "true" : "false") << ",\n";
  const f::Field& block = row(f::Scope::Device, "device_block");
  const f::Field& identity = row(f::Scope::Device, "identity");
  const f::Field& areas = row(f::Scope::Device, "key_areas");
  out << "    \"" << block.key << "\": " << hexRows(d.subspan(block.offset, block.size), "    ") << ",\n    \""
      << identity.key << "\": "
      << jsonString(escapedBytes(std::string_view(reinterpret_cast<const char*>(d.data() + identity.offset), identity.size)))
      << ",\n    ";
  // When the key areas match a known layout, its number replaces them all. Otherwise each group is
  // written in hex, four groups to a line.
  if (const f::Item* layout = f::layoutOf(d)) {
    out << "\"layout\": " << layout->number;
  } else {
    out << "\"" << areas.key << "\": [";
    for (std::size_t k = 0; k < dev::kKeyAreaGroups; ++k)
      out << (k % 4 ? ", " : k ? ",\n      " : "\n      ") << "\""
          << cells::hexBytes(d.subspan(areas.offset + k * dev::kKeyAreaGroupSize, dev::kKeyAreaGroupSize)) << "\"";
    out << "\n    ]";
  }
  const f::Field& model = row(f::Scope::Device, "led_unit.model");
  const f::Field& ledId = row(f::Scope::Device, "led_unit.id");
  const f::Field& loops = row(f::Scope::Device, "led_unit.loops");
  out << ",\n    \"led_units\": [";
  for (std::size_t u = 0; u < model.repeat; ++u) {
    out << (u ? ",\n      " : "\n      ") << "{";
    const auto code = f::valueOf(model, d, u);
    // Three cases follow: an empty model is null, a listed one is its item, and an unlisted code
    // gets no "model" key, which leaves its byte to the comparison with the base.
    const f::Item* item = code ? f::itemOfValue(*model.list, *code) : nullptr;
    if (!code)
      out << "\"model\": null, ";
    else if (item)
      out << "\"model\": " << jsonOfItem(*item) << ", ";
    out << "\"id\": " << numberOrNull(f::valueOf(ledId, d, u)) << ", " << loopsJson(loops, d, u) << "}";
  }
  out << "\n    ]";
  // The settings that are one byte each: as numbers 0..255, null for an empty ID.
  for (const char* keyword : {"id", "lock", "led_function", "led_display", "joint_setting"}) {
    const f::Field& field = row(f::Scope::Device, keyword);
    // Read straight from the record and not looked up in a list, so every byte value has a form
    // here. FF becomes null only where the field allows empty, and is 255 elsewhere.
    const std::uint8_t byte = d[field.offset];
    out << (std::string_view(keyword) == "id" ? ",\n    \"" : ", \"") << field.key
        << "\": " << (byte == kEmptyByte && field.emptyAllowed ? std::string("null") : std::to_string(byte));
  }
  if (const auto name = exactName(d)) out << ",\n    \"model_name\": " << jsonString(*name);
  if (!diff.otherBytes[kDeviceSettingsIndex].empty())
    out << ",\n    \"other_bytes\": " << diff.otherBytes[kDeviceSettingsIndex];
  out << "\n  },\n  \"transfer_settings\": {";
  first = true;
  for (const f::Field& field : f::transferFields()) {
    out << (first ? "" : ", ") << transferChoice(field, f::blockValue(field, file.block));
    first = false;
  }
  out << "},\n  \"values\": {";
  first = true;
  for (const f::Field& field : f::fileFields()) {
    // File fields outside "values." are skipped, and the 7 below strips that prefix from the key.
    if (!field.key.starts_with("values.")) continue;
    out << (first ? "\"" : ", \"") << field.key.substr(7) << "\": " << f::blockValue(field, file.block);
    first = false;
  }
  out << "},\n";
  out << "  \"advanced_flag\": " << file.advancedFlag << ",\n";
  out << "  \"model_tag\": "
      << jsonString(escapedBytes(std::string_view(reinterpret_cast<const char*>(file.tag.data()), file.tag.size())))
      << "\n}\n";
  return out.str();
}

}  // namespace

// Marks the cells that a readable field already states, indexed from the first cell and not from
// the start of the record. Leaving a cell unmarked is harmless, as it is printed in hex, but
// marking one that no field gives would hide its byte behind "--".
std::vector<bool> givenCells(ConstRecordSpan r) {
  std::vector<bool> given(rec::kCellCount, false);
  for (const f::Field& field : f::entryFields()) {
    if (field.offset < rec::kCellBytes || field.offset >= rec::kCellBytes + rec::kCellCount) continue;
    const std::size_t first = field.offset - rec::kCellBytes;
    if (field.encoding == f::Encoding::ByteString) {
      const auto bytes = f::bytesOf(field, r);
      if (!bytes) continue;
      // The bound is inclusive because the count cell comes first: a string of 3 bytes marks 4
      // cells. Cells in the string's room beyond its length stay unmarked, so leftover bytes there
      // remain visible.
      for (std::size_t k = 0; k <= bytes->size(); ++k) given[first + k] = true;
    } else {
      // Fields of fixed size are marked even when their value is empty, since null in the readable
      // part states that too.
      for (std::size_t k = 0; k < field.size; ++k) given[first + k] = true;
    }
  }
  return given;
}

std::string projectJson(const KeyTable& table, const project::Decoded& file) {
  // The readable fields first; what a build of them gives is the base that the bytes are held
  // against, and every byte that differs is written out, so the document builds the file exactly.
  Differences diff;
  // First pass with no differences. Its text is used only as input for the trial build and is not
  // returned.
  const std::string readable = renderReadable(table, file, diff);
  std::string error;
  // Using the real builder keeps the two directions in step: when a default in buildProject
  // changes, the differences follow without a change here. Only the records are compared below,
  // since the transfer settings, values, flag and tag are written out in every rendering.
  const auto built = buildProject(readable, error);
  KeyTable base;
  if (built) {
    project::decode(*built, base);
  } else {
    base.fill(0);  // cannot happen for a rendering of bytes; every record is then given in full
    base.record(0)[0] = static_cast<std::uint8_t>(~table.record(0)[0]);
  }
  for (std::size_t i = 0; i < kRecordCount; ++i) {
    const auto actual = table.record(i);
    const auto expected = base.record(i);
    if (std::equal(actual.begin(), actual.end(), expected.begin())) continue;
    // An unused entry has no readable part to correct, so it is listed whole. The range test must
    // come first, because the device settings record lies beyond the entries and must not be
    // passed to inUse; it takes the other branch.
    if (i < kEntryCount && !table.inUse(i))
      diff.unusedListed[i] = true;
    else
      diff.otherBytes[i] = otherBytes(actual, expected);
  }
  // The second pass repeats the same readable text and adds the differences.
  return renderReadable(table, file, diff);
}

}  // namespace kpx::cli
