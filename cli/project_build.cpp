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
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "document/cp950.h"
#include "document/editor_state.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "document/advanced_settings.h"
#include "document/cell_rules.h"
#include "document/entry_texts.h"
#include "document/record_editing.h"
#include "project_json.h"

namespace kpx::cli {
namespace {

// Turns a JSON text into the bytes of a project file, or into one error message. buildProject
// parses the text, picks the form and hands the root to buildVersion1 or to ReadableBuilder; both
// fill a KeyTable and a settings block and end in project::encode. The first form copies bytes
// into the records and then compares the input with a rendering of the result, while the readable
// form runs the editor's store for each entry. A builder serves one document, since its error and
// its consumed paths are not reset.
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

// Gives a value for a message much as it stands in the document: 9600 appears as 9600, not as
// 9600.000000. Arrays and objects are just named by their type.
std::string shown(const QJsonValue& v) {
  if (v.isString()) {
    std::string quoted = "\"";  // appended, not "literal" + string, which GCC 12 warns about
    quoted += v.toString().toStdString();
    quoted += '"';
    return quoted;
  }
  if (v.isDouble()) {
    const double d = v.toDouble();
    // The limit of 1e15 keeps the cast inside long long and below the size where a double no
    // longer holds whole numbers exactly.
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    return std::to_string(d);
  }
  if (v.isBool()) return v.toBool() ? "true" : "false";
  if (v.isNull()) return "null";
  return typeName(v);
}

// The readers share one convention: true when the value was read, false after fail has noted why.
// That lets them be chained with && and stop at the first fault. A false can leave the table
// partly written, so the caller has to drop it.
class Builder {
 public:
  std::string error;
  std::set<std::string> consumed;  // paths of the fields that were read as bytes

  // Returns false so that a reader can return the call itself. The first message wins, so a later
  // one from further up the chain cannot replace the one nearest the cause.
  bool fail(const std::string& path, const std::string& what) {
    if (error.empty()) error = path + ": " + what;
    return false;
  }

  // The member `key` of `object`; fails when it is required and missing.
  bool member(const QJsonObject& object, const std::string& path, const char* key, QJsonValue& out,
              bool required = true) {
    const std::string child = path.empty() ? std::string(key) : path + "." + key;
    const auto it = object.constFind(QString::fromUtf8(key));
    // A missing optional member gives false without an error. Callers therefore write member(...)
    // && !read(...), which skips an absent field and still stops at a bad one.
    if (it == object.constEnd()) return required ? fail(child, "missing") : false;
    out = *it;
    // Marks the path as read, which lets agree pass over a plain value here instead of comparing
    // it with the rendering.
    consumed.insert(child);
    return true;
  }

  bool object(const QJsonValue& v, const std::string& path, QJsonObject& out) {
    if (!v.isObject()) return fail(path, "must be an object, not " + typeName(v));
    out = v.toObject();
    return true;
  }

  // JSON numbers arrive as doubles, so wholeness and range are tested on the double and the cast
  // comes last, when the value is known to fit. Both limits are included: for 0..255, 255 passes,
  // 256 is out of range and 12.5 is not whole.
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
    // Gives a message that mentions null, which the one from integer would not.
    if (!v.isDouble() && nullable) return fail(path, "must be a number 0..254 or null, not " + typeName(v));
    // Where null is allowed 255 is refused, since FF already stands for null and would otherwise
    // have two spellings.
    if (!integer(v, path, 0, nullable ? 254 : 255, n)) return false;
    out = static_cast<std::uint8_t>(n);
    return true;
  }

  // Uses the full range of the type as limits, so the narrowing cast loses nothing.
  bool int32(const QJsonValue& v, const std::string& path, std::int32_t& out) {
    long long n = 0;
    if (!integer(v, path, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), n))
      return false;
    out = static_cast<std::int32_t>(n);
    return true;
  }

