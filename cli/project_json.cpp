// JSON rendering of a whole project: entries in use with their fields, the other records as bytes,
// device settings, transfer settings, values, advanced flag and model tag.
#include "project_json.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "document/advanced_settings.h"
#include "document/cell_rules.h"
#include "document/record_editing.h"
#include "document/cp950.h"
#include "document/entry_texts.h"
#include "project_build.h"
#include "serial/json_text.h"

namespace kpx::cli {
namespace {

// Only the output depends on this limit: parseHexRun takes any repeat count from 1 up, so text
// written with another minimum still reads back.
constexpr int kRunMinimum = 4;  // shorter runs stay spelt out

using serial::jsonString;

// Appended piece by piece: GCC 12 warns (wrongly) about `"literal" + std::string&&` at -O2.
std::string hexBytes(ConstRecordSpan r, std::size_t first, std::size_t count) {
  std::string out(1, '"');
  out += cells::hexBytes(r.subspan(first, count));
  out += '"';
  return out;
}

// The offsets themselves are not written, only the bytes in the order of the list. A reader needs
// the same list in the same order to put them back.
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
  // FF is tested before the cap, since std::min would otherwise turn an empty count into a full
  // string. A count above the cap is cut down to it here, whereas cellFieldsOf gives no string at
  // all for such a count.
  const std::size_t n = count == kEmptyByte ? 0 : std::min<std::size_t>(count, static_cast<std::size_t>(cap));
  return hexBytes(r, cell::byteOffset(countCell + 1), n);
}

// FF stands for an empty byte and prints as null, so the highest number this can print is 254.
std::string number(std::uint8_t value) { return value == kEmptyByte ? "null" : std::to_string(value); }

std::string serialFormatJson(std::uint8_t f) {
  if (f == kEmptyByte) return "null";
  const SerialFormatText t = serialFormatText(f);
  std::ostringstream out;
  // The raw byte goes first, so the stored value stays visible even where the decoded baud is
  // null.
  out << "{\"byte\": \"" << cells::hexByte(f) << "\", \"baud\": "
      << (t.baud.empty() ? std::string("null") : jsonString(t.baud)) << ", \"parity\": \"" << t.parity
      << "\", \"data_bits\": " << t.dataBits << ", \"stop_bits\": " << t.stopBits << "}";
  return out.str();
}

// The name as text; its 100 bytes as well when the text does not give them back exactly (bytes
// that form no character, or bytes after the terminating zero).
std::string nameJson(ConstRecordSpan r, const char* key) {
  const std::string_view stored = recordName(r);
  const std::string utf8 = text::fromCp950(stored);
  std::string out = "\"";  // appended, not "literal" + string, which GCC 12 warns about
  out += key;
  out += "\": ";
  out += jsonString(utf8);
  // The zero fill matters: the comparison covers the whole name field, so any byte after the text
  // must be zero for the name to count as exact.
  std::array<std::uint8_t, rec::kRecordNameSize> expected{};
  const auto back = text::toCp950(utf8);
  // The length is checked before the copy below, which has no bound of its own and could otherwise
  // run past the end of the array.
  bool exact = back.has_value() && back->size() <= rec::kRecordNameMaxLength;
  if (exact) {
    std::copy(back->begin(), back->end(), expected.begin());
    exact = std::equal(expected.begin(), expected.end(), r.begin() + rec::kRecordName);
  }
  // The second key is built from the first, so "name" is joined by "name_bytes" and "model_name"
  // by "model_name_bytes".
  if (!exact)
    out += ", \"" + std::string(key) + "_bytes\": \"" +
           hexRun(std::span<const std::uint8_t>(r.data() + rec::kRecordName, rec::kRecordNameSize)) + "\"";
  return out;
}

// Writes one entry in the version 1 form, with "index" counting from 0 and "number" from 1. The
// int() casts are needed because a stream prints a uint8_t as a character. Fields that go through
// number() show FF as null, while send_mode, relay and option show it as 255.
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

// Writes a run of equal bytes as the byte, a star and the count: five 00 followed by two 0A give
// "00*5 0A 0A". Empty input gives an empty string.
std::string hexRun(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t j = i;
    while (j < bytes.size() && bytes[j] == bytes[i]) ++j;
    if (!out.empty()) out += ' ';
    if (j - i >= static_cast<std::size_t>(kRunMinimum)) {
      out += cells::hexByte(bytes[i]) + "*" + std::to_string(j - i);
      i = j;
    } else {
      // A short run is written one byte at a time and scanned again from the next byte. What is
      // left of it is shorter still, so it cannot reach the minimum later on.
      out += cells::hexByte(bytes[i]);
      ++i;
    }
  }
  return out;
}

