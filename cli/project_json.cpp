// JSON rendering of a whole project: entries in use with their fields, the other records as bytes,
// device settings, transfer settings, values, advanced flag and model tag.
#include "project_json.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "document/cell_rules.h"
#include "document/cp950.h"
#include "document/entry_texts.h"
#include "serial/json_text.h"

namespace kpx::cli {
namespace {

constexpr int kRunMinimum = 4;  // shorter runs stay spelt out

using serial::jsonString;

std::string hexBytes(ConstRecordSpan r, std::size_t first, std::size_t count) {
  std::string out = "\"";
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ' ';
    out += cells::hexByte(r[first + i]);
  }
  return out + "\"";
}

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
  const std::size_t n = count == kEmptyByte ? 0 : std::min<std::size_t>(count, static_cast<std::size_t>(cap));
  return hexBytes(r, cell::byteOffset(countCell + 1), n);
}

std::string number(std::uint8_t value) { return value == kEmptyByte ? "null" : std::to_string(value); }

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
  const std::string_view stored = recordName(r);
  const std::string utf8 = text::fromCp950(stored);
  std::string out = "\"";  // appended, not "literal" + string, which GCC 12 warns about
  out += key;
  out += "\": ";
  out += jsonString(utf8);
  std::array<std::uint8_t, rec::kRecordNameSize> expected{};
  const auto back = text::toCp950(utf8);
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
      out += cells::hexByte(bytes[i]);
      ++i;
    }
  }
  return out;
}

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
      const std::string_view times = token.substr(3);
      const auto [p, ec] = std::from_chars(times.data(), times.data() + times.size(), count);
      if (ec != std::errc() || p != times.data() + times.size() || count == 0 || count > kTableSize) {
        reason.assign(1, '"');
        reason += token;
        reason += "\" has a bad repeat count";
        return std::nullopt;
      }
    }
    out.insert(out.end(), count, value);
    if (out.size() > kTableSize) {
      reason = "too many bytes";
      return std::nullopt;
    }
  }
  return out;
}

std::string escapedBytes(std::string_view bytes) {
  std::string out;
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
      out += '\\';
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && cells::hexDigitValue(text[i + 2]) >= 0 &&
               cells::hexDigitValue(text[i + 3]) >= 0) {
      out += static_cast<char>(16 * cells::hexDigitValue(text[i + 2]) + cells::hexDigitValue(text[i + 3]));
      i += 3;
    } else {
      reason = "has a backslash that is neither \\\\ nor \\xHH";
      return std::nullopt;
    }
  }
  return out;
}

std::string projectJson(const KeyTable& table, const project::Decoded& file) {
  std::ostringstream out;
  out << "{\n  \"entries\": [";
  bool first = true;
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    if (!table.inUse(i)) continue;
    out << (first ? "\n" : ",\n");
    first = false;
    entryJson(out, table.record(i), i);
  }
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
  out << "  \"advanced_flag\": " << file.advancedFlag << ", \"advanced_file\": "
      << (file.advancedFlag == 1 ? "true" : "false") << ",\n";
  out << "  \"model_tag\": " << jsonString(escapedBytes(std::string_view(reinterpret_cast<const char*>(file.tag.data()), file.tag.size())))
      << "\n}\n";
  return out.str();
}

}  // namespace kpx::cli