  // The count is exact: a string that is too short or too long fails, and out is replaced only
  // once the bytes have passed.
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
    // Byte i of the string goes to offsets[i], so bytes scattered over a record can share one
    // field; the number of offsets is also the number of bytes required.
    for (std::size_t i = 0; i < offsets.size(); ++i) r[offsets[i]] = bytes[i];
    return true;
  }

  // Writes one unbroken run, where hexInto scatters its bytes. The caller keeps first + count
  // within the record.
  bool hexRange(const QJsonObject& o, const std::string& path, const char* key, RecordSpan r, std::size_t first,
                std::size_t count) {
    QJsonValue v;
    std::vector<std::uint8_t> bytes;
    if (!member(o, path, key, v) || !hex(v, path + "." + key, count, bytes)) return false;
    std::copy(bytes.begin(), bytes.end(), r.begin() + static_cast<std::ptrdiff_t>(first));
    return true;
  }

  // Callers pass a record byte as out; it keeps its value when the member is missing or refused.
  bool byteField(const QJsonObject& o, const std::string& path, const char* key, bool nullable, std::uint8_t& out) {
    QJsonValue v;
    return member(o, path, key, v) && byteValue(v, path + "." + key, nullable, out);
  }

  // The name as text, or its 100 bytes where `<key>_bytes` is given (the text must then agree).
  bool name(const QJsonObject& o, const std::string& path, const char* key, RecordSpan r) {
    const std::string bytesKey = std::string(key) + "_bytes";
    // This path marks just the bytes key as consumed, so a text given beside it is still compared
    // by agree later.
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
    // The limit counts bytes of the code page, not characters: ten Chinese characters take 20.
    if (cp950->size() > rec::kRecordNameMaxLength)
      return fail(p, "is " + std::to_string(cp950->size()) + " bytes in code page 950, at most " +
                         std::to_string(rec::kRecordNameMaxLength) + " fit");
    // The whole field is zeroed first, so the bytes behind a short name are 0 and not the FF that
    // entry fills the record with.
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
    // The map is shared by entries and unused_records, so index 5 in one list and again in the
    // other is caught too, and the message names the place that came first.
    if (const auto it = seen.find(index); it != seen.end())
      return fail(path + ".index", "record " + std::to_string(index) + " is given twice (also at " + it->second + ")");
    seen[index] = path;
    return true;
  }

  // Builds the record from blank: fill, mark and index, then the fields in turn. No byte is worked
  // out from a shown field; those are left to agree, once the whole file has been encoded.
  bool entry(const QJsonValue& value, const std::string& path, KeyTable& table,
             std::map<std::size_t, std::string>& seen) {
    QJsonObject o;
    std::size_t index = 0;
    if (!object(value, path, o) || !recordIndex(o, path, seen, index)) return false;
    RecordSpan r = table.record(index);
    // Bytes that no field below covers keep this value, so a record does not depend on what the
    // table held before.
    std::fill(r.begin(), r.end(), kEmptyByte);
    r[rec::kInUse] = kInUseMark;
    r[rec::kRecordIndex] = static_cast<std::uint8_t>(index);
    if (!name(o, path, "name", r) || !hexRange(o, path, "cells", r, rec::kCellBytes, rec::kCellCount)) return false;
    QJsonValue v;
    QJsonObject sub;
    // Just "value" is read from the object; its other members are left unconsumed for agree to
    // compare.
    if (!member(o, path, "send_mode", v) || !object(v, path + ".send_mode", sub) ||
        !byteField(sub, path + ".send_mode", "value", false, r[rec::kSendMode]))
      return false;
    if (!member(o, path, "serial_format", v)) return false;
    // The key itself is required, but null is accepted and leaves the format byte empty from the
    // fill above.
    if (!v.isNull() && (!object(v, path + ".serial_format", sub) ||
                        !hexInto(sub, path + ".serial_format", "byte", r, std::array{rec::kSerialFormat})))
      return false;
    if (!member(o, path, "relay", v) || !object(v, path + ".relay", sub) ||
        !byteField(sub, path + ".relay", "value", false, r[rec::kRelayMode]))
      return false;
    if (!byteField(o, path, "option", false, r[rec::kCheckOption]) ||
        !byteField(o, path, "read_value", true, r[rec::kReadValue]))
      return false;
    // Optional: without it the bytes at these offsets stay FF.
    if (o.contains(QStringLiteral("other_bytes"))) return hexInto(o, path, "other_bytes", r, kEntryOtherBytes);
    return true;
  }

  bool unusedRecord(const QJsonValue& value, const std::string& path, KeyTable& table,
                    std::map<std::size_t, std::string>& seen) {
    QJsonObject o;
    std::size_t index = 0;
    if (!object(value, path, o) || !recordIndex(o, path, seen, index)) return false;
    // The record is taken over as it stands, byte 0 included, so the in-use test can then be asked
    // of the table.
    if (!hexRange(o, path, "bytes", table.record(index), 0, kRecordSize)) return false;
    if (table.inUse(index))
      return fail(path + ".bytes", "byte 0 is 01, which marks an entry in use: list it under \"entries\"");
    return true;
  }

  // The member pointer lets both record lists share this loop. It stops at the first bad item,
  // whose path counts from 0, as in "entries[3]".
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

  // Unlike the record lists, this object is required, and so are the fields read from it;
  // model_name may be given as model_name_bytes instead.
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
    // The count is checked first, because the loop below indexes the array without a test of its
    // own.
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
      // toString gives an empty text for a value that is not a string, so taking the text before
      // the type is checked does no harm.
      if (!mask.isString() || text.size() != 4)
        return fail(p + ".loop_mask", "must be four hex digits such as \"0001\", not " + shown(mask));
      // A space is put between the halves so that hex reads two bytes: "0102" becomes "01 02",
      // which gives 01 for the high byte and 02 for the low one.
      if (!hex(QJsonValue(text.left(2) + QLatin1Char(' ') + text.mid(2)), p + ".loop_mask", 2, maskBytes))
        return false;
      d[at + dev::kLedLoopHigh] = maskBytes[0];
      d[at + dev::kLedLoopLow] = maskBytes[1];
    }
    // Just the id may be null; the four choices take 0..255. The model name lies at the same
    // offset as an entry's name, so name serves both.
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
    // One row for each number: the object it is in, its key and where it goes. The list positions
    // are checked to be 32-bit whole numbers, not against the length of a list.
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
    // Optional, so the caller has to set advancedFlag beforehand; buildVersion1 starts it at 0.
    if (member(root, "", "advanced_flag", v, false) && !int32(v, "advanced_flag", advancedFlag)) return false;
    if (!member(root, "", "model_tag", v)) return false;
    if (!v.isString()) return fail("model_tag", "must be a string, not " + typeName(v));
    std::string reason;
    const auto bytes = unescapeBytes(v.toString().toStdString(), reason);
    if (!bytes) return fail("model_tag", reason);
    // Checked before the copy, because tag has a fixed size and the copy takes its length from
    // bytes.
    if (bytes->size() != tag.size()) return fail("model_tag", "must be 4 characters, not " + shown(v));
    std::copy(bytes->begin(), bytes->end(), tag.begin());
    if (tag != buildModelTag())
      return fail("model_tag", shown(v) + " is not this model's tag \"7B52\"; the editor would refuse the file");
    return true;
  }

  // Every field of `input` that was not read as bytes must be one `dump` prints, with the same value.
  bool agree(const QJsonValue& input, const QJsonValue& rendered, const std::string& path) {
    // A plain value that was read has already shaped the result and passes. Objects and arrays are
    // marked as consumed too when they are fetched, so they are walked all the same to reach the
    // shown fields inside.
    if (consumed.count(path) && !input.isObject() && !input.isArray()) return true;
    if (input.isObject() && rendered.isObject()) {
      // The walk follows the keys of the input, so a shown field that was left out is no error.
      const QJsonObject in = input.toObject(), out = rendered.toObject();
      for (auto it = in.constBegin(); it != in.constEnd(); ++it) {
        // Must spell paths just as member does, or the lookups in consumed would miss.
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
      // Records are paired by their "index", so the input may list them in another order than the
      // rendering; other arrays are paired by position.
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
    // An edited tx beside unchanged cells ends here: the cells were read, tx was not, and the
    // rendering made from the cells differs from it.
    if (input == rendered) return true;
    return fail(path, shown(input) + " does not agree with the bytes it shows (they give " + shown(rendered) +
                          "); this field is only shown, change the field that holds the bytes");
  }
};

}  // namespace

namespace {

std::optional<QJsonObject> parseDocument(std::string_view json, std::string& error) {
  QJsonParseError parseError;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    // A negative offset becomes 0 here, and the line below cuts it to the text's length, so head
    // stays inside the text.
    const auto offset = static_cast<std::size_t>(std::max(0, parseError.offset));
    const std::string_view head = json.substr(0, std::min(offset, json.size()));
    const auto line = 1 + std::count(head.begin(), head.end(), '\n');
    error = "not valid JSON at line " + std::to_string(line) + " (byte " + std::to_string(offset) +
            "): " + parseError.errorString().toStdString();
    return std::nullopt;
  }
  // An array at the top is valid JSON, but it has no named fields to read.
  if (!document.isObject()) {
    error = "$: the document must be an object";
    return std::nullopt;
  }
  return document.object();
}