// Reads what hexRun writes: "FF*3 0A" gives FF FF FF 0A. Only blanks separate tokens, and several
// in a row count as one. Empty text gives an empty vector rather than an error, so a caller that
// needs a certain length has to check it. `reason` is set only when nullopt is returned.
std::optional<std::vector<std::uint8_t>> parseHexRun(std::string_view text, std::string& reason) {
  std::vector<std::uint8_t> out;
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
    // Without a star, find gives npos and the whole token is taken as digits. The size test in the
    // next condition has to come first, as it guards the two index accesses after it.
    const std::string_view digits = token.substr(0, token.find('*'));
    if (digits.size() != 2 || cells::hexDigitValue(digits[0]) < 0 || cells::hexDigitValue(digits[1]) < 0) {
      reason.assign(1, '"');  // not operator=(literal), which GCC 12 takes for an overlapping copy
      reason += token;
      reason += "\" is not a byte in hex (two digits, e.g. 0A)";
      return std::nullopt;
    }
    const auto value = static_cast<std::uint8_t>(16 * cells::hexDigitValue(digits[0]) + cells::hexDigitValue(digits[1]));
    std::size_t count = 1;
    if (digits.size() < token.size()) {
      // The digits are known to be two characters long here, so the star is at position 2 and the
      // count starts at 3. For "0A*" the count is empty, which from_chars reports as an error.
      const std::string_view times = token.substr(3);
      const auto [p, ec] = std::from_chars(times.data(), times.data() + times.size(), count);
      // Comparing p with the end rejects trailing characters, as in "00*5x". The upper bound is
      // applied before the insert, so a huge count is refused without allocating memory for it.
      if (ec != std::errc() || p != times.data() + times.size() || count == 0 || count > kTableSize) {
        reason.assign(1, '"');
        reason += token;
        reason += "\" has a bad repeat count";
        return std::nullopt;
      }
    }
    out.insert(out.end(), count, value);
    // The total is checked after each token. As one token adds at most kTableSize bytes, the
    // vector never holds more than twice that before this stops it.
    if (out.size() > kTableSize) {
      reason = "too many bytes";
      return std::nullopt;
    }
  }
  return out;
}

// Printable ASCII stays as it is, a backslash is doubled, and every other byte becomes \x with two
// hex digits, so a zero byte gives \x00. Doubling the backslash lets unescapeBytes tell a stored
// backslash from the start of an escape.
std::string escapedBytes(std::string_view bytes) {
  std::string out;
  // The loop variable has to be unsigned: a negative char would be widened for %02X and print as
  // eight digits instead of two.
  for (unsigned char c : bytes) {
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

// Turns the text of escapedBytes back into bytes. Anything outside ASCII and any control character
// is refused instead of copied, so each stored byte has one clear meaning in the text. The result
// may contain zero bytes, so its length has to come from size().
std::optional<std::string> unescapeBytes(std::string_view text, std::string& reason) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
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
      // The pair gives one backslash. The extra step here and the one in the loop header together
      // pass both characters.
      out += '\\';
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && cells::hexDigitValue(text[i + 2]) >= 0 &&
               cells::hexDigitValue(text[i + 3]) >= 0) {
      // For \x41 this is 16 * 4 + 1 = 65, the letter A. The condition above asks for i + 3 to be
      // inside the text, so an escape cut short at the end, such as \x4, falls through to the
      // error.
      out += static_cast<char>(16 * cells::hexDigitValue(text[i + 2]) + cells::hexDigitValue(text[i + 3]));
      i += 3;
    } else {
      reason = "has a backslash that is neither \\\\ nor \\xHH";
      return std::nullopt;
    }
  }
  return out;
}

