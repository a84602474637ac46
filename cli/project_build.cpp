// Builds a project file from its JSON form. The fields that carry bytes are read; the fields that
// only show bytes in a readable way (tx, links, texts ...) must agree with what was read, so an edit
// of a shown field is never dropped in silence.
#include "project_build.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "document/cp950.h"
#include "document/editor_state.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "project_json.h"

namespace kpx::cli {
namespace {

std::string typeName(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::Null: return "null";
    case QJsonValue::Bool: return "a boolean";
    case QJsonValue::Double: return "a number";
    case QJsonValue::String: return "a string";
    case QJsonValue::Array: return "an array";
    case QJsonValue::Object: return "an object";
    default: return "nothing";
  }
}

std::string shown(const QJsonValue& v) {
  if (v.isString()) {
    std::string quoted = "\"";  // appended, not "literal" + string, which GCC 12 warns about
    quoted += v.toString().toStdString();
    quoted += '"';
    return quoted;
  }
  if (v.isDouble()) {
    const double d = v.toDouble();
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    return std::to_string(d);
  }
  if (v.isBool()) return v.toBool() ? "true" : "false";
  if (v.isNull()) return "null";
  return typeName(v);
}

class Builder {
 public:
  std::string error;
  std::set<std::string> consumed;  // paths of the fields that were read as bytes

  bool fail(const std::string& path, const std::string& what) {
    if (error.empty()) error = path + ": " + what;
    return false;
  }

  // The member `key` of `object`; fails when it is required and missing.
  bool member(const QJsonObject& object, const std::string& path, const char* key, QJsonValue& out,
              bool required = true) {
    const std::string child = path.empty() ? std::string(key) : path + "." + key;
    const auto it = object.constFind(QString::fromUtf8(key));
    if (it == object.constEnd()) return required ? fail(child, "missing") : false;
    out = *it;
    consumed.insert(child);
    return true;
  }

  bool object(const QJsonValue& v, const std::string& path, QJsonObject& out) {
    if (!v.isObject()) return fail(path, "must be an object, not " + typeName(v));
    out = v.toObject();
    return true;
  }

  bool integer(const QJsonValue& v, const std::string& path, long long lo, long long hi, long long& out) {
    if (!v.isDouble()) return fail(path, "must be a number, not " + typeName(v));
    const double d = v.toDouble();
    if (d != std::floor(d)) return fail(path, shown(v) + " is not a whole number");
    if (d < static_cast<double>(lo) || d > static_cast<double>(hi))
      return fail(path, shown(v) + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    out = static_cast<long long>(d);
    return true;
  }

  // A one-byte value 0..255; null stands for FF (empty) where `nullable`.
  bool byteValue(const QJsonValue& v, const std::string& path, bool nullable, std::uint8_t& out) {
    if (nullable && v.isNull()) {
      out = kEmptyByte;
      return true;
    }
    long long n = 0;
    if (!v.isDouble() && nullable) return fail(path, "must be a number 0..254 or null, not " + typeName(v));
    if (!integer(v, path, 0, nullable ? 254 : 255, n)) return false;
    out = static_cast<std::uint8_t>(n);
    return true;
  }

  bool int32(const QJsonValue& v, const std::string& path, std::int32_t& out) {
    long long n = 0;
    if (!integer(v, path, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), n))
      return false;
    out = static_cast<std::int32_t>(n);
    return true;
  }

  bool hex(const QJsonValue& v, const std::string& path, std::size_t count, std::vector<std::uint8_t>& out) {
    if (!v.isString()) return fail(path, "must be a string of hex bytes, not " + typeName(v));
    std::string reason;
    auto bytes = parseHexRun(v.toString().toStdString(), reason);
    if (!bytes) return fail(path, reason);
    if (bytes->size() != count)
      return fail(path, "holds " + std::to_string(bytes->size()) + " bytes, needs " + std::to_string(count));
    out = std::move(*bytes);
    return true;
  }

  // Writes the bytes of a hex field to record offsets.
  bool hexInto(const QJsonObject& o, const std::string& path, const char* key, RecordSpan r,
               std::span<const std::size_t> offsets) {
    QJsonValue v;
    std::vector<std::uint8_t> bytes;
    if (!member(o, path, key, v) || !hex(v, path + "." + key, offsets.size(), bytes)) return false;
    for (std::size_t i = 0; i < offsets.size(); ++i) r[offsets[i]] = bytes[i];
    return true;
  }