// The first form, read and checked exactly as before the readable form existed.
std::optional<std::vector<std::uint8_t>> buildVersion1(const QJsonObject& root, std::string& error) {
  Builder b;
  KeyTable table;
  // Records that the document does not list keep what this leaves in them.
  project::clearTable(table);
  project::SettingsBlock block;
  std::int32_t advancedFlag = 0;
  ModelTag tag{};
  std::map<std::size_t, std::string> seen;
  // The && runs the readers in this order and stops at the first that fails. With one shared map,
  // a record given in both lists is reported at its place in unused_records.
  const bool ok = b.records(root, "entries", table, seen, &Builder::entry) &&
                  b.records(root, "unused_records", table, seen, &Builder::unusedRecord) &&
                  b.deviceSettings(root, table) && b.fileFields(root, block, advancedFlag, tag);
  std::vector<std::uint8_t> bytes;
  if (ok) {
    // The bytes are encoded and decoded again below, so the input is compared with what the file
    // will hold rather than with the table in memory.
    bytes = project::encode(table, block, advancedFlag, tag);
    // Render what was built and hold every shown field of the input against it.
    KeyTable check;
    const project::Decoded decoded = project::decode(bytes, check);
    const QJsonDocument rendered = QJsonDocument::fromJson(QByteArray::fromStdString(projectJsonVersion1(check, decoded)));
    // The result is not needed: a disagreement sets b.error, and the test below refuses the build
    // even though ok is true.
    b.agree(root, rendered.object(), "");
  }
  if (!b.error.empty() || !ok) {
    error = b.error;
    return std::nullopt;
  }
  return bytes;
}

// ---- The readable form (format version 2, and documents without format keys) ----

// The window's lists right after start-up: baud "9600", no parity, "8 bits", "1 bit"; the three
// value fields 255. A new project keeps them.
constexpr project::SettingsBlock kStartUpSettings{5, 0, 0, 1, 255, 255, 255};
constexpr int kStartUpTestBaudItem = 5;  // the test baud list shows "9600"

// A byte change kept for the end, when every store has spread its values.
struct LaterBytes {
  // An index into the table, kDeviceSettingsIndex for the device settings. otherBytes makes sure
  // that offset plus the number of bytes stays within the record before it adds a change.
  std::size_t record;
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};

// Starts as a new project and lets the document change it, so most fields may be left out. Its
// name, entry, unusedRecord, deviceSettings and fileFields hide those of Builder rather than
// override them, and take other arguments. build is the way in and sets the order of the readers;
// the members below gather their results.
class ReadableBuilder : public Builder {
 public:
  KeyTable table;
  project::SettingsBlock block = kStartUpSettings;
  std::int32_t advancedFlag = 0;
  ModelTag tag = buildModelTag();
  // Maps a record index to the path that gave it first, for entries and unused_records together.
  std::map<std::size_t, std::string> seen;
  std::vector<LaterBytes> later;

  // The clear comes first, so that the device settings written after it stay.
  ReadableBuilder() {
    project::clearTable(table);
    project::fillNewDeviceSettings(table, kDeviceIdentity);
  }