// Each of the kEntryCount records appears exactly once, either as an entry with its fields or
// under "unused_records" as a run of bytes. No build is needed for this form, unlike projectJson.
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
  // If `first` is still true, nothing was written and the bracket closes at once, giving an empty
  // array. The flag is then reset for the second list.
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
    // The two loop bytes are joined in stored order into four digits: 01 and 80 give "0180". The
    // version 2 form lists the set bits instead.
    const std::size_t o = dev::ledUnitOffset(u);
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
  // "advanced_file" is derived from the flag and is true for the value 1 alone; the flag itself is
  // printed unchanged beside it.
  out << "  \"advanced_flag\": " << file.advancedFlag << ", \"advanced_file\": "
      << (file.advancedFlag == 1 ? "true" : "false") << ",\n";
  out << "  \"model_tag\": " << jsonString(escapedBytes(std::string_view(reinterpret_cast<const char*>(file.tag.data()), file.tag.size())))
      << "\n}\n";
  return out.str();
}

}  // namespace kpx::cli

// ---- Format version 2 ----

namespace kpx::cli {
namespace {

// Bytes as rows of 16 hex bytes, one JSON string a row, indented under their key.
std::string hexRows(std::span<const std::uint8_t> bytes, const std::string& indent) {
  std::string out = "[";
  // Forty bytes give rows of 16, 16 and 8. The min keeps the last subspan inside the data, because
  // asking a span for more than it holds is undefined.
  for (std::size_t row = 0; row * kBytesPerRow < bytes.size(); ++row) {
    out += row ? ",\n" : "\n";
    out += indent + "  \"" + cells::hexBytes(bytes.subspan(row * kBytesPerRow, std::min(kBytesPerRow, bytes.size() - row * kBytesPerRow))) + "\"";
  }
  return out + "\n" + indent + "]";
}

std::string numberOrNull(std::uint8_t value) { return value == kEmptyByte ? "null" : std::to_string(value); }

// Appended piece by piece: GCC 12 warns (wrongly) about `"literal" + std::string&&` at -O2.
std::string quotedHex(const std::optional<std::vector<std::uint8_t>>& bytes) {
  // The optional is dereferenced without a test, so the caller must have checked that it holds a
  // value, as entryJsonV2 does.
  std::string out(1, '"');
  out += cells::hexBytes(*bytes);
  out += '"';
  return out;
}

// The name as text when the text gives the stored bytes back up to the terminating zero.
std::optional<std::string> exactName(ConstRecordSpan r) {
  const std::string_view stored = recordName(r);
  std::string utf8 = text::fromCp950(stored);
  const auto back = text::toCp950(utf8);
  // Bytes behind the terminating zero are not looked at here, unlike in nameJson. In version 2 the
  // comparison in projectJson finds them and writes them under "other_bytes". With nullopt the
  // name key is left out and the name bytes take the same way.
  if (!back || *back != stored) return std::nullopt;
  return utf8;
}

// A serial format the four lists can give: a baud index in the list and a parity code they produce.
std::string readableSerialFormat(std::uint8_t format) {
  const editing::SerialFormatItems items = editing::serialFormatItemsOf(format);
  // An empty result tells entryJsonV2 to leave the key out, so that the format byte is carried by
  // "other_bytes" if the build gives a different one.
  if (items.baudIndex >= static_cast<int>(editing::kBaudRates.size()) || !items.parityIndex) return {};
  // The list positions run against the numbers: data bits index 0 means 8 and 1 means 7, stop bits
  // index 0 means 2 and 1 means 1.
  return "{\"baud\": " + std::to_string(editing::kBaudRates[static_cast<std::size_t>(items.baudIndex)]) +
         ", \"parity\": \"" + kParityNames[*items.parityIndex] + "\", \"data_bits\": " +
         (items.dataBitsIndex ? "7" : "8") + ", \"stop_bits\": " + (items.stopBitsIndex ? "1" : "2") + "}";
}

// Record bytes that differ from the base, as "offset": "bytes" pairs, consecutive bytes together.
std::string otherBytes(ConstRecordSpan actual, ConstRecordSpan base) {
  std::string out;
  // The header does not advance i; both branches do. If only the bytes at offsets 1 and 2 differ,
  // the result has one pair keyed "1" holding both. An equal byte between two differing ones
  // splits them into two pairs.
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
  // No difference gives an empty string, not "{}", and the callers use that to omit the key.
  return out.empty() ? out : out + "}";
}

// What the readable fields fail to reproduce, indexed by record. Left at its defaults it means no
// difference, which is how projectJson uses it for its first rendering.
struct Differences {
  std::array<std::string, kRecordCount> otherBytes;  // entries and the device settings
  std::array<bool, kEntryCount> unusedListed{};
};

// Writes one entry in the version 2 form. A value the readable keys cannot express is left out
// rather than approximated; `other` then carries its bytes. It is empty in the first of the two
// renderings.
void entryJsonV2(std::ostringstream& out, ConstRecordSpan r, std::size_t i, const std::string& other) {
  const CellFields c = cellFieldsOf(r);
  out << "    {\"number\": " << i + 1;
  if (const auto name = exactName(r)) out << ", \"name\": " << jsonString(*name);
  out << ",\n     ";
  bool any = false;
  const std::pair<const char*, const std::optional<std::vector<std::uint8_t>>*> strings[] = {
      {"tx", &c.tx}, {"rx1", &c.rx1}, {"rx2", &c.rx2}};
  for (const auto& [key, bytes] : strings) {
    // A missing string means its count is empty or above the room. A count of 0 is different: it
    // gives a string with no bytes, which is still written.
    if (!*bytes) continue;
    out << (any ? ", " : "") << "\"" << key << "\": " << quotedHex(*bytes);
    any = true;
  }
  if (any) out << ",\n     ";
  // Only values the editor's lists can give; any other byte is written under "other_bytes".
  std::vector<std::string> choices;
  const std::uint8_t sendMode = r[rec::kSendMode];
  if (sendMode == kEmptyByte)
    choices.push_back("\"send_mode\": null");
  else if (editing::sendModeItemOfValue(sendMode) >= 0)
    choices.push_back("\"send_mode\": " + std::to_string(sendMode) + ", \"send_mode_text\": " + jsonString(sendModeText(sendMode)));
  const std::uint8_t relay = r[rec::kRelayMode];
  if (relay == kEmptyByte)
    choices.push_back("\"relay\": null");
  else if (relay < editing::kRelayItems)
    choices.push_back("\"relay\": " + std::to_string(relay) + ", \"relay_text\": " + jsonString(relayText(relay)));
  const std::uint8_t option = r[rec::kCheckOption];
  if (option <= editing::kCheckBoxCount) {
    choices.push_back("\"option\": " + std::to_string(option));
    // The read value is shown only with options 4 and 5. With any other option the byte appears
    // only in "other_bytes", and only if the build gives something else.
    if (option == 4 || option == 5) choices.push_back("\"read_value\": " + std::to_string(r[rec::kReadValue]));
  }
  // This i hides the record index of the same name, which has already been written above.
  for (std::size_t i = 0; i < choices.size(); ++i) out << (i ? ", " : "") << choices[i];
  if (!choices.empty()) out << ",";
  const std::string format = readableSerialFormat(r[rec::kSerialFormat]);
  if (!format.empty()) out << "\n     \"serial_format\": " << format << ",";
  out << "\n     \"links\": {";
  // Key and value are matched by position: cellFieldsOf fills links in the order of kLinkCells, so
  // kLinkKeys has to keep that same order.
  for (std::size_t l = 0; l < 4; ++l) out << (l ? ", " : "") << "\"" << kLinkKeys[l] << "\": " << numberOrNull(c.links[l]);
  out << "}, \"schedule_time\": " << numberOrNull(c.scheduleTime) << ", \"delay_time\": " << numberOrNull(c.delayTime)
      << ",\n     \"cells\": " << hexRows(r.subspan(rec::kCellBytes, rec::kCellCount), "     ");
  if (!other.empty()) out << ",\n     \"other_bytes\": " << other;
  out << "}";
}

// Three cases: -1 gives null, an index within the list gives its name, and any other index is kept
// as a number under a key ending in "_index". For baud, 5 gives "baud": 9600 and 12 gives
// "baud_index": 12. Names are inserted as they stand, so those that are JSON strings must bring
// their own quotes.
std::string transferChoice(const char* key, std::int32_t index, std::span<const char* const> names) {
  std::string out = "\"";
  if (index == -1) return out + key + "\": null";
  if (index < 0 || index >= static_cast<std::int32_t>(names.size()))
    return out + key + "_index\": " + std::to_string(index);
  return out + key + "\": " + names[static_cast<std::size_t>(index)];
}

// Called twice by projectJson with the same table and file. The two results differ only in what
// `diff` adds, namely the "other_bytes" keys and the "unused_records" list.
std::string renderV2(const KeyTable& table, const project::Decoded& file, const Differences& diff) {
  std::ostringstream out;
  out << "{\n  \"format\": \"" << kFormatName << "\", \"format_version\": " << kFormatVersion << ",\n  \"entries\": [";
  bool first = true;
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    if (!table.inUse(i)) continue;
    out << (first ? "\n" : ",\n");
    first = false;
    entryJsonV2(out, table.record(i), i, diff.otherBytes[i]);
  }
  out << (first ? "]" : "\n  ]");
  first = true;
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    // A record not in use is mentioned only when it differs from the one the build makes. The key
    // and its bracket are written with the first such record, so without any the whole list is
    // absent.
    if (!diff.unusedListed[i]) continue;
    out << (first ? ",\n  \"unused_records\": [\n" : ",\n") << "    {\"number\": " << i + 1
        << ", \"bytes\": " << hexRows(table.record(i), "     ") << "}";
    first = false;
  }
  if (!first) out << "\n  ]";
  const auto d = table.deviceSettings();
  out << ",\n  \"device_settings\": {\n";
  // Only the two values that true and false can stand for are written. Any other byte drops the
  // key and is left to "other_bytes".
  if (d[rec::kInUse] == kInUseMark || d[rec::kInUse] == 0)
    out << "    \"in_use\": " << (d[rec::kInUse] == kInUseMark ? "true" : "false") << ",\n";
  out << "    \"device_block\": " << hexRows(d.subspan(dev::kDeviceBlock, dev::kDeviceBlockSize), "    ")
      << ",\n    \"identity\": "
      << jsonString(escapedBytes(std::string_view(reinterpret_cast<const char*>(d.data() + dev::kDeviceIdentity),
                                              dev::kIdentityLength)))
      << ",\n    \"key_areas\": [";
  // Four groups go on a line: a multiple of 4 starts a new line, and group 0 does so without a
  // comma before it.
  for (std::size_t k = 0; k < dev::kKeyAreaGroups; ++k)
    out << (k % 4 ? ", " : k ? ",\n      " : "\n      ") << "\""
        << cells::hexBytes(d.subspan(dev::kKeyAreas + k * dev::kKeyAreaGroupSize, dev::kKeyAreaGroupSize)) << "\"";
  out << "\n    ],\n    \"led_units\": [";
  for (std::size_t u = 0; u < dev::kLedUnitCount; ++u) {
    const std::size_t o = dev::ledUnitOffset(u);
    out << (u ? ",\n      " : "\n      ") << "{";
    const std::uint8_t model = d[o + dev::kLedModel];
    // The item counts from 1, hence the - 1 when the name is looked up. If it is 0 or below and
    // the byte is not FF, no model key is written and the byte is left to "other_bytes".
    const int item = advanced::modelItemOfCode(model);
    if (model == kEmptyByte)
      out << "\"model\": null, ";
    else if (item > 0)
      out << "\"model\": \"" << advanced::kLedModels[static_cast<std::size_t>(item - 1)] << "\", ";
    // A high byte of 01 and a low byte of 80 give 256 + 128 = 384, which is listed as bits 7 and
    // 8. A mask of zero gives an empty list.
    const unsigned mask = 256u * d[o + dev::kLedLoopHigh] + d[o + dev::kLedLoopLow];
    out << "\"id\": " << numberOrNull(d[o + dev::kLedId]) << ", \"loop_bits\": [";
    bool firstBit = true;
    for (unsigned bit = 0; bit < 16; ++bit) {
      if (!(mask & (1u << bit))) continue;
      out << (firstBit ? "" : ", ") << bit;
      firstBit = false;
    }
    out << "]}";
  }
  out << "\n    ],\n    \"id\": " << numberOrNull(d[dev::kIdSetting]) << ", \"lock\": " << int(d[dev::kLockSetting])
      << ", \"led_function\": " << int(d[dev::kLedFunction]) << ", \"led_display\": " << int(d[dev::kLedDisplay])
      << ", \"joint_setting\": " << int(d[dev::kJointSetting]);
  if (const auto name = exactName(d)) out << ",\n    \"model_name\": " << jsonString(*name);
  if (!diff.otherBytes[kDeviceSettingsIndex].empty())
    out << ",\n    \"other_bytes\": " << diff.otherBytes[kDeviceSettingsIndex];
  // The position in each table is the index stored in the project, so the order must not change.
  // Only the parity names carry quotes, as the others are written as JSON numbers.
  static const char* const kBaudNames[] = {"1200", "1800", "2400", "4800", "7200", "9600", "14400", "19200", "38400"};
  static const char* const kParityQuoted[] = {"\"none\"", "\"odd\"", "\"even\""};
  static const char* const kDataBits[] = {"8", "7"};
  static const char* const kStopBits[] = {"2", "1"};
  out << "\n  },\n  \"transfer_settings\": {" << transferChoice("baud", file.block.baudIndex, kBaudNames) << ", "
      << transferChoice("parity", file.block.parityIndex, kParityQuoted) << ", "
      << transferChoice("data_bits", file.block.dataBitsIndex, kDataBits) << ", "
      << transferChoice("stop_bits", file.block.stopBitsIndex, kStopBits) << "},\n";
  out << "  \"values\": {\"on1\": " << file.block.onValue1 << ", \"off\": " << file.block.offValue
      << ", \"on2\": " << file.block.onValue2 << "},\n";
  out << "  \"advanced_flag\": " << file.advancedFlag << ",\n";
  out << "  \"model_tag\": "
      << jsonString(escapedBytes(std::string_view(reinterpret_cast<const char*>(file.tag.data()), file.tag.size())))
      << "\n}\n";
  return out.str();
}

}  // namespace