  bool hexRange(const QJsonObject& o, const std::string& path, const char* key, RecordSpan r, std::size_t first,
                std::size_t count) {
    QJsonValue v;
    std::vector<std::uint8_t> bytes;
    if (!member(o, path, key, v) || !hex(v, path + "." + key, count, bytes)) return false;
    std::copy(bytes.begin(), bytes.end(), r.begin() + static_cast<std::ptrdiff_t>(first));
    return true;
  }

  bool byteField(const QJsonObject& o, const std::string& path, const char* key, bool nullable, std::uint8_t& out) {
    QJsonValue v;
    return member(o, path, key, v) && byteValue(v, path + "." + key, nullable, out);
  }

  // The name as text, or its 100 bytes where `<key>_bytes` is given (the text must then agree).
  bool name(const QJsonObject& o, const std::string& path, const char* key, RecordSpan r) {
    const std::string bytesKey = std::string(key) + "_bytes";
    if (o.contains(QString::fromStdString(bytesKey)))
      return hexRange(o, path, bytesKey.c_str(), r, rec::kRecordName, rec::kRecordNameSize);
    QJsonValue v;
    if (!member(o, path, key, v)) return false;
    const std::string p = path + "." + key;
    if (!v.isString()) return fail(p, "must be a string, not " + typeName(v));
    const std::string utf8 = v.toString().toStdString();
    const auto cp950 = text::toCp950(utf8);
    if (!cp950) return fail(p, shown(v) + " has a character that code page 950 (Big5) cannot hold");
    if (cp950->find('\0') != std::string::npos) return fail(p, "must not hold a zero character");
    if (cp950->size() > rec::kRecordNameMaxLength)
      return fail(p, "is " + std::to_string(cp950->size()) + " bytes in code page 950, at most " +
                         std::to_string(rec::kRecordNameMaxLength) + " fit");
    std::fill_n(r.begin() + rec::kRecordName, rec::kRecordNameSize, std::uint8_t{0});
    std::copy(cp950->begin(), cp950->end(), r.begin() + rec::kRecordName);
    return true;
  }

  // The index of a record given in `entries` or `unused_records`, each at most once.
  bool recordIndex(const QJsonObject& o, const std::string& path, std::map<std::size_t, std::string>& seen,
                   std::size_t& index) {
    QJsonValue v;
    long long n = 0;
    if (!member(o, path, "index", v) || !integer(v, path + ".index", 0, kEntryCount - 1, n)) return false;
    index = static_cast<std::size_t>(n);
    if (const auto it = seen.find(index); it != seen.end())
      return fail(path + ".index", "record " + std::to_string(index) + " is given twice (also at " + it->second + ")");
    seen[index] = path;
    return true;
  }

  bool entry(const QJsonValue& value, const std::string& path, KeyTable& table,
             std::map<std::size_t, std::string>& seen) {
    QJsonObject o;
    std::size_t index = 0;
    if (!object(value, path, o) || !recordIndex(o, path, seen, index)) return false;
    RecordSpan r = table.record(index);
    std::fill(r.begin(), r.end(), kEmptyByte);
    r[rec::kInUse] = kInUseMark;
    r[rec::kRecordIndex] = static_cast<std::uint8_t>(index);
    if (!name(o, path, "name", r) || !hexRange(o, path, "cells", r, rec::kCellBytes, rec::kCellCount)) return false;
    QJsonValue v;
    QJsonObject sub;
    if (!member(o, path, "send_mode", v) || !object(v, path + ".send_mode", sub) ||
        !byteField(sub, path + ".send_mode", "value", false, r[rec::kSendMode]))
      return false;
    if (!member(o, path, "serial_format", v)) return false;
    if (!v.isNull() && (!object(v, path + ".serial_format", sub) ||
                        !hexInto(sub, path + ".serial_format", "byte", r, std::array{rec::kSerialFormat})))
      return false;
    if (!member(o, path, "relay", v) || !object(v, path + ".relay", sub) ||
        !byteField(sub, path + ".relay", "value", false, r[rec::kRelayMode]))
      return false;
    if (!byteField(o, path, "option", false, r[rec::kCheckOption]) ||
        !byteField(o, path, "read_value", true, r[rec::kReadValue]))
      return false;
    if (o.contains(QStringLiteral("other_bytes"))) return hexInto(o, path, "other_bytes", r, kEntryOtherBytes);
    return true;
  }

