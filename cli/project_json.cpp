// JSON rendering of the entries in use and the device settings of a project.
#include "project_json.h"

#include <cstdio>
#include <sstream>

#include "document/cell_rules.h"
#include "document/cp950.h"

namespace kpx::cli {
namespace {

constexpr const char* kBaudRates[] = {"1200", "1800", "2400", "4800", "7200", "9600", "14400", "19200", "38400"};
constexpr const char* kRelayModes[] = {"無", "一 ON", "一 OFF", "二 ON", "二 OFF", "一 ON 二 OFF", "一 OFF 二 ON",
                                       "連動式 ON", "連動式 OFF"};

std::string quoted(const std::string& utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// Raw bytes from the file shown as text: bytes above 7F are escaped, so the output stays valid UTF-8.
std::string quotedBytes(std::string_view bytes) {
  std::string ascii;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      ascii += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      ascii += buf;
    }
  }
  return quoted(ascii);
}

std::string hexBytes(ConstRecordSpan r, std::size_t first, std::size_t count) {
  std::string out = "\"";
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ' ';
    out += cells::hexByte(r[first + i]);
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

std::string sendModeText(std::uint8_t v) {
  if (v == 0) return "DBCLICK";
  if (v == 1) return "一次碼";
  if (v >= 2 && v <= 21) return std::to_string((v - 1) * 5) + "ms連續碼";
  if (v >= 26 && v <= 201 && (v - 26) % 5 == 0) return std::to_string((v - 1) * 5) + "ms連續碼";
  return "";
}

std::string serialFormatJson(std::uint8_t f) {
  if (f == kEmptyByte) return "null";
  const int baud = f >> 4;
  const int parity = f & 3;
  std::ostringstream out;
  out << "{\"byte\": \"" << cells::hexByte(f) << "\", \"baud\": "
      << (baud < 9 ? std::string("\"") + kBaudRates[baud] + "\"" : std::string("null")) << ", \"parity\": \""
      << (parity == 2 ? "odd" : parity == 3 ? "even" : "none") << "\", \"data_bits\": " << ((f & 4) ? 7 : 8)
      << ", \"stop_bits\": " << ((f & 8) ? 1 : 2) << "}";
  return out.str();
}

}  // namespace

std::string projectJson(const KeyTable& table, const project::Decoded& file) {
  std::ostringstream out;
  out << "{\n  \"entries\": [";
  bool first = true;
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    const auto r = table.record(i);
    if (r[rec::kInUse] != kInUseMark) continue;
    out << (first ? "\n" : ",\n");
    first = false;
    const std::uint8_t relay = r[rec::kRelayMode];
    out << "    {\"index\": " << i << ", \"number\": " << i + 1
        << ", \"name\": " << quoted(text::fromCp950(recordName(r)))
        << ",\n     \"tx\": " << byteString(r, cell::kTxCount, cell::kTxMaxBytes)
        << ", \"rx1\": " << byteString(r, cell::kRx1Count, cell::kRxMaxBytes)
        << ", \"rx2\": " << byteString(r, cell::kRx2Count, cell::kRxMaxBytes)
        << ",\n     \"send_mode\": {\"value\": " << int(r[rec::kSendMode]) << ", \"text\": "
        << quoted(sendModeText(r[rec::kSendMode])) << "}"
        << ", \"serial_format\": " << serialFormatJson(r[rec::kSerialFormat])
        << ",\n     \"relay\": " << (relay < 9 ? quoted(kRelayModes[relay]) : std::string("null"))
        << ", \"option\": " << int(r[rec::kCheckOption]) << ", \"read_value\": " << number(r[rec::kReadValue])
        << ",\n     \"links\": {\"rx1\": " << number(r[cell::byteOffset(65)]) << ", \"rx2\": "
        << number(r[cell::byteOffset(83)]) << ", \"schedule\": " << number(r[cell::byteOffset(85)])
        << ", \"delay\": " << number(r[cell::byteOffset(87)]) << "}"
        << ", \"schedule_time\": " << number(r[cell::byteOffset(84)])
        << ", \"delay_time\": " << number(r[cell::byteOffset(94)])
        << ",\n     \"cells\": " << hexBytes(r, rec::kCellBytes, rec::kCellCount) << "}";
  }
  const auto d = table.deviceSettings();
  out << (first ? "]" : "\n  ]") << ",\n  \"device_settings\": {\n";
  out << "    \"in_use\": " << (d[rec::kInUse] == kInUseMark ? "true" : "false")
      << ",\n    \"device_block\": " << hexBytes(d, dev::kDeviceBlock, dev::kDeviceBlockSize)
      << ",\n    \"identity\": "
      << quotedBytes(std::string_view(reinterpret_cast<const char*>(d.data() + dev::kDeviceIdentity), dev::kIdentityLength))
      << ",\n    \"key_areas\": " << hexBytes(d, dev::kKeyAreas, dev::kKeyAreaGroups * dev::kKeyAreaGroupSize)
      << ",\n    \"led_units\": [";
  for (std::size_t u = 0; u < dev::kLedUnitCount; ++u) {
    const std::size_t o = dev::ledUnitOffset(u);
    out << (u ? ", " : "") << "{\"model\": \"" << cells::hexByte(d[o]) << "\", \"id\": " << number(d[o + 1])
        << ", \"loop_mask\": \"" << cells::hexByte(d[o + 2]) << cells::hexByte(d[o + 3]) << "\"}";
  }
  out << "],\n    \"id\": " << number(d[dev::kIdSetting]) << ", \"lock\": " << int(d[dev::kLockSetting])
      << ", \"led_function\": " << int(d[dev::kLedFunction]) << ", \"led_display\": " << int(d[dev::kLedDisplay])
      << ", \"joint_setting\": " << int(d[dev::kJointSetting])
      << ",\n    \"model_name\": " << quoted(text::fromCp950(recordName(d))) << "\n  },\n";
  out << "  \"transfer_settings\": {\"baud_index\": " << file.block.baudIndex
      << ", \"parity_index\": " << file.block.parityIndex << ", \"data_bits_index\": " << file.block.dataBitsIndex
      << ", \"stop_bits_index\": " << file.block.stopBitsIndex << "},\n";
  out << "  \"values\": {\"on1\": " << file.block.onValue1 << ", \"off\": " << file.block.offValue
      << ", \"on2\": " << file.block.onValue2 << "},\n";
  out << "  \"advanced_file\": " << (file.advancedFlag == 1 ? "true" : "false") << ",\n";
  out << "  \"model_tag\": " << quotedBytes(std::string(file.tag.begin(), file.tag.end())) << "\n}\n";
  return out.str();
}

}  // namespace kpx::cli