  // Refuses a misspelled key instead of ignoring it. The readable form needs this before it reads
  // values, because it has no comparison like agree at the end.
  bool known(const QJsonObject& o, const std::string& path, std::initializer_list<const char*> keys) {
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
      const std::string key = it.key().toStdString();
      if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
        return fail(path.empty() ? key : path + "." + key, "unknown key");
    }
    return true;
  }

  // A field of the root has an empty parent path and gets no leading dot: "values" at the root,
  // then "values.on1" below it.
  static std::string at(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }

  // Hex bytes as one string or as an array of strings (rows); `count` bytes, or at most `most`.
  bool bytesOf(const QJsonValue& v, const std::string& path, std::size_t count, bool exact,
               std::vector<std::uint8_t>& out) {
    // Callers reuse one vector for several fields, and the rows below are appended to it.
    out.clear();
    std::string reason;
    if (v.isString()) {
      auto bytes = parseHexRun(v.toString().toStdString(), reason);
      if (!bytes) return fail(path, reason);
      out = std::move(*bytes);
    } else if (v.isArray()) {
      const QJsonArray rows = v.toArray();
      for (qsizetype i = 0; i < rows.size(); ++i) {
        const std::string p = path + "[" + std::to_string(i) + "]";
        if (!rows[i].isString()) return fail(p, "must be a string of hex bytes, not " + typeName(rows[i]));
        auto bytes = parseHexRun(rows[i].toString().toStdString(), reason);
        if (!bytes) return fail(p, reason);
        // Row lengths do not matter: "01 02" and "03" give the same three bytes as the single
        // string "01 02 03".
        out.insert(out.end(), bytes->begin(), bytes->end());
        // Stops a very long array early; the field's own count is tested after the loop.
        if (out.size() > kTableSize) return fail(path, "too many bytes");
      }
    } else {
      return fail(path, "must be a string of hex bytes or an array of them, not " + typeName(v));
    }
    if (exact && out.size() != count)
      return fail(path, "holds " + std::to_string(out.size()) + " bytes, needs " + std::to_string(count));
    if (!exact && out.size() > count)
      return fail(path, "holds " + std::to_string(out.size()) + " bytes, at most " + std::to_string(count) + " fit");
    return true;
  }

  // A one-byte number 0..255 or null (FF, an empty value).
  bool optionalByte(const QJsonValue& v, const std::string& path, std::uint8_t& out) {
    // Here null and 255 both give FF, while byteValue refuses 255 where it allows null.
    if (v.isNull()) {
      out = kEmptyByte;
      return true;
    }
    if (!v.isDouble()) return fail(path, "must be a number 0..255 or null, not " + typeName(v));
    long long n = 0;
    if (!integer(v, path, 0, 255, n)) return false;
    out = static_cast<std::uint8_t>(n);
    return true;
  }

  // Just converts and checks; the caller writes the result with setRecordName, since entry may do
  // so only after the store has run. cp950 is unchanged on failure.
  bool name(const QJsonValue& v, const std::string& path, std::string& cp950) {
    if (!v.isString()) return fail(path, "must be a string, not " + typeName(v));
    const auto bytes = text::toCp950(v.toString().toStdString());
    if (!bytes) return fail(path, shown(v) + " has a character that code page 950 (Big5) cannot hold");
    if (bytes->find('\0') != std::string::npos) return fail(path, "must not hold a zero character");
    if (bytes->size() > rec::kRecordNameMaxLength)
      return fail(path, "is " + std::to_string(bytes->size()) + " bytes in code page 950, at most " +
                            std::to_string(rec::kRecordNameMaxLength) + " fit");
    cp950 = *bytes;
    return true;
  }

  // "other_bytes": {"offset": "hex bytes", ...}, written after everything else.
  bool otherBytes(const QJsonValue& v, const std::string& path, std::size_t record, bool entry) {
    if (!v.isObject()) return fail(path, "must be an object of \"offset\": \"hex bytes\", not " + typeName(v));
    const QJsonObject o = v.toObject();
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
      const std::string key = it.key().toStdString();
      const std::string p = path + "." + key;
      std::size_t offset = 0;
      // from_chars reads digits without a sign or leading space, and the end test refuses anything
      // behind them: "12" is offset 12, while "12x", "-1" and an empty key fail.
      const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), offset);
      if (ec != std::errc() || end != key.data() + key.size() || offset >= kRecordSize)
        return fail(p, "the key must be a byte offset 0.." + std::to_string(kRecordSize - 1));
      std::vector<std::uint8_t> bytes;
      // The run may not pass the end of the record: two bytes before the end, at most two bytes
      // fit.
      if (!bytesOf(*it, p, kRecordSize - offset, false, bytes)) return false;
      // A run that starts further on cannot reach byte 0, so testing the first byte of this one is
      // enough. The device settings pass entry as false and may change it.
      if (entry && offset == rec::kInUse && !bytes.empty() && bytes[0] != kInUseMark)
        return fail(p, "byte 0 marks the entry in use; list a record not in use under \"unused_records\"");
      // Queued in the order of the object's keys, which sort as text, so "10" comes before "9".
      // Where two runs overlap, the later one in that order wins.
      later.push_back({record, offset, std::move(bytes)});
    }
    return true;
  }

  // This form counts from 1 and the table from 0, so number 1 is record 0. The map holds the
  // index, while the messages show the number as it was given.
  bool recordNumber(const QJsonObject& o, const std::string& path, std::size_t& index) {
    QJsonValue v;
    long long n = 0;
    if (!member(o, path, "number", v) || !integer(v, path + ".number", 1, kEntryCount, n)) return false;
    index = static_cast<std::size_t>(n - 1);
    if (const auto it = seen.find(index); it != seen.end())
      return fail(path + ".number", "entry " + std::to_string(n) + " is given twice (also at " + it->second + ")");
    seen[index] = path;
    return true;
  }

  // One of the transfer lists: its readable key or "<key>_index" with the raw list position.
  bool transferChoice(const QJsonObject& o, const std::string& path, const char* key, std::int32_t& index,
                      const std::function<bool(const QJsonValue&, const std::string&, std::int32_t&)>& readable) {
    const std::string indexKey = std::string(key) + "_index";
    QJsonValue v;
    const bool hasReadable = o.contains(QLatin1String(key)), hasIndex = o.contains(QString::fromStdString(indexKey));
    // Two keys for one list could contradict each other, so giving both is refused even when they
    // agree.
    if (hasReadable && hasIndex) return fail(at(path, key), "give it or \"" + indexKey + "\", not both");
    // The raw position may lie outside the list; the file keeps it as given, and entry treats it
    // as no selection.
    if (hasIndex) return member(o, path, indexKey.c_str(), v) && int32(v, at(path, indexKey.c_str()), index);
    // Given in neither way, the index keeps what the caller put in it, which is the default.
    if (!hasReadable) return true;
    // Presence is already known, so this call just fetches the value and its result is not tested.
    member(o, path, key, v);
    if (v.isNull()) {
      // No selection, as a list without a chosen row reports it.
      index = -1;
      return true;
    }
    return readable(v, at(path, key), index);
  }

  // Baud, parity, data bits and stop bits as list positions, readable keys only (an entry's format).
  bool baudChoice(const QJsonValue& v, const std::string& p, std::int32_t& index) {
    for (std::size_t i = 0; i < editing::kBaudRates.size(); ++i)
      if (v.isDouble() && v.toDouble() == editing::kBaudRates[i]) {
        index = static_cast<std::int32_t>(i);
        return true;
      }
    // The rates are written out in this message, so it has to change together with kBaudRates.
    return fail(p, shown(v) + " is not a baud rate of the list (1200, 1800, 2400, 4800, 7200, 9600, 14400, 19200, 38400)");
  }
  bool parityChoice(const QJsonValue& v, const std::string& p, std::int32_t& index) {
    // A value that is not a string gives an empty text, which matches no name, so it ends in the
    // same message.
    for (std::int32_t i = 0; i < 3; ++i)
      if (v.toString() == QLatin1String(kParityNames[i])) {
        index = i;
        return true;
      }
    return fail(p, shown(v) + " is not a parity (\"none\", \"odd\", \"even\")");
  }
  bool dataBitsChoice(const QJsonValue& v, const std::string& p, std::int32_t& index) {
    if (v.isDouble() && (v.toDouble() == 8 || v.toDouble() == 7)) {
      // The list has 8 first: 8 gives 0 and 7 gives 1.
      index = v.toDouble() == 8 ? 0 : 1;
      return true;
    }
    return fail(p, shown(v) + " is not 8 or 7 data bits");
  }
  bool stopBitsChoice(const QJsonValue& v, const std::string& p, std::int32_t& index) {
    if (v.isDouble() && (v.toDouble() == 2 || v.toDouble() == 1)) {
      // The list has 2 first, so 2 gives 0 and 1 gives 1, the reverse of what the numbers suggest.
      index = v.toDouble() == 2 ? 0 : 1;
      return true;
    }
    return fail(p, shown(v) + " is not 2 or 1 stop bits");
  }

  // Serves both transfer_settings and an entry's serial_format; indexKeys is true for the first,
  // where raw positions are accepted as well. The four references bring the defaults in and carry
  // the choices out.
  bool serialChoices(const QJsonObject& o, const std::string& path, std::int32_t& baud, std::int32_t& parity,
                     std::int32_t& dataBits, std::int32_t& stopBits, bool indexKeys) {
    using namespace std::placeholders;
    if (indexKeys && !known(o, path, {"baud", "parity", "data_bits", "stop_bits", "baud_index", "parity_index",
                                      "data_bits_index", "stop_bits_index"}))
      return false;
    if (!indexKeys && !known(o, path, {"baud", "parity", "data_bits", "stop_bits"})) return false;
    // The choice functions are bound to this object so that transferChoice can call them with just
    // value, path and index. The first bad list ends the chain.
    return transferChoice(o, path, "baud", baud, std::bind(&ReadableBuilder::baudChoice, this, _1, _2, _3)) &&
           transferChoice(o, path, "parity", parity, std::bind(&ReadableBuilder::parityChoice, this, _1, _2, _3)) &&
           transferChoice(o, path, "data_bits", dataBits, std::bind(&ReadableBuilder::dataBitsChoice, this, _1, _2, _3)) &&
           transferChoice(o, path, "stop_bits", stopBits, std::bind(&ReadableBuilder::stopBitsChoice, this, _1, _2, _3));
  }

  // The parts are optional, and an absent one keeps what the members started with. The numbers
  // under "values" may be any 32-bit value: the file keeps them whole, and just the records get
  // their low 8 bits.
  bool fileFields(const QJsonObject& root) {
    QJsonValue v;
    QJsonObject o;
    if (member(root, "", "transfer_settings", v, false)) {
      if (!object(v, "transfer_settings", o) ||
          !serialChoices(o, "transfer_settings", block.baudIndex, block.parityIndex, block.dataBitsIndex,
                         block.stopBitsIndex, true))
        return false;
    }
    if (member(root, "", "values", v, false)) {
      if (!object(v, "values", o) || !known(o, "values", {"on1", "off", "on2"})) return false;
      const std::pair<const char*, std::int32_t*> values[] = {
          {"on1", &block.onValue1}, {"off", &block.offValue}, {"on2", &block.onValue2}};
      for (const auto& [key, field] : values)
        if (member(o, "values", key, v, false) && !int32(v, at("values", key), *field)) return false;
    }
    if (member(root, "", "advanced_flag", v, false) && !int32(v, "advanced_flag", advancedFlag)) return false;
    if (member(root, "", "model_tag", v, false)) {
      if (!v.isString()) return fail("model_tag", "must be a string, not " + typeName(v));
      std::string reason;
      const auto bytes = unescapeBytes(v.toString().toStdString(), reason);
      if (!bytes) return fail("model_tag", reason);
      // This form of equal compares the lengths too, so a tag of three or five characters fails
      // here without a test of its own. The tag is just compared, never replaced.
      if (!std::equal(bytes->begin(), bytes->end(), tag.begin(), tag.end()))
        return fail("model_tag", shown(v) + " is not this model's tag \"7B52\"; the editor would refuse the file");
    }
    return true;
  }

  // The value fields as the store reads them; a value beyond 0..255 gives the records its low 8 bits.
  static std::string valueText(std::int32_t value) { return std::to_string(static_cast<std::uint32_t>(value) & 0xFF); }

  // Works in a fixed order: the controls as a new entry shows them, the document's fields over
  // those, the store, then the exact cells and the name, and last the check that the readable
  // fields match the record. "number" is the one key that must be given.
  bool entry(const QJsonValue& value, const std::string& path) {
    QJsonObject o;
    std::size_t index = 0;
    if (!object(value, path, o) || !known(o, path, {"number", "name", "tx", "rx1", "rx2", "send_mode", "send_mode_text",
                                                   "relay", "relay_text", "option", "read_value", "serial_format",
                                                   "links", "schedule_time", "delay_time", "cells", "other_bytes"}) ||
        !recordNumber(o, path, index))
      return false;
    // What the window holds for the entry once it is selected in a new project: the prepared
    // record as the show puts it into the controls, the transfer lists and the value fields.
    KeyTable prepared = table;
    // Done on a copy of the table, so the real record is left alone until the store writes it.
    editing::prepareRecord(prepared.record(index), kStartUpTestBaudItem);
    const editing::ShownRecord shownRecord = editing::showRecord(prepared, static_cast<int>(index), 0);
    editing::StoreInputs in;
    in.cells = shownRecord.cells;
    in.relayItem = shownRecord.relayItem;
    in.sendModeItem = shownRecord.sendModeItem;
    in.readValueItem = shownRecord.readValueItem;
    in.checks = shownRecord.checks;
    // A list shows no selection for a position it does not have; the store then reads -1.
    const auto shownItem = [](std::int32_t index, std::int32_t items) { return index >= 0 && index < items ? index : -1; };
    // These are defaults for this entry, which serial_format can replace one by one below. With
    // nine baud rates the positions run from 0 to 8, so a baud_index of 9 becomes -1.
    in.baudIndex = shownItem(block.baudIndex, static_cast<std::int32_t>(editing::kBaudRates.size()));
    in.parityIndex = shownItem(block.parityIndex, 3);
    in.dataBitsIndex = shownItem(block.dataBitsIndex, 2);
    in.stopBitsIndex = shownItem(block.stopBitsIndex, 2);
    // A value of 300 is 12C in hex, so the store reads 44 (2C); -1 is read as 255.
    in.onValue1 = valueText(block.onValue1);
    in.offValue = valueText(block.offValue);
    in.onValue2 = valueText(block.onValue2);

    // The byte strings with their counts.
    QJsonValue v;
    // Keeps the strings that were given, by key, for the comparison with the finished record.
    std::map<std::string, std::vector<std::uint8_t>> strings;
    // Each row holds the key, the cell with the count and the most bytes that fit; the byte cells
    // follow directly behind the count cell.
    const std::tuple<const char*, int, int> stringKeys[] = {{"tx", cell::kTxCount, cell::kTxMaxBytes},
                                                           {"rx1", cell::kRx1Count, cell::kRxMaxBytes},
                                                           {"rx2", cell::kRx2Count, cell::kRxMaxBytes}};
    for (const auto& [key, countCell, cap] : stringKeys) {
      if (!member(o, path, key, v, false)) continue;
      std::vector<std::uint8_t> bytes;
      if (!bytesOf(v, at(path, key), static_cast<std::size_t>(cap), false, bytes)) return false;
      // The count comes from the string itself: tx "01 02 03" puts "03" into the count cell and
      // "01", "02", "03" into the three cells behind it. Cells further on keep what the prepared
      // record showed.
      in.cells[static_cast<std::size_t>(countCell)] = cells::hexByte(static_cast<std::uint8_t>(bytes.size()));
      for (std::size_t i = 0; i < bytes.size(); ++i)
        in.cells[static_cast<std::size_t>(countCell) + 1 + i] = cells::hexByte(bytes[i]);
      strings[key] = std::move(bytes);
    }
    // Links and times: decimal cells.
    std::map<int, std::pair<std::string, std::uint8_t>> decimals;  // cell -> (path, value)
    if (member(o, path, "links", v, false)) {
      QJsonObject links;
      const std::string p = at(path, "links");
      if (!object(v, p, links) || !known(links, p, {"rx1", "rx2", "schedule", "delay"})) return false;
      // kLinkKeys and kLinkCells run in parallel, so both have to keep the same order.
      for (std::size_t l = 0; l < 4; ++l) {
        QJsonValue link;
        std::uint8_t n = 0;
        if (!member(links, p, kLinkKeys[l], link, false)) continue;
        if (!optionalByte(link, at(p, kLinkKeys[l]), n)) return false;
        // The path is kept with the value so that the check after the store can name the field.
        decimals[kLinkCells[l]] = {at(p, kLinkKeys[l]), n};
      }
    }
    const std::pair<const char*, int> times[] = {{"schedule_time", cell::kScheduleTime}, {"delay_time", cell::kDelayTime}};
    for (const auto& [key, k] : times) {
      std::uint8_t n = 0;
      if (!member(o, path, key, v, false)) continue;
      if (!optionalByte(v, at(path, key), n)) return false;
      decimals[k] = {at(path, key), n};
    }
    // These cells hold decimal text: 12 becomes "12", and an empty value (null or 255) becomes an
    // empty cell.
    for (const auto& [k, given] : decimals)
      in.cells[static_cast<std::size_t>(k)] = given.second == kEmptyByte ? std::string() : std::to_string(given.second);

    // The lists and the option boxes.
    if (member(o, path, "send_mode", v, false)) {
      std::uint8_t mode = 0;
      if (!optionalByte(v, at(path, "send_mode"), mode)) return false;
      // The document gives the mode's value, while the control wants its position in the list, so
      // it is looked up; null selects nothing.
      in.sendModeItem = mode == kEmptyByte ? -1 : editing::sendModeItemOfValue(mode);
      if (mode != kEmptyByte && in.sendModeItem < 0)
        return fail(at(path, "send_mode"), shown(v) + " is not a send mode of the list (0..21, 26, 31 ... 201)");
    }
    if (member(o, path, "relay", v, false)) {
      std::uint8_t relay = 0;
      if (!optionalByte(v, at(path, "relay"), relay)) return false;
      // For the relay the value and the list position are the same number, so a range test is
      // enough.
      if (relay != kEmptyByte && relay >= editing::kRelayItems)
        return fail(at(path, "relay"), shown(v) + " is not a relay choice of the list (0..8, or null)");
      in.relayItem = relay == kEmptyByte ? -1 : relay;
    }
    // Stays 0 when the entry gives no option, so a read_value also needs "option" in the same
    // entry.
    long long option = 0;
    if (member(o, path, "option", v, false)) {
      // The upper limit also keeps the index into kBoxOfOption in range, so that array needs one
      // element more than there are boxes.
      if (!integer(v, at(path, "option"), 0, editing::kCheckBoxCount, option)) return false;
      // The box that gives each CheckOption value: 1 the second, 2 the third, 3 the first ("RX / UP").
      constexpr int kBoxOfOption[] = {-1, 1, 2, 0, 3, 4};
      // Clears the boxes the prepared record showed, so at most one is set: option 3 sets box 0,
      // option 4 sets box 3, and 0 leaves them clear without using the -1.
      in.checks = {};
      if (option > 0) in.checks[static_cast<std::size_t>(kBoxOfOption[option])] = true;
    }
    if (member(o, path, "read_value", v, false)) {
      std::uint8_t readValue = 0;
      if (!optionalByte(v, at(path, "read_value"), readValue)) return false;
      if (option != 4 && option != 5)
        return fail(at(path, "read_value"), "is kept only with option 4 or 5 (the store writes FF otherwise)");
      in.readValueItem = readValue;
    }
    // Lists that are given replace the defaults and the others stay: {"baud": 19200} sets position
    // 7 and leaves parity, data bits and stop bits alone.
    if (member(o, path, "serial_format", v, false)) {
      QJsonObject format;
      if (!object(v, at(path, "serial_format"), format) ||
          !serialChoices(format, at(path, "serial_format"), in.baudIndex, in.parityIndex, in.dataBitsIndex,
                         in.stopBitsIndex, false))
        return false;
    }
    std::string cp950Name;
    // Remembered apart from the text, because an empty name that was given has to be written too.
    const bool named = member(o, path, "name", v, false);
    if (named && !name(v, at(path, "name"), cp950Name)) return false;
    std::vector<std::uint8_t> cellBytes;
    const bool exactCells = member(o, path, "cells", v, false);
    if (exactCells && !bytesOf(v, at(path, "cells"), rec::kCellCount, true, cellBytes)) return false;
    if (member(o, path, "other_bytes", v, false) && !otherBytes(v, at(path, "other_bytes"), index, true)) return false;

    // The store, as "儲存" runs it; then the exact cells and the name as renaming writes it.
    const editing::StoreResult stored = editing::storeRecord(table, static_cast<int>(index), 0, in);
    // A refusal ends the whole build; the message gives the label of the cell where the store
    // stopped.
    if (stored.outcome != editing::StoreOutcome::Stored)
      return fail(path, "the editor's store refuses it at " + editing::cellLabel(stored.cell));
    RecordSpan r = table.record(index);
    // Replaces the cell bytes that the store has just written, which is why tx, rx1, rx2, the
    // links and the times can disagree afterwards.
    if (exactCells) std::copy(cellBytes.begin(), cellBytes.end(), r.begin() + rec::kCellBytes);
    if (named) setRecordName(r, cp950Name);

    // The readable fields must show what the record holds: with "cells" given they are checked.
    const CellFields c = cellFieldsOf(r);
    const std::pair<const char*, const std::optional<std::vector<std::uint8_t>>*> given[] = {
        {"tx", &c.tx}, {"rx1", &c.rx1}, {"rx2", &c.rx2}};
    for (const auto& [key, bytes] : given) {
      const auto it = strings.find(key);
      // A string is compared when the document gave it. When the record's cells yield no string at
      // all, that counts as a disagreement, even with an empty string.
      if (it != strings.end() && (!*bytes || **bytes != it->second))
        return fail(at(path, key), "does not agree with \"cells\" (they give " +
                                       (*bytes ? "\"" + cells::hexBytes(**bytes) + "\"" : std::string("no such string")) + ")");
    }
    for (const auto& [k, g] : decimals) {
      const std::uint8_t held = r[cell::byteOffset(k)];
      // Compared as bytes, so null matches a held FF. The test runs without "cells" too and then
      // shows whether the store kept the value.
      if (held != g.second)
        return fail(g.first, "does not agree with \"cells\" (cell " + std::to_string(k) + " holds " +
                                 (held == kEmptyByte ? std::string("null") : std::to_string(held)) + ")");
    }
    // Made from the finished record, so a text given without its value is held against the default
    // that was stored.
    return shownText(o, path, "send_mode_text", sendModeText(r[rec::kSendMode])) &&
           shownText(o, path, "relay_text", relayText(r[rec::kRelayMode]));
  }

  // A text that only shows a value: when given it must be the one the value shows.
  bool shownText(const QJsonObject& o, const std::string& path, const char* key, const std::string& expected) {
    QJsonValue v;
    // An absent text passes, as does one that equals the expected text.
    if (!member(o, path, key, v, false) || v == QJsonValue(QString::fromStdString(expected))) return true;
    return fail(at(path, key), shown(v) + " is only shown and does not agree with the value (it shows \"" + expected +
                                   "\"); change the value or leave the text out");
  }

  // Changes the device settings the constructor filled in; fields that are not given keep those
  // values, and without the object nothing is touched.
  bool deviceSettings(const QJsonObject& root) {
    const std::string path = "device_settings";
    QJsonValue v;
    QJsonObject o;
    if (!member(root, "", "device_settings", v, false)) return true;
    if (!object(v, path, o) || !known(o, path, {"in_use", "device_block", "identity", "key_areas", "led_units", "id",
                                               "lock", "led_function", "led_display", "joint_setting", "model_name",
                                               "other_bytes"}))
      return false;
    RecordSpan d = table.deviceSettings();
    std::vector<std::uint8_t> bytes;
    if (member(o, path, "in_use", v, false)) {
      if (!v.isBool()) return fail(at(path, "in_use"), "must be true or false, not " + typeName(v));
      // False writes 0, not the FF of an empty value.
      d[rec::kInUse] = v.toBool() ? kInUseMark : 0;
    }
    if (member(o, path, "device_block", v, false)) {
      if (!bytesOf(v, at(path, "device_block"), dev::kDeviceBlockSize, true, bytes)) return false;
      std::copy(bytes.begin(), bytes.end(), d.begin() + dev::kDeviceBlock);
    }
    if (member(o, path, "key_areas", v, false)) {
      const std::string p = at(path, "key_areas");
      if (!v.isArray() || v.toArray().size() != static_cast<qsizetype>(dev::kKeyAreaGroups))
        return fail(p, "must be an array of 12 keys of 4 hex bytes each");
      // Key k starts k * kKeyAreaGroupSize bytes into the area: with 4 bytes for each key, key 2
      // starts 8 bytes in.
      for (std::size_t k = 0; k < dev::kKeyAreaGroups; ++k) {
        if (!bytesOf(v.toArray()[static_cast<qsizetype>(k)], p + "[" + std::to_string(k) + "]", dev::kKeyAreaGroupSize,
                     true, bytes))
          return false;
        std::copy(bytes.begin(), bytes.end(), d.begin() + static_cast<std::ptrdiff_t>(dev::kKeyAreas + k * dev::kKeyAreaGroupSize));
      }
    }
    if (member(o, path, "led_units", v, false)) {
      const std::string p = at(path, "led_units");
      if (!v.isArray() || v.toArray().size() != static_cast<qsizetype>(dev::kLedUnitCount))
        return fail(p, "must be an array of 4 units");
      for (std::size_t u = 0; u < dev::kLedUnitCount; ++u)
        if (!ledUnit(v.toArray()[static_cast<qsizetype>(u)], p + "[" + std::to_string(u) + "]", d, dev::ledUnitOffset(u)))
          return false;
    }
    // Read with optionalByte, so null is accepted; the choices below go through byteValue, which
    // refuses it.
    if (member(o, path, "id", v, false) && !optionalByte(v, at(path, "id"), d[dev::kIdSetting])) return false;
    const std::pair<const char*, std::size_t> choices[] = {{"lock", dev::kLockSetting},
                                                           {"led_function", dev::kLedFunction},
                                                           {"led_display", dev::kLedDisplay},
                                                           {"joint_setting", dev::kJointSetting}};
    for (const auto& [key, offset] : choices)
      if (member(o, path, key, v, false) && !byteValue(v, at(path, key), false, d[offset])) return false;
    if (member(o, path, "model_name", v, false)) {
      std::string cp950;
      if (!name(v, at(path, "model_name"), cp950)) return false;
      setRecordName(d, cp950);
    }
    // Has to come after device_block: the identity is read back from the record, so it must see
    // the new block when both are given.
    if (member(o, path, "identity", v, false)) {
      const std::string held = escapedBytes(
          std::string_view(reinterpret_cast<const char*>(d.data() + dev::kDeviceIdentity), dev::kIdentityLength));
      if (v != QJsonValue(QString::fromStdString(held)))
        return fail(at(path, "identity"), shown(v) + " is only shown and does not agree with \"device_block\" (it holds \"" +
                                              held + "\"); change the block or leave the identity out");
    }
    // Queued under the index of the device settings, and with entry false, so byte 0 may be given
    // here.
    if (member(o, path, "other_bytes", v, false) && !otherBytes(v, at(path, "other_bytes"), kDeviceSettingsIndex, false))
      return false;
    return true;
  }

  // at0 is where this unit starts in the device settings; the offsets of model, id and loop bytes
  // are added to it. Members that are not given leave their bytes alone.
  bool ledUnit(const QJsonValue& value, const std::string& p, RecordSpan d, std::size_t at0) {
    QJsonObject unit;
    QJsonValue v;
    if (!object(value, p, unit) || !known(unit, p, {"model", "id", "loop_bits"})) return false;
    if (member(unit, p, "model", v, false)) {
      if (v.isNull()) {
        d[at0 + dev::kLedModel] = kEmptyByte;
      } else {
        // The position of the name in kLedModels picks the code in kLedModelCodes, so the two
        // lists must keep the same order. A value that is not a string is looked up as an empty
        // text and refused by the type test.
        const auto it = std::find(advanced::kLedModels.begin(), advanced::kLedModels.end(), v.toString().toStdString());
        if (!v.isString() || it == advanced::kLedModels.end())
          return fail(at(p, "model"), shown(v) + " is not an LED model (\"QL-A410T\", \"QL-B620T\", \"QL-C730T\", "
                                                 "\"QL-E840T\", \"NV-7142\", \"MV-3307\") or null");
        d[at0 + dev::kLedModel] = advanced::kLedModelCodes[static_cast<std::size_t>(it - advanced::kLedModels.begin())];
      }
    }
    if (member(unit, p, "id", v, false) && !optionalByte(v, at(p, "id"), d[at0 + dev::kLedId])) return false;
    if (member(unit, p, "loop_bits", v, false)) {
      if (!v.isArray()) return fail(at(p, "loop_bits"), "must be an array of bit numbers 0..15, not " + typeName(v));
      // Gathers the bits into 16: [0, 9] gives 1 + 512, hex 0201, so the high byte is 02 and the
      // low byte 01. An empty array writes 0, while a missing key keeps the old mask.
      unsigned mask = 0;
      const QJsonArray bits = v.toArray();
      for (qsizetype i = 0; i < bits.size(); ++i) {
        long long bit = 0;
        const std::string bp = at(p, "loop_bits") + "[" + std::to_string(i) + "]";
        if (!integer(bits[i], bp, 0, 15, bit)) return false;
        // Setting a bit twice would change nothing, so a repeat is reported as a likely slip.
        if (mask & (1u << bit)) return fail(bp, "bit " + std::to_string(bit) + " is given twice");
        mask |= 1u << bit;
      }
      d[at0 + dev::kLedLoopHigh] = static_cast<std::uint8_t>(mask >> 8);
      d[at0 + dev::kLedLoopLow] = static_cast<std::uint8_t>(mask & 0xFF);
    }
    return true;
  }

  bool unusedRecord(const QJsonValue& value, const std::string& path) {
    QJsonObject o;
    QJsonValue v;
    std::size_t index = 0;
    std::vector<std::uint8_t> bytes;
    if (!object(value, path, o) || !known(o, path, {"number", "bytes"}) || !recordNumber(o, path, index) ||
        !member(o, path, "bytes", v) || !bytesOf(v, at(path, "bytes"), kRecordSize, true, bytes))
      return false;
    // Tested before the copy, so a refused record does not reach the table.
    if (bytes[rec::kInUse] == kInUseMark)
      return fail(at(path, "bytes"), "byte 0 is 01, which marks an entry in use: list it under \"entries\"");
    std::copy(bytes.begin(), bytes.end(), table.record(index).begin());
    return true;
  }

  // The counterpart of records for this form: the readers it calls find the table and the map of
  // seen records in the object, so they take just the value and its path.
  bool list(const QJsonObject& root, const char* key, bool (ReadableBuilder::*one)(const QJsonValue&, const std::string&)) {
    QJsonValue v;
    if (!member(root, "", key, v, false)) return true;
    if (!v.isArray()) return fail(key, "must be an array, not " + typeName(v));
    const QJsonArray items = v.toArray();
    for (qsizetype i = 0; i < items.size(); ++i)
      if (!(this->*one)(items[i], std::string(key) + "[" + std::to_string(i) + "]")) return false;
    return true;
  }

  // Checks the top-level keys before it reads a value. "$schema" is accepted and ignored, and
  // buildProject has already dealt with the two format keys.
  std::optional<std::vector<std::uint8_t>> build(const QJsonObject& root) {
    if (!known(root, "", {"$schema", "format", "format_version", "entries", "unused_records", "device_settings",
                          "transfer_settings", "values", "advanced_flag", "model_tag"}))
      return std::nullopt;
    // The file's settings first: every store reads the transfer lists and the value fields.
    if (!fileFields(root) || !list(root, "entries", &ReadableBuilder::entry) || !deviceSettings(root) ||
        !list(root, "unused_records", &ReadableBuilder::unusedRecord))
      return std::nullopt;
    // Applied in the order they were queued, entries first and the device settings after them.
    // otherBytes has checked the lengths, so the copies stay within their records.
    for (const LaterBytes& change : later)
      std::copy(change.bytes.begin(), change.bytes.end(),
                table.record(change.record).begin() + static_cast<std::ptrdiff_t>(change.offset));
    // Reached when no reader failed, so a half-filled table is not encoded.
    return project::encode(table, block, advancedFlag, tag);
  }
};