  bool unusedRecord(const QJsonValue& value, const std::string& path, KeyTable& table,
                    std::map<std::size_t, std::string>& seen) {
    QJsonObject o;
    std::size_t index = 0;
    if (!object(value, path, o) || !recordIndex(o, path, seen, index)) return false;
    if (!hexRange(o, path, "bytes", table.record(index), 0, kRecordSize)) return false;
    if (table.inUse(index))
      return fail(path + ".bytes", "byte 0 is 01, which marks an entry in use: list it under \"entries\"");
    return true;
  }

  bool records(const QJsonObject& root, const char* key, KeyTable& table, std::map<std::size_t, std::string>& seen,
               bool (Builder::*one)(const QJsonValue&, const std::string&, KeyTable&,
                                    std::map<std::size_t, std::string>&)) {
    QJsonValue v;
    if (!member(root, "", key, v, false)) return true;  // records not given stay cleared
    if (!v.isArray()) return fail(key, "must be an array, not " + typeName(v));
    const QJsonArray list = v.toArray();
    for (qsizetype i = 0; i < list.size(); ++i)
      if (!(this->*one)(list[i], std::string(key) + "[" + std::to_string(i) + "]", table, seen)) return false;
    return true;
  }

  bool deviceSettings(const QJsonObject& root, KeyTable& table) {
    const std::string path = "device_settings";
    QJsonValue v;
    QJsonObject o;
    if (!member(root, "", "device_settings", v) || !object(v, path, o)) return false;
    RecordSpan d = table.deviceSettings();
    if (!hexRange(o, path, "device_block", d, dev::kDeviceBlock, dev::kDeviceBlockSize) ||
        !hexRange(o, path, "key_areas", d, dev::kKeyAreas, dev::kKeyAreaGroups * dev::kKeyAreaGroupSize))
      return false;
    if (!member(o, path, "led_units", v)) return false;
    if (!v.isArray() || v.toArray().size() != static_cast<qsizetype>(dev::kLedUnitCount))
      return fail(path + ".led_units", "must be an array of 4 units");
    for (std::size_t u = 0; u < dev::kLedUnitCount; ++u) {
      const std::string p = path + ".led_units[" + std::to_string(u) + "]";
      const std::size_t at = dev::ledUnitOffset(u);
      QJsonObject unit;
      QJsonValue mask;
      std::vector<std::uint8_t> maskBytes;
      if (!object(v.toArray()[static_cast<qsizetype>(u)], p, unit) ||
          !hexInto(unit, p, "model", d, std::array{at + dev::kLedModel}) ||
          !byteField(unit, p, "id", true, d[at + dev::kLedId]) || !member(unit, p, "loop_mask", mask))
        return false;
      // The loop mask is written as four hex digits, high byte first.
      const QString text = mask.toString();
      if (!mask.isString() || text.size() != 4)
        return fail(p + ".loop_mask", "must be four hex digits such as \"0001\", not " + shown(mask));
      if (!hex(QJsonValue(text.left(2) + QLatin1Char(' ') + text.mid(2)), p + ".loop_mask", 2, maskBytes))
        return false;
      d[at + dev::kLedLoopHigh] = maskBytes[0];
      d[at + dev::kLedLoopLow] = maskBytes[1];
    }
    return byteField(o, path, "id", true, d[dev::kIdSetting]) &&
           byteField(o, path, "lock", false, d[dev::kLockSetting]) &&
           byteField(o, path, "led_function", false, d[dev::kLedFunction]) &&
           byteField(o, path, "led_display", false, d[dev::kLedDisplay]) &&
           byteField(o, path, "joint_setting", false, d[dev::kJointSetting]) && name(o, path, "model_name", d) &&
           hexInto(o, path, "other_bytes", d, kDeviceOtherBytes);
  }