// Copies the fields out of the record, so the result stays valid when the record changes. Links
// and times are taken raw, with FF left in place for the caller to interpret.
CellFields cellFieldsOf(ConstRecordSpan r) {
  CellFields c;
  const auto string = [&](int countCell, int cap) -> std::optional<std::vector<std::uint8_t>> {
    const std::uint8_t count = r[cell::byteOffset(countCell)];
    if (count > cap) return std::nullopt;  // also FF, an empty count cell
    const auto first = r.begin() + static_cast<std::ptrdiff_t>(cell::byteOffset(countCell + 1));
    return std::vector<std::uint8_t>(first, first + count);
  };
  c.tx = string(cell::kTxCount, cell::kTxMaxBytes);
  c.rx1 = string(cell::kRx1Count, cell::kRxMaxBytes);
  c.rx2 = string(cell::kRx2Count, cell::kRxMaxBytes);
  for (std::size_t l = 0; l < 4; ++l) c.links[l] = r[cell::byteOffset(kLinkCells[l])];
  c.scheduleTime = r[cell::byteOffset(cell::kScheduleTime)];
  c.delayTime = r[cell::byteOffset(cell::kDelayTime)];
  return c;
}

std::string projectJson(const KeyTable& table, const project::Decoded& file) {
  // The readable fields first; what a build of them gives is the base that the bytes are held
  // against, and every byte that differs is written out, so the document builds the file exactly.
  Differences diff;
  // This first pass has no differences to report, so it shows exactly what the readable keys alone
  // can say. Bytes that the build fills in by itself are never written, so a change to what
  // buildProject starts from also changes what existing documents build to.
  const std::string readable = renderV2(table, file, diff);
  std::string error;
  const auto built = buildProject(readable, error);
  KeyTable base;
  if (built) {
    // Only the records are compared below. Transfer settings, values, flag and tag need no base,
    // since renderV2 writes them in full each time.
    project::decode(*built, base);
  } else {
    base.fill(0);  // cannot happen for a rendering of bytes; every record is then given in full
    // A byte never equals its complement, for example 01 against FE, so record 0 is certain to
    // differ from this base.
    base.record(0)[0] = static_cast<std::uint8_t>(~table.record(0)[0]);
  }
  for (std::size_t i = 0; i < kRecordCount; ++i) {
    const auto actual = table.record(i);
    const auto expected = base.record(i);
    if (std::equal(actual.begin(), actual.end(), expected.begin())) continue;
    // The index test keeps the device settings out of unusedListed, which has room for the entries
    // only. An unused record that differs is given whole, while an entry in use or the device
    // settings get just the differing bytes.
    if (i < kEntryCount && !table.inUse(i))
      diff.unusedListed[i] = true;
    else
      diff.otherBytes[i] = otherBytes(actual, expected);
  }
  return renderV2(table, file, diff);
}

}  // namespace kpx::cli