// A document without format keys is the first form when it has a mark only that form has: records
// given by "index", or the "advanced_file" field.
bool firstFormWithoutKeys(const QJsonObject& root) {
  // The presence of the key decides, whatever its value is.
  if (root.contains(QStringLiteral("advanced_file"))) return true;
  // toArray and toObject give empty results for a missing key or a wrong type, so a malformed list
  // does not count as a mark and is left for the readable form to report. One item with "index" is
  // enough.
  for (const char* key : {"entries", "unused_records"})
    for (const QJsonValue& item : root.value(QLatin1String(key)).toArray())
      if (item.toObject().contains(QStringLiteral("index"))) return true;
  return false;
}

}  // namespace

// Gives the bytes of the file, or nothing with the reason in error. An explicit format_version
// settles the form; without one the content decides, through firstFormWithoutKeys.
std::optional<std::vector<std::uint8_t>> buildProject(std::string_view json, std::string& error) {
  auto root = parseDocument(json, error);
  if (!root) return std::nullopt;
  const QJsonValue format = root->value(QStringLiteral("format"));
  // A document may leave the format out, but a different name is refused before the version is
  // looked at.
  if (!format.isUndefined() && format != QJsonValue(QLatin1String(kFormatName))) {
    error = "format: " + shown(format) + " is not \"" + kFormatName + "\"";
    return std::nullopt;
  }
  const QJsonValue version = root->value(QStringLiteral("format_version"));
  bool first = false;
  if (version.isUndefined()) {
    first = firstFormWithoutKeys(*root);
  } else if (version == QJsonValue(1)) {
    first = true;
    // Both format keys are taken out because agree refuses a key that the rendering of the first
    // form does not have.
    root->remove(QStringLiteral("format"));
    root->remove(QStringLiteral("format_version"));
  } else if (version != QJsonValue(kFormatVersion)) {
    error = "format_version: " + shown(version) + " is not a version this program reads (1 or 2)";
    return std::nullopt;
  }
  if (first) return buildVersion1(*root, error);
  ReadableBuilder b;
  auto bytes = b.build(*root);
  // The reader that failed has left its message in the builder, and that is passed on unchanged.
  if (!bytes) error = b.error;
  return bytes;
}

}  // namespace kpx::cli