  bool fileFields(const QJsonObject& root, project::SettingsBlock& block, std::int32_t& advancedFlag,
                  ModelTag& tag) {
    QJsonValue v;
    QJsonObject o;
    const struct {
      const char* object;
      const char* key;
      std::int32_t* field;
    } ints[] = {{"transfer_settings", "baud_index", &block.baudIndex},
                {"transfer_settings", "parity_index", &block.parityIndex},
                {"transfer_settings", "data_bits_index", &block.dataBitsIndex},
                {"transfer_settings", "stop_bits_index", &block.stopBitsIndex},
                {"values", "on1", &block.onValue1},
                {"values", "off", &block.offValue},
                {"values", "on2", &block.onValue2}};
    for (const auto& f : ints) {
      QJsonValue field;
      if (!member(root, "", f.object, v) || !object(v, f.object, o) || !member(o, f.object, f.key, field) ||
          !int32(field, std::string(f.object) + "." + f.key, *f.field))
        return false;
    }
    if (member(root, "", "advanced_flag", v, false) && !int32(v, "advanced_flag", advancedFlag)) return false;
    if (!member(root, "", "model_tag", v)) return false;
    if (!v.isString()) return fail("model_tag", "must be a string, not " + typeName(v));
    std::string reason;
    const auto bytes = unescapeBytes(v.toString().toStdString(), reason);
    if (!bytes) return fail("model_tag", reason);
    if (bytes->size() != tag.size()) return fail("model_tag", "must be 4 characters, not " + shown(v));
    std::copy(bytes->begin(), bytes->end(), tag.begin());
    if (tag != buildModelTag())
      return fail("model_tag", shown(v) + " is not this model's tag \"7B52\"; the editor would refuse the file");
    return true;
  }

  // Every field of `input` that was not read as bytes must be one `dump` prints, with the same value.
  bool agree(const QJsonValue& input, const QJsonValue& rendered, const std::string& path) {
    if (consumed.count(path) && !input.isObject() && !input.isArray()) return true;
    if (input.isObject() && rendered.isObject()) {
      const QJsonObject in = input.toObject(), out = rendered.toObject();
      for (auto it = in.constBegin(); it != in.constEnd(); ++it) {
        const std::string p = (path.empty() ? "" : path + ".") + it.key().toStdString();
        if (!out.contains(it.key())) {
          if (consumed.count(p)) continue;  // e.g. name_bytes, which dump leaves out when the name is exact
          return fail(p, "unknown key");
        }
        if (!agree(*it, out.value(it.key()), p)) return false;
      }
      return true;
    }
    if (input.isArray() && rendered.isArray()) {
      const QJsonArray in = input.toArray(), out = rendered.toArray();
      const bool byIndex = path == "entries" || path == "unused_records";
      for (qsizetype i = 0; i < in.size(); ++i) {
        const std::string p = path + "[" + std::to_string(i) + "]";
        QJsonValue match;
        if (byIndex) {
          for (const QJsonValue& r : out)
            if (r.toObject().value(QStringLiteral("index")) == in[i].toObject().value(QStringLiteral("index"))) match = r;
        } else if (i < out.size()) {
          match = out[i];
        }
        if (match.isUndefined()) return fail(p, "has no counterpart in the project");
        if (!agree(in[i], match, p)) return false;
      }
      return true;
    }
    if (input == rendered) return true;
    return fail(path, shown(input) + " does not agree with the bytes it shows (they give " + shown(rendered) +
                          "); this field is only shown, change the field that holds the bytes");
  }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> buildProject(std::string_view json, std::string& error) {
  QJsonParseError parseError;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    const auto offset = static_cast<std::size_t>(std::max(0, parseError.offset));
    const std::string_view head = json.substr(0, std::min(offset, json.size()));
    const auto line = 1 + std::count(head.begin(), head.end(), '\n');
    error = "not valid JSON at line " + std::to_string(line) + " (byte " + std::to_string(offset) +
            "): " + parseError.errorString().toStdString();
    return std::nullopt;
  }
  if (!document.isObject()) {
    error = "$: the document must be an object";
    return std::nullopt;
  }
  const QJsonObject root = document.object();
  Builder b;
  KeyTable table;
  project::clearTable(table);
  project::SettingsBlock block;
  std::int32_t advancedFlag = 0;
  ModelTag tag{};
  std::map<std::size_t, std::string> seen;
  const bool ok = b.records(root, "entries", table, seen, &Builder::entry) &&
                  b.records(root, "unused_records", table, seen, &Builder::unusedRecord) &&
                  b.deviceSettings(root, table) && b.fileFields(root, block, advancedFlag, tag);
  std::vector<std::uint8_t> bytes;
  if (ok) {
    bytes = project::encode(table, block, advancedFlag, tag);
    // Render what was built and hold every shown field of the input against it.
    KeyTable check;
    const project::Decoded decoded = project::decode(bytes, check);
    const QJsonDocument rendered = QJsonDocument::fromJson(QByteArray::fromStdString(projectJson(check, decoded)));
    b.agree(root, rendered.object(), "");
  }
  if (!b.error.empty() || !ok) {
    error = b.error;
    return std::nullopt;
  }
  return bytes;
}

}  // namespace kpx::cli
