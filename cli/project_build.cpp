// Builds a project file from its JSON form. The readable form (versions 2 and 3) takes its keys,
// offsets and lists from the entry table (document/entry_fields.h): each entry is stored from its
// readable fields as the editor's store does, and "cells" gives the cells no readable field gives.
// The first form (version 1) is read and checked as it always was.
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
#include <limits>
#include <map>
#include <set>

#include "document/cp950.h"
#include "document/identity.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "document/cell_rules.h"
#include "document/entry_fields.h"
#include "document/entry_texts.h"
#include "document/layouts.h"
#include "document/record_editing.h"
#include "project_json.h"

namespace kpx::cli {
namespace {

// Gives the JSON type with its article, so that it reads on after "must be ..., not " in a
// message. The default branch also serves an undefined value, which Qt returns for a key or an
// array position that does not exist.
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

// Turns a value into text for an error message. Strings come back in quotes, arrays and objects
// only as the name of their type, so a large wrong value does not flood the message.
std::string shown(const QJsonValue& v) {
  if (v.isString()) {
    std::string quoted = "\"";  // appended, not "literal" + string, which GCC 12 warns about
    quoted += v.toString().toStdString();
    quoted += '"';
    return quoted;
  }
  if (v.isDouble()) {
    const double d = v.toDouble();
    // Whole numbers print without decimals: 256 gives "256", while 1.5 goes to the next line and
    // gives "1.500000". The limit of 1e15 is tested before the cast, because converting a double
    // that long long cannot hold is undefined.
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    return std::to_string(d);
  }
  if (v.isBool()) return v.toBool() ? "true" : "false";
  if (v.isNull()) return "null";
  return typeName(v);
}

// The checks both forms share, and the readers of the first form. A reader returns false once
// something is wrong and leaves the message in `error`, so callers chain them with && and || and
// stop at the first failure. ReadableBuilder derives from it and uses the same helpers with
// readers of its own.
class Builder {
 public:
  // Empty as long as nothing has failed. buildVersion1 relies on this after `agree`, whose return
  // value it does not look at.
  std::string error;
  // `member` adds the path of each key it finds, objects and arrays included. `agree` therefore
  // asks whether a value is a container before it lets a path found here pass.
  std::set<std::string> consumed;  // paths of the fields that were read as bytes

  // Keeps the first message and drops later ones, so the innermost and most exact path survives
  // while the callers unwind. The result is false in either case, which lets a check end in
  // "return fail(...)".
  bool fail(const std::string& path, const std::string& what) {
    if (error.empty()) error = path + ": " + what;
    return false;
  }

  // The member `key` of `object`; fails when it is required and missing.
  bool member(const QJsonObject& object, const std::string& path, const char* key, QJsonValue& out,
              bool required = true) {
    // Keys of the document itself have an empty parent path and are named "entries", not
    // ".entries". The same spelling is used by `agree` when it looks a path up in `consumed`.
    const std::string child = path.empty() ? std::string(key) : path + "." + key;
    const auto it = object.constFind(QString::fromUtf8(key));
    // A missing optional key returns false without a message. Callers that pass required = false
    // must take that as "not given", not as a failure. A key whose value is null counts as present
    // and returns true.
    if (it == object.constEnd()) return required ? fail(child, "missing") : false;
    // `out` changes only when the key exists. Callers that reuse one QJsonValue for several keys
    // must therefore test the result before they read it, or they would see the previous key's
    // value.
    out = *it;
    consumed.insert(child);
    return true;
  }

  // Converts a value that must be an object; `out` keeps its old content when it is not one.
  bool object(const QJsonValue& v, const std::string& path, QJsonObject& out) {
    if (!v.isObject()) return fail(path, "must be an object, not " + typeName(v));
    out = v.toObject();
    return true;
  }

  // Accepts a JSON number that is whole and within lo..hi, both ends included. With 0..255, the
  // input 3.5 is refused as not whole and 256 as out of range, while 255 passes.
  bool integer(const QJsonValue& v, const std::string& path, long long lo, long long hi, long long& out) {
    if (!v.isDouble()) return fail(path, "must be a number, not " + typeName(v));
    const double d = v.toDouble();
    if (d != std::floor(d)) return fail(path, shown(v) + " is not a whole number");
    // The range is compared as doubles before the cast below, since a JSON number may be far
    // larger than long long holds.
    if (d < static_cast<double>(lo) || d > static_cast<double>(hi))
      return fail(path, shown(v) + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    out = static_cast<long long>(d);
    return true;
  }

  // A one-byte value 0..255; null stands for FF (empty) where `nullable`.
  bool byteValue(const QJsonValue& v, const std::string& path, bool nullable, std::uint8_t& out) {
    // Where null is allowed, the number 255 is refused further down (the limit is 254): it would
    // give the same byte as null, and so each byte has one spelling in this form. `optionalByte`
    // of the readable form differs and takes both.
    if (nullable && v.isNull()) {
      out = kEmptyByte;
      return true;
    }
    long long n = 0;
    // Tested here although `integer` would refuse the value too, so that the message can mention
    // null as a choice.
    if (!v.isDouble() && nullable) return fail(path, "must be a number 0..254 or null, not " + typeName(v));
    if (!integer(v, path, 0, nullable ? 254 : 255, n)) return false;
    out = static_cast<std::uint8_t>(n);
    return true;
  }

  // The limits of a 32-bit integer are exact as doubles, so the comparison in `integer` lets both
  // end values through and the cast below cannot lose anything.
  bool int32(const QJsonValue& v, const std::string& path, std::int32_t& out) {
    long long n = 0;
    if (!integer(v, path, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), n))
      return false;
    out = static_cast<std::int32_t>(n);
    return true;
  }

  // Reads a string of hex bytes that must hold exactly `count` of them. `out` is replaced at the
  // very end, so a failure leaves it as it was.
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
    // Byte i of the text goes to offsets[i]; the order of the offsets decides the mapping and they
    // need not be adjacent. All bytes are read and counted before the first one is written, so a
    // wrong text leaves the record alone.
    QJsonValue v;
    std::vector<std::uint8_t> bytes;
    if (!member(o, path, key, v) || !hex(v, path + "." + key, offsets.size(), bytes)) return false;
    for (std::size_t i = 0; i < offsets.size(); ++i) r[offsets[i]] = bytes[i];
    return true;
  }

  // Like `hexInto`, for `count` adjacent bytes from `first` on. The caller must pass a range that
  // lies within the record, because the copy itself does not look at the record's size.
  bool hexRange(const QJsonObject& o, const std::string& path, const char* key, RecordSpan r, std::size_t first,
                std::size_t count) {
    QJsonValue v;
    std::vector<std::uint8_t> bytes;
    if (!member(o, path, key, v) || !hex(v, path + "." + key, count, bytes)) return false;
    std::copy(bytes.begin(), bytes.end(), r.begin() + static_cast<std::ptrdiff_t>(first));
    return true;
  }

  // Reads one number straight into a byte of a record: callers pass a reference to the record's
  // own byte, which keeps its former value when the check fails.
  bool byteField(const QJsonObject& o, const std::string& path, const char* key, bool nullable, std::uint8_t& out) {
    QJsonValue v;
    return member(o, path, key, v) && byteValue(v, path + "." + key, nullable, out);
  }

  // The name as text, or its 100 bytes where `<key>_bytes` is given (the text must then agree).
  bool name(const QJsonObject& o, const std::string& path, const char* key, RecordSpan r) {
    const std::string bytesKey = std::string(key) + "_bytes";
    // When the bytes are given, the text beside them is not looked up here and so does not enter
    // `consumed`. That is what makes `agree` compare it later with the name the bytes give.
    if (o.contains(QString::fromStdString(bytesKey)))
      return hexRange(o, path, bytesKey.c_str(), r, rec::kRecordName, rec::kRecordNameSize);
    QJsonValue v;
    if (!member(o, path, key, v)) return false;
    const std::string p = path + "." + key;
    if (!v.isString()) return fail(p, "must be a string, not " + typeName(v));
    const std::string utf8 = v.toString().toStdString();
    const auto cp950 = text::toCp950(utf8);
    if (!cp950) return fail(p, shown(v) + " has a character that code page 950 (Big5) cannot hold");
    // The name's field is padded with zeros, so a zero inside the name could not be told from its
    // end.
    if (cp950->find('\0') != std::string::npos) return fail(p, "must not hold a zero character");
    // The limit applies to the bytes after conversion, not to the characters: a Chinese character
    // takes two bytes in code page 950, so ten of them count as 20.
    if (cp950->size() > rec::kRecordNameMaxLength)
      return fail(p, "is " + std::to_string(cp950->size()) + " bytes in code page 950, at most " +
                         std::to_string(rec::kRecordNameMaxLength) + " fit");
    // Clears the whole field before the copy, so that the bytes behind a short name are zeros. In
    // an entry they would otherwise keep the FF that `entry` filled the record with, and in any
    // record a longer earlier name could show through.
    std::fill_n(r.begin() + rec::kRecordName, rec::kRecordNameSize, std::uint8_t{0});
    std::copy(cp950->begin(), cp950->end(), r.begin() + rec::kRecordName);
    return true;
  }

  // The index of a record given in `entries` or `unused_records`, each at most once.
  bool recordIndex(const QJsonObject& o, const std::string& path, std::map<std::size_t, std::string>& seen,
                   std::size_t& index) {
    // `seen` maps a record index to the path that gave it first. The same map is passed for
    // "entries" and "unused_records", so an index used in both lists is refused just like one used
    // twice in a single list.
    QJsonValue v;
    long long n = 0;
    if (!member(o, path, "index", v) || !integer(v, path + ".index", 0, kEntryCount - 1, n)) return false;
    index = static_cast<std::size_t>(n);
    if (const auto it = seen.find(index); it != seen.end())
      return fail(path + ".index", "record " + std::to_string(index) + " is given twice (also at " + it->second + ")");
    seen[index] = path;
    return true;
  }

  // Builds a record of the first form from its bytes. It is filled with FF first, then the marks
  // and the given fields are written over that, so a byte that no field covers stays FF. The fill
  // must come before everything else here, or it would wipe what was read.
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
    // Only "value" is read from this object. Further keys in it are texts for the reader, which
    // `agree` compares with the rendering after the build; the relay below works the same way.
    if (!member(o, path, "send_mode", v) || !object(v, path + ".send_mode", sub) ||
        !byteField(sub, path + ".send_mode", "value", false, r[rec::kSendMode]))
      return false;
    if (!member(o, path, "serial_format", v)) return false;
    // A null leaves the format byte at the FF of the fill above. An object must give it as hex
    // under "byte".
    if (!v.isNull() && (!object(v, path + ".serial_format", sub) ||
                        !hexInto(sub, path + ".serial_format", "byte", r, std::array{rec::kSerialFormat})))
      return false;
    if (!member(o, path, "relay", v) || !object(v, path + ".relay", sub) ||
        !byteField(sub, path + ".relay", "value", false, r[rec::kRelayMode]))
      return false;
    if (!byteField(o, path, "option", false, r[rec::kCheckOption]) ||
        !byteField(o, path, "read_value", true, r[rec::kReadValue]))
      return false;
    // Optional for an entry, while the device settings below demand their "other_bytes". Without
    // it those offsets keep the FF of the fill, except where a field above has written.
    if (o.contains(QStringLiteral("other_bytes"))) return hexInto(o, path, "other_bytes", r, kEntryOtherBytes);
    return true;
  }

  bool unusedRecord(const QJsonValue& value, const std::string& path, KeyTable& table,
                    std::map<std::size_t, std::string>& seen) {
    QJsonObject o;
    std::size_t index = 0;
    if (!object(value, path, o) || !recordIndex(o, path, seen, index)) return false;
    // Copies the raw record into the table before looking at the mark in byte 0. A record marked
    // as in use is refused just after; the table then holds it, but the failed build returns no
    // bytes.
    if (!hexRange(o, path, "bytes", table.record(index), 0, kRecordSize)) return false;
    if (table.inUse(index))
      return fail(path + ".bytes", "byte 0 is 01, which marks an entry in use: list it under \"entries\"");
    return true;
  }

  // Runs the reader `one` over an optional array of the document. The pointer to member lets
  // entries and unused records share the loop, and the path it forms, such as "entries[3]",
  // appears in the messages.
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

  // Reads the device settings of the first form straight into the table's record. In contrast to
  // the readable form, each key read here is required, so nothing is taken from a new project.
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
    // The size is settled before the loop, so each position read below exists.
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
      // toString gives an empty text for a value that is not a string, hence the type is tested as
      // well. The four digits are then split in two for the hex reader: "0102" becomes "01 02", of
      // which 01 is stored as the high byte and 02 as the low one.
      if (!mask.isString() || text.size() != 4)
        return fail(p + ".loop_mask", "must be four hex digits such as \"0001\", not " + shown(mask));
      if (!hex(QJsonValue(text.left(2) + QLatin1Char(' ') + text.mid(2)), p + ".loop_mask", 2, maskBytes))
        return false;
      d[at + dev::kLedLoopHigh] = maskBytes[0];
      d[at + dev::kLedLoopLow] = maskBytes[1];
    }
    // The chain stops at the first field that fails, so the order here decides which of several
    // errors the user sees.
    return byteField(o, path, "id", true, d[dev::kIdSetting]) &&
           byteField(o, path, "lock", false, d[dev::kLockSetting]) &&
           byteField(o, path, "led_function", false, d[dev::kLedFunction]) &&
           byteField(o, path, "led_display", false, d[dev::kLedDisplay]) &&
           byteField(o, path, "joint_setting", false, d[dev::kJointSetting]) && name(o, path, "model_name", d) &&
           hexInto(o, path, "other_bytes", d, kDeviceOtherBytes);
  }

  // Reads the values that lie outside the records. The table below pairs a JSON object and key
  // with the member of `block` it fills; a new setting needs one more row and no further code.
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
      // The parent object is looked up again for each row. That is a little extra work, but it
      // keeps the rows independent of their order.
      if (!member(root, "", f.object, v) || !object(v, f.object, o) || !member(o, f.object, f.key, field) ||
          !int32(field, std::string(f.object) + "." + f.key, *f.field))
        return false;
    }
    // When the key is absent the caller's value stays, which is 0 in buildVersion1. A value that
    // is present but wrong still fails.
    if (member(root, "", "advanced_flag", v, false) && !int32(v, "advanced_flag", advancedFlag)) return false;
    if (!member(root, "", "model_tag", v)) return false;
    if (!v.isString()) return fail("model_tag", "must be a string, not " + typeName(v));
    std::string reason;
    const auto bytes = unescapeBytes(v.toString().toStdString(), reason);
    if (!bytes) return fail("model_tag", reason);
    // The length must be settled before the copy, since `tag` is an array of fixed size and the
    // copy writes as many bytes as the text gave.
    if (bytes->size() != tag.size()) return fail("model_tag", "must be 4 characters, not " + shown(v));
    std::copy(bytes->begin(), bytes->end(), tag.begin());
    if (tag != buildModelTag())
      return fail("model_tag", shown(v) + " is not this model's tag \"7B52\"; the editor would refuse the file");
    return true;
  }

  // Every field of `input` that was not read as bytes must be one `dump` prints, with the same value.
  bool agree(const QJsonValue& input, const QJsonValue& rendered, const std::string& path) {
    // A scalar that was read into the bytes is the source of what was built, so comparing it again
    // would add nothing. Objects and arrays are entered even when their path is in `consumed`,
    // because they may also hold keys that nobody has read.
    if (consumed.count(path) && !input.isObject() && !input.isArray()) return true;
    if (input.isObject() && rendered.isObject()) {
      const QJsonObject in = input.toObject(), out = rendered.toObject();
      // Walks the keys of the input, not those of the rendering. A shown field the input leaves
      // out is therefore no error, while a key that is neither rendered nor read is reported as
      // unknown.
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
      // `recordIndex` accepts records in any order, so these two lists are paired by their "index"
      // and not by position. Other arrays are compared item by item.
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
    // Reached when a field that is merely shown was edited by hand while the bytes behind it were
    // not. The message gives both values, so the user can see which of the two to change.
    return fail(path, shown(input) + " does not agree with the bytes it shows (they give " + shown(rendered) +
                          "); this field is only shown, change the field that holds the bytes");
  }
};

}  // namespace

namespace {

// The JSON path of the first key that one object of the (valid) document gives twice; the parser
// would keep only one of them. One pass over the text with a stack as deep as the document.
std::optional<std::string> duplicateKey(std::string_view json) {
  // One open object or array. `keys` and `key` serve objects, `index` serves arrays; `expectKey`
  // tells a key from a string value, since both start with a quotation mark.
  struct Frame {
    bool object;
    std::set<QString> keys;
    QString key;         // the object's member being read
    long long index = 0;  // the array's item being read
    bool expectKey = true;
  };
  std::vector<Frame> stack;
  // Joins the keys and positions of the outer `depth` levels and adds `last`. For a second "name"
  // in the third entry the stack holds the document (key "entries"), the array (index 2) and the
  // entry. With depth 2 this gives "entries", then "[2]", then ".name".
  const auto pathOf = [&](std::size_t depth, const QString& last) {
    std::string out;
    for (std::size_t i = 0; i < depth; ++i) {
      const Frame& f = stack[i];
      if (f.object) {
        if (!out.empty()) out += '.';
        out += f.key.toStdString();
      } else {
        out += '[';
        out += std::to_string(f.index);
        out += ']';
      }
    }
    if (!out.empty()) out += '.';
    return out + last.toStdString();
  };
  // The scan checks no syntax of its own: parseDocument calls it after Qt has accepted the text.
  // Numbers, colons, blanks and the words true, false and null match no branch and are passed
  // over.
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '{' || c == '[') {
      stack.push_back({c == '{', {}, {}, 0, true});
    } else if (c == '}' || c == ']') {
      // Back in the enclosing level, whose `expectKey` is still false because its member's value
      // has just ended. The next comma sets it again.
      if (!stack.empty()) stack.pop_back();
    } else if (c == ',') {
      // In an object a comma announces the next key, in an array the next item. Commas inside
      // strings do not get here, because the string branch consumes a string up to its closing
      // quotation mark.
      if (!stack.empty()) {
        if (stack.back().object)
          stack.back().expectKey = true;
        else
          ++stack.back().index;
      }
    } else if (c == '"') {
      // A string; its escapes are decoded so that "a" and "\u0061" are one key.
      QString text;
      // `run` is where the stretch not yet copied begins. Plain text between two escapes is
      // decoded in one piece, so a character of several UTF-8 bytes is not cut apart.
      std::size_t run = i + 1;
      for (++i; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] != '\\') continue;
        text += QString::fromUtf8(json.data() + run, static_cast<qsizetype>(i - run));
        if (i + 1 >= json.size()) break;
        const char e = json[++i];
        if (e == 'u' && i + 4 < json.size()) {
          text += QChar(static_cast<char16_t>(std::stoi(std::string(json.substr(i + 1, 4)), nullptr, 16)));
          i += 4;
        } else {
          // The quotation mark, the backslash and the slash stand for themselves and fall through
          // to the last choice.
          text += QLatin1Char(e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : e == 'f' ? '\f' : e);
        }
        run = i + 1;
      }
      text += QString::fromUtf8(json.data() + run, static_cast<qsizetype>(std::min(i, json.size()) - run));
      // A string in the place of a value is skipped: in {"a": "a"} the second one is met with
      // `expectKey` false and is not taken for a repeated key.
      if (!stack.empty() && stack.back().object && stack.back().expectKey) {
        Frame& f = stack.back();
        // insert reports false in `second` when the key was there already. The top frame is left
        // out of the path, because its `key` still names the member before this one; `text` takes
        // its place.
        if (!f.keys.insert(text).second) return pathOf(stack.size() - 1, text);
        f.key = text;
        f.expectKey = false;
      }
    }
  }
  return std::nullopt;
}

// Checks in three steps: the syntax, then that the document is an object, then repeated keys. The
// last step needs valid JSON, so the order matters. On failure `error` holds the complete message
// and nothing is returned.
std::optional<QJsonObject> parseDocument(std::string_view json, std::string& error) {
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
  // This has to search the text itself, since the parsed object holds a single value for each key
  // and no longer shows that there were two.
  if (auto duplicate = duplicateKey(json)) {
    error = *duplicate + ": the key is given twice in its object";
    return std::nullopt;
  }
  return document.object();
}

// The first form, read and checked exactly as before the readable form existed.
std::optional<std::vector<std::uint8_t>> buildVersion1(const QJsonObject& root, std::string& error) {
  // `table` starts cleared, so records the document does not list stay that way. `seen` lives here
  // because both record lists must share it.
  Builder b;
  KeyTable table;
  project::clearTable(table);
  project::SettingsBlock block;
  std::int32_t advancedFlag = 0;
  ModelTag tag{};
  std::map<std::size_t, std::string> seen;
  // && stops at the first reader that fails. Only when all four have succeeded are the bytes made
  // and compared, so `agree` works on a complete project.
  const bool ok = b.records(root, "entries", table, seen, &Builder::entry) &&
                  b.records(root, "unused_records", table, seen, &Builder::unusedRecord) &&
                  b.deviceSettings(root, table) && b.fileFields(root, block, advancedFlag, tag);
  std::vector<std::uint8_t> bytes;
  if (ok) {
    bytes = project::encode(table, block, advancedFlag, tag);
    // Render what was built and hold every shown field of the input against it.
    KeyTable check;
    // Decodes the finished bytes into a second table and renders that one. The comparison thus
    // also covers the way through the file format, not just the table in memory.
    const project::Decoded decoded = project::decode(bytes, check);
    const QJsonDocument rendered = QJsonDocument::fromJson(QByteArray::fromStdString(projectJsonVersion1(check, decoded)));
    b.agree(root, rendered.object(), "");
  }
  // `ok` speaks for the readers and `b.error` also for `agree`; either one makes the build return
  // nothing.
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
  // An index into the table; the device settings use kDeviceSettingsIndex here. `otherBytes`
  // limits the length so that offset plus bytes stays within the record, and `build` copies
  // without looking at it again.
  std::size_t record;
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};

// Builds one project from the readable form. The table, `seen` and `later` gather state while the
// readers run, so an object serves one document. Its own `entry`, `name`, `fileFields`,
// `deviceSettings` and `unusedRecord` hide those of Builder, whose versions read the first form.
class ReadableBuilder : public Builder {
 public:
  KeyTable table;
  // What the document leaves out keeps this value. The entries read it as well, since a store
  // takes the serial format and the three values from here.
  project::SettingsBlock block = kStartUpSettings;
  std::int32_t advancedFlag = 0;
  ModelTag tag = buildModelTag();
  // Maps the zero-based record index to the path that gave it, for entries and unused records
  // together.
  std::map<std::size_t, std::string> seen;
  std::vector<LaterBytes> later;

  ReadableBuilder() {
    // The whole table is cleared first and the device settings are filled in after that. A
    // document without "device_settings" therefore gets those of a new project.
    project::clearTable(table);
    project::fillNewDeviceSettings(table, kDeviceIdentity);
  }

  // Refuses a misspelt key by name instead of ignoring it. `knownKeys` does the same for key lists
  // that are put together at run time from the entry table.
  bool known(const QJsonObject& o, const std::string& path, std::initializer_list<const char*> keys) {
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
      const std::string key = it.key().toStdString();
      if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
        return fail(path.empty() ? key : path + "." + key, "unknown key");
    }
    return true;
  }

  static std::string at(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }

  // Hex bytes as one string or as an array of strings (rows); `count` bytes, or at most `most`.
  bool bytesOf(const QJsonValue& v, const std::string& path, std::size_t count, bool exact,
               std::vector<std::uint8_t>& out) {
    // Rows are joined end to end and their lengths are free: ["01 02", "03"] gives the same three
    // bytes as "01 02 03". With `exact` the total must equal `count`, otherwise it may be anything
    // up to it. `out` is emptied first, so callers can reuse one vector.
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
        out.insert(out.end(), bytes->begin(), bytes->end());
        // Ends a very long array early, before it is read to the end; the exact limit of the field
        // is tested after the loop.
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
    // Here 255 and null give the same byte, FF, and both are accepted. That is looser than
    // `byteValue` with `nullable`, which takes 254 at most.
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

  // Converts and checks the name but writes no record. The caller passes the result to
  // setRecordName at a time of its choosing, which for an entry is after the store.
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
      // from_chars stops at the first character that is no digit, so `end` must have reached the
      // end of the key: "12" is offset 12, while "12x" and an empty key are refused.
      const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), offset);
      if (ec != std::errc() || end != key.data() + key.size() || offset >= kRecordSize)
        return fail(p, "the key must be a byte offset 0.." + std::to_string(kRecordSize - 1));
      std::vector<std::uint8_t> bytes;
      // At most the bytes from this offset to the end of the record, so that a run cannot reach
      // into the next record.
      if (!bytesOf(*it, p, kRecordSize - offset, false, bytes)) return false;
      // Looks at a run that starts at byte 0, the one place from which it could change the mark.
      // The device settings pass entry = false and may set that byte freely.
      if (entry && offset == rec::kInUse && !bytes.empty() && bytes[0] != kInUseMark)
        return fail(p, "byte 0 marks the entry in use; list a record not in use under \"unused_records\"");
      // Only queued here. `build` applies the queue in this order, so where two runs overlap the
      // one queued later has the last word.
      later.push_back({record, offset, std::move(bytes)});
    }
    return true;
  }

  // People count entries from 1 and the table from 0: "number" 1 is index 0. The message uses the
  // number as the user wrote it, while `seen` is keyed by the index.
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

  // ---- Lists of the entry table ----

  // The item of `list` that a JSON value gives: its number, or its name for a list of names.
  static const fields::Item* jsonItem(const fields::OptionList& list, const QJsonValue& v) {
    // Returns null for whatever is no item of the list, including null and booleans; `listChoice`
    // handles a null that stands for "empty" before it asks here. Fractions and numbers beyond 1e9
    // are turned away before the cast.
    if (v.isString()) return fields::itemOfJsonName(list, v.toString().toStdString());
    if (!v.isDouble()) return nullptr;
    const double d = v.toDouble();
    if (d != std::floor(d) || std::fabs(d) > 1e9) return nullptr;
    return fields::itemOfJsonNumber(list, static_cast<long long>(d));
  }

  // The JSON values of a list for a message: names quoted, runs of numbers shortened
  // ("0..21, 26, 31 ... 201").
  static std::string listedValues(const fields::OptionList& list) {
    std::string out;
    const auto items = list.items;
    for (std::size_t i = 0; i < items.size();) {
      if (!out.empty()) out += ", ";
      if (items[i].name) {
        out += '"';
        out += items[i].name;
        out += '"';
        ++i;
        continue;
      }
      // The longest run of one step from here.
      std::size_t j = i + 1;
      // The step from this number to the next, or 0 when a named item or the end follows; the run
      // then consists of this number alone. With 5, 6, 7, 20 the step is 1 and the run ends at 7,
      // with j on the 20.
      const int step = j < items.size() && !items[j].name ? items[j].number - items[i].number : 0;
      while (j < items.size() && !items[j].name && items[j].number - items[j - 1].number == step) ++j;
      const std::size_t run = j - i;
      // Short runs are not worth shortening. Thus 5, 6, 7 becomes "5..7", but 10, 20, 30 is
      // written out, because a wider step needs at least four numbers before "..." replaces
      // anything. The last branch writes one number and tries again from the next.
      if (step == 1 && run >= 3) {
        out += std::to_string(items[i].number) + ".." + std::to_string(items[j - 1].number);
        i = j;
      } else if (step > 1 && run >= 4) {
        out += std::to_string(items[i].number) + ", " + std::to_string(items[i + 1].number) + " ... " +
               std::to_string(items[j - 1].number);
        i = j;
      } else {
        out += std::to_string(items[i].number);
        ++i;
      }
    }
    return out;
  }

  // A list's item by its JSON value, as its list position; null is -1 where the field may be empty.
  bool listChoice(const QJsonValue& v, const std::string& path, const fields::Field& field, const char* what,
                  int& position) {
    // Yields the position in the list, not the value that ends up in the record, because the store
    // works with list positions as the window's controls do. The value -1 stands for no selection
    // and comes up only where the field allows it.
    if (v.isNull() && field.emptyAllowed) {
      position = -1;
      return true;
    }
    const fields::Item* item = jsonItem(*field.list, v);
    if (!item)
      return fail(path, shown(v) + " is not " + what + " of the list (" + listedValues(*field.list) +
                            (field.emptyAllowed ? ", or null)" : ")"));
    // The item is an element of the list's own array, so the distance from its beginning is its
    // position.
    position = static_cast<int>(item - field.list->items.data());
    return true;
  }

  // The part of a table key after its object: "rx1" of "links.rx1".
  static std::string_view leaf(std::string_view key) { return key.substr(key.find('.') + 1); }

  // The keys of the table's rows of `scope` that sit in the object `prefix` ("links", ...).
  static std::vector<std::string> keysIn(std::span<const fields::Field> rows, std::string_view prefix) {
    // Compares the character after the prefix with a dot, so that "links" finds "links.rx1" but
    // not a key that merely begins with the same letters. The keys are returned without the
    // prefix, as they stand inside the JSON object.
    std::vector<std::string> keys;
    for (const fields::Field& field : rows)
      if (field.key.size() > prefix.size() && field.key.starts_with(prefix) && field.key[prefix.size()] == '.')
        keys.emplace_back(leaf(field.key));
    return keys;
  }

  bool knownKeys(const QJsonObject& o, const std::string& path, const std::vector<std::string>& keys) {
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
      const std::string key = it.key().toStdString();
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) return fail(at(path, key.c_str()), "unknown key");
    }
    return true;
  }

  // The serial format of an entry or the file's transfer lists, as list positions; `indexKeys`
  // allows "<key>_index" with a raw list position (the transfer settings).
  bool serialChoices(const QJsonObject& o, const std::string& path, std::span<const fields::Field> rows,
                     std::array<std::int32_t*, 4> positions, bool indexKeys) {
    // `rows`, `positions` and kWhat run in parallel: baud, parity, data bits, stop bits. A key
    // that is not given leaves its position as the caller set it, which is how an entry takes over
    // the file's settings one by one.
    std::vector<std::string> keys;
    for (const fields::Field& field : rows) {
      keys.emplace_back(leaf(field.key));
      if (indexKeys) keys.push_back(std::string(leaf(field.key)) + "_index");
    }
    if (!knownKeys(o, path, keys)) return false;
    static const char* const kWhat[] = {"a baud rate", "a parity", "a data-bit count", "a stop-bit count"};
    for (std::size_t n = 0; n < rows.size() && n < positions.size(); ++n) {
      const std::string key(leaf(rows[n].key));
      const std::string indexKey = key + "_index";
      QJsonValue v;
      const bool hasReadable = o.contains(QString::fromStdString(key)), hasIndex = o.contains(QString::fromStdString(indexKey));
      // The readable value and the raw index write the same position, so with both given it would
      // be unclear which one counts.
      if (hasReadable && hasIndex) return fail(at(path, key.c_str()), "give it or \"" + indexKey + "\", not both");
      if (hasIndex) {
        // A raw index may be any 32-bit number, even one the list does not have; it goes into the
        // file as it is. `entry` turns such a position into -1 before it reaches a store.
        if (!member(o, path, indexKey.c_str(), v) || !int32(v, at(path, indexKey.c_str()), *positions[n])) return false;
        continue;
      }
      if (!hasReadable) continue;
      // The key is known to exist at this point, so the call cannot fail and only fetches the
      // value.
      member(o, path, key.c_str(), v);
      int position = -1;
      // Every list here may show no selection: null.
      fields::Field nullable = rows[n];
      // Changes a copy of the row, since the entry table itself is shared and constant.
      nullable.emptyAllowed = true;
      if (!listChoice(v, at(path, key.c_str()), nullable, kWhat[n], position)) return false;
      *positions[n] = position;
    }
    return true;
  }

  // Each part is optional here, in contrast to the first form; what is missing keeps its start-up
  // value. It must run before any entry is read, because `entry` uses `block` for its store.
  bool fileFields(const QJsonObject& root) {
    QJsonValue v;
    QJsonObject o;
    if (member(root, "", "transfer_settings", v, false)) {
      if (!object(v, "transfer_settings", o) ||
          !serialChoices(o, "transfer_settings", fields::transferFields(),
                         {&block.baudIndex, &block.parityIndex, &block.dataBitsIndex, &block.stopBitsIndex}, true))
        return false;
    }
    if (member(root, "", "values", v, false)) {
      const auto keys = keysIn(fields::fileFields(), "values");
      if (!object(v, "values", o) || !knownKeys(o, "values", keys)) return false;
      for (const fields::Field& field : fields::fileFields()) {
        if (!field.key.starts_with("values.")) continue;
        const std::string key(leaf(field.key));
        std::int32_t value = 0;
        // A value that is not given is skipped before `value` is used, so the 0 it starts with is
        // not written to the block.
        if (!member(o, "values", key.c_str(), v, false)) continue;
        if (!int32(v, at("values", key.c_str()), value)) return false;
        fields::setBlockValue(field, block, value);
      }
    }
    if (member(root, "", "advanced_flag", v, false) && !int32(v, "advanced_flag", advancedFlag)) return false;
    if (member(root, "", "model_tag", v, false)) {
      if (!v.isString()) return fail("model_tag", "must be a string, not " + typeName(v));
      std::string reason;
      const auto bytes = unescapeBytes(v.toString().toStdString(), reason);
      if (!bytes) return fail("model_tag", reason);
      // The comparison with both ends also compares the lengths, so a tag that is too short or too
      // long is refused without a test of its own.
      if (!std::equal(bytes->begin(), bytes->end(), tag.begin(), tag.end()))
        return fail("model_tag", shown(v) + " is not this model's tag \"7B52\"; the editor would refuse the file");
    }
    return true;
  }

  // The value fields as the store reads them; a value beyond 0..255 gives the records its low 8 bits.
  static std::string valueText(std::int32_t value) { return std::to_string(static_cast<std::uint32_t>(value) & 0xFF); }

  // "cells": 100 tokens, a byte or "--" (-1) for a cell a readable field gives.
  bool cellTokensOf(const QJsonValue& v, const std::string& path, std::vector<int>& out) {
    out.clear();
    std::string reason;
    // Appends the tokens of one string and returns false after noting an error. The rows of an
    // array go through it one after the other and end up as a single run, as in `bytesOf`.
    const auto add = [&](const QJsonValue& text, const std::string& p) {
      if (!text.isString()) return fail(p, "must be a string of hex bytes, not " + typeName(text));
      const auto tokens = parseCellRun(text.toString().toStdString(), reason);
      if (!tokens) return fail(p, reason);
      out.insert(out.end(), tokens->begin(), tokens->end());
      return out.size() <= kTableSize || fail(path, "too many bytes");
    };
    if (v.isString()) {
      if (!add(v, path)) return false;
    } else if (v.isArray()) {
      const QJsonArray rows = v.toArray();
      for (qsizetype i = 0; i < rows.size(); ++i)
        if (!add(rows[i], path + "[" + std::to_string(i) + "]")) return false;
    } else {
      return fail(path, "must be a string of hex bytes or an array of them, not " + typeName(v));
    }
    if (out.size() != rec::kCellCount)
      return fail(path, "holds " + std::to_string(out.size()) + " bytes, needs " + std::to_string(rec::kCellCount));
    return true;
  }

  bool entry(const QJsonValue& value, const std::string& path) {
    // Plays through what a user would do in the window. It takes the contents of the controls for
    // an untouched entry, replaces what the document gives, and lets the editor's store write the
    // record. Raw cells and the name follow after the store, as they would be overwritten if they
    // came first.
    QJsonObject o;
    std::size_t index = 0;
    // The entry's keys: the table's, the shown texts beside two lists, and the raw parts.
    std::vector<std::string> keys{"number", "send_mode_text", "relay_text", "cells", "other_bytes"};
    for (const fields::Field& field : fields::entryFields()) {
      if (field.key.empty()) continue;
      // Keys such as "links.rx1" and "links.rx2" both shorten to "links", the key at this level,
      // so it is added once. The keys inside the object are checked separately below.
      const std::string top(field.key.substr(0, field.key.find('.')));
      if (std::find(keys.begin(), keys.end(), top) == keys.end()) keys.push_back(top);
    }
    if (!object(value, path, o) || !knownKeys(o, path, keys) || !recordNumber(o, path, index)) return false;
    // What the window holds for the entry once it is selected in a new project: the prepared
    // record as the show puts it into the controls, the transfer lists and the value fields.
    KeyTable prepared = table;
    // Works on a copy, so that preparing the record does not change the table being built. The
    // real record is written further down by the store.
    editing::prepareRecord(prepared.record(index), kStartUpTestBaudItem);
    const editing::ShownRecord shownRecord = editing::showRecord(prepared, static_cast<int>(index), 0);
    editing::StoreInputs in;
    in.cells = shownRecord.cells;
    in.relayItem = shownRecord.relayItem;
    in.sendModeItem = shownRecord.sendModeItem;
    in.readValueItem = shownRecord.readValueItem;
    in.checks = shownRecord.checks;
    // A list shows no selection for a position it does not have; the store then reads -1.
    const auto shownItem = [](std::int32_t position, const fields::Field& field) {
      return fields::itemAt(*field.list, position) ? position : -1;
    };
    const auto transfer = fields::transferFields();
    in.baudIndex = shownItem(block.baudIndex, transfer[0]);
    in.parityIndex = shownItem(block.parityIndex, transfer[1]);
    in.dataBitsIndex = shownItem(block.dataBitsIndex, transfer[2]);
    in.stopBitsIndex = shownItem(block.stopBitsIndex, transfer[3]);
    // Here a value of 300 becomes "44" (300 - 256) and -1 becomes "255". The block itself is not
    // changed, so the file still keeps the full numbers.
    in.onValue1 = valueText(block.onValue1);
    in.offValue = valueText(block.offValue);
    in.onValue2 = valueText(block.onValue2);

    // The cells the readable fields give, with the path that gives each.
    std::array<std::string, rec::kCellCount> givenBy;
    std::array<std::uint8_t, rec::kCellCount> givenByte{};
    // Keeps the three records of a cell in step: who gave it, its byte for later comparison, and
    // its text for the store.
    const auto give = [&](std::size_t k, const std::string& p, std::uint8_t byte, const std::string& text) {
      givenBy[k] = p;
      givenByte[k] = byte;
      in.cells[k] = text;
    };
    QJsonValue v;
    QJsonObject links;
    const bool hasLinks = member(o, path, "links", v, false);
    if (hasLinks && (!object(v, at(path, "links"), links) ||
                     !knownKeys(links, at(path, "links"), keysIn(fields::entryFields(), "links"))))
      return false;
    for (const fields::Field& field : fields::entryFields()) {
      // Passes over rows that lie outside the 100 cells or have no JSON key; those with a control
      // of their own are read below. After this test `k` is a valid cell number.
      if (field.offset < rec::kCellBytes || field.offset >= rec::kCellBytes + rec::kCellCount || field.key.empty())
        continue;
      const std::size_t k = field.offset - rec::kCellBytes;
      const bool nested = field.key.find('.') != std::string_view::npos;
      if (nested && !hasLinks) continue;
      const std::string key(nested ? leaf(field.key) : field.key);
      const QJsonObject& holder = nested ? links : o;
      const std::string p = at(nested ? at(path, "links") : path, key.c_str());
      if (!member(holder, nested ? at(path, "links") : path, key.c_str(), v, false)) continue;
      if (field.encoding == fields::Encoding::ByteString) {
        // The bytes with their count.
        std::vector<std::uint8_t> bytes;
        // The room of the field bounds the number of bytes, so that the loop below stays within
        // the cells the field owns.
        if (!bytesOf(v, p, static_cast<std::size_t>(fields::roomOf(field)), false, bytes)) return false;
        const auto count = static_cast<std::uint8_t>(bytes.size());
        // The first cell holds the count and the bytes follow it. Three bytes at cell k fill k
        // with 03 and k+1 to k+3 with the bytes. An empty array gives a count of 00 and touches no
        // other cell.
        give(k, p, count, cells::hexByte(count));
        for (std::size_t i = 0; i < bytes.size(); ++i) give(k + 1 + i, p, bytes[i], cells::hexByte(bytes[i]));
      } else {
        // A decimal cell: a link or a time, null for an empty one.
        std::uint8_t n = 0;
        if (!optionalByte(v, p, n)) return false;
        // The store reads cells as text, so a number is passed in decimal and FF as an empty cell.
        // Both null and 255 arrive here as FF.
        give(k, p, n, n == kEmptyByte ? std::string() : std::to_string(n));
      }
    }

    // The lists and the option boxes.
    const auto entryRow = [](std::string_view keyword) -> const fields::Field& {
      // The result of the lookup is used without a test, so a keyword passed to this helper must
      // exist in the entry table.
      return *fields::byKeyword(fields::Scope::Entry, keyword);
    };
    if (member(o, path, "send_mode", v, false) &&
        !listChoice(v, at(path, "send_mode"), entryRow("send_mode"), "a send mode", in.sendModeItem))
      return false;
    if (member(o, path, "relay", v, false) &&
        !listChoice(v, at(path, "relay"), entryRow("relay"), "a relay choice", in.relayItem))
      return false;
    // Only shown beside the lists: accepted, never read.
    for (const char* key : {"send_mode_text", "relay_text"})
      if (member(o, path, key, v, false) && !v.isString())
        return fail(at(path, key), "must be a string, not " + typeName(v));
    long long option = 0;
    if (member(o, path, "option", v, false)) {
      const auto items = entryRow("option").list->items;
      // The limits come from the first and last item of the list, which must therefore be in
      // rising order and within 0..5, the positions kBoxOfOption has.
      if (!integer(v, at(path, "option"), items.front().number, items.back().number, option)) return false;
      // The box that gives each CheckOption value: 1 the second, 2 the third, 3 the first ("RX / UP").
      constexpr int kBoxOfOption[] = {-1, 1, 2, 0, 3, 4};
      // Clears the boxes of the prepared record and ticks at most one: option 3 ticks box 0 and
      // option 1 ticks box 1. Option 0 leaves them all clear, which is why the first element of
      // the table is not used.
      in.checks = {};
      if (option > 0) in.checks[static_cast<std::size_t>(kBoxOfOption[option])] = true;
    }
    if (member(o, path, "read_value", v, false)) {
      std::uint8_t readValue = 0;
      if (!optionalByte(v, at(path, "read_value"), readValue)) return false;
      // `option` is still 0 when the document does not give it, so a "read_value" needs the option
      // written out in the same entry.
      if (option != 4 && option != 5)
        return fail(at(path, "read_value"), "is kept only with option 4 or 5 (the store writes FF otherwise)");
      // null (FF) is the list's last item, "255", as before.
      in.readValueItem = fields::positionOfValue(*entryRow("read_value").list, readValue);
    }
    if (member(o, path, "serial_format", v, false)) {
      QJsonObject format;
      // Starts from the file's transfer settings, so a format that names just the parity takes its
      // baud rate, data bits and stop bits from there. Without any "serial_format" the store uses
      // those settings unchanged.
      std::array<std::int32_t, 4> positions{in.baudIndex, in.parityIndex, in.dataBitsIndex, in.stopBitsIndex};
      std::vector<fields::Field> rows;
      for (const fields::Field& field : fields::entryFields())
        if (field.key.starts_with("serial_format.")) rows.push_back(field);
      if (!object(v, at(path, "serial_format"), format) ||
          !serialChoices(format, at(path, "serial_format"), rows,
                         {&positions[0], &positions[1], &positions[2], &positions[3]}, false))
        return false;
      in.baudIndex = positions[0];
      in.parityIndex = positions[1];
      in.dataBitsIndex = positions[2];
      in.stopBitsIndex = positions[3];
    }
    std::string cp950Name;
    const bool named = member(o, path, "name", v, false);
    if (named && !name(v, at(path, "name"), cp950Name)) return false;
    std::vector<int> cellTokens;
    const bool hasCells = member(o, path, "cells", v, false);
    if (hasCells && !cellTokensOf(v, at(path, "cells"), cellTokens)) return false;
    // The bytes are queued for the end, with the table's index of this record, and so also win
    // over the cells and the name written below.
    if (member(o, path, "other_bytes", v, false) && !otherBytes(v, at(path, "other_bytes"), index, true)) return false;

    // The store, as "儲存" runs it; then the cells the readable fields do not give, and the name as
    // renaming writes it.
    const editing::StoreResult stored = editing::storeRecord(table, static_cast<int>(index), 0, in);
    // The store may turn a cell down, for instance one that came from a readable field. Its label
    // is put into the message, since the user sees cells and not offsets.
    if (stored.outcome != editing::StoreOutcome::Stored)
      return fail(path, "the editor's store refuses it at " + editing::cellLabel(stored.cell));
    RecordSpan r = table.record(index);
    if (hasCells) {
      // The second TX string of options 1 and 2 lives in "cells"; the TX must not write over it.
      const int start = fields::secondTxCell(r[rec::kCheckOption]);
      const std::string txPath = at(path, "tx");
      // A second string exists when the option has a place for it and the count there is a real
      // byte, neither "--" (-1) nor the empty FF.
      if (start > 0 && cellTokens[static_cast<std::size_t>(start)] >= 0 &&
          cellTokens[static_cast<std::size_t>(start)] != kEmptyByte) {
        // The count cell and the bytes behind it: if the string began at cell 50 with a count of
        // 3, cells 50 to 53 would be compared. The upper limit ends the comparison there when the
        // count is larger.
        const int last = std::min(start + cellTokens[static_cast<std::size_t>(start)], cell::kTxMaxBytes);
        for (int k = start; k <= last; ++k) {
          const auto c = static_cast<std::size_t>(k);
          // Only a cell the TX has filled and for which "cells" holds a different byte is a
          // conflict. Equal bytes pass, and so does "--", which leaves the cell to the TX.
          if (givenBy[c] == txPath && cellTokens[c] >= 0 && cellTokens[c] != givenByte[c])
            return fail(txPath, "gives cell " + std::to_string(k) + " as " + cells::hexByte(givenByte[c]) + ", where " +
                                    at(path, "cells") + " holds the second TX string of option " +
                                    std::to_string(r[rec::kCheckOption]) + " (cells " + std::to_string(start) + ".." +
                                    std::to_string(last) + ", " + cells::hexByte(static_cast<std::uint8_t>(cellTokens[c])) +
                                    " there); shorten the TX or write \"--\" in the cell");
        }
      }
      // Readable fields win over raw cells: a byte under a cell that one of them gave is ignored
      // without a message, apart from the second TX string tested above. A "--" keeps what the
      // store has written.
      for (std::size_t k = 0; k < rec::kCellCount; ++k)
        if (cellTokens[k] >= 0 && givenBy[k].empty()) r[rec::kCellBytes + k] = static_cast<std::uint8_t>(cellTokens[k]);
    }
    if (named) setRecordName(r, cp950Name);
    return true;
  }

  // Changes only what the document names; the rest keeps the settings of a new project from the
  // constructor. The values go straight into the record without a store, so the order below
  // matters where two keys reach the same byte.
  bool deviceSettings(const QJsonObject& root) {
    const std::string path = "device_settings";
    QJsonValue v;
    QJsonObject o;
    if (!member(root, "", "device_settings", v, false)) return true;
    std::vector<std::string> keys{"layout", "other_bytes"};
    for (const fields::Field& field : fields::deviceFields()) {
      const std::string top(field.key.substr(0, field.key.find('.')));
      if (!top.empty() && std::find(keys.begin(), keys.end(), top) == keys.end()) keys.push_back(top);
    }
    if (!object(v, path, o) || !knownKeys(o, path, keys)) return false;
    const auto deviceRow = [](std::string_view keyword) -> const fields::Field& {
      return *fields::byKeyword(fields::Scope::Device, keyword);
    };
    RecordSpan d = table.deviceSettings();
    std::vector<std::uint8_t> bytes;
    if (member(o, path, "in_use", v, false)) {
      if (!v.isBool()) return fail(at(path, "in_use"), "must be true or false, not " + typeName(v));
      d[rec::kInUse] = v.toBool() ? kInUseMark : 0;
    }
    const fields::Field& block = deviceRow("device_block");
    if (member(o, path, "device_block", v, false)) {
      if (!bytesOf(v, at(path, "device_block"), block.size, true, bytes)) return false;
      std::copy(bytes.begin(), bytes.end(), d.begin() + static_cast<std::ptrdiff_t>(block.offset));
    }
    const fields::Field& areas = deviceRow("key_areas");
    // Both would fill the same bytes of the record, and whichever is read later would silently
    // replace the other.
    if (o.contains(QStringLiteral("layout")) && o.contains(QStringLiteral("key_areas")))
      return fail(at(path, "layout"), "give it or \"key_areas\", not both");
    if (member(o, path, "layout", v, false)) {
      int position = -1;
      fields::Field layout = areas;
      // A layout chosen by number must exist, so null is not accepted here whatever the row of the
      // table allows.
      layout.emptyAllowed = false;
      if (!listChoice(v, at(path, "layout"), layout, "a layout", position)) return false;
      // The template is addressed with the record's own offsets, and just the part with the key
      // areas is copied. The device block, name and other settings are left as they are.
      const auto templ = layouts::templateFor(fields::itemAt(*areas.list, position)->number);
      std::copy_n(templ.begin() + static_cast<std::ptrdiff_t>(areas.offset), areas.size,
                  d.begin() + static_cast<std::ptrdiff_t>(areas.offset));
    }
    if (member(o, path, "key_areas", v, false)) {
      const std::string p = at(path, "key_areas");
      if (!v.isArray() || v.toArray().size() != static_cast<qsizetype>(dev::kKeyAreaGroups))
        return fail(p, "must be an array of 12 keys of 4 hex bytes each");
      for (std::size_t k = 0; k < dev::kKeyAreaGroups; ++k) {
        if (!bytesOf(v.toArray()[static_cast<qsizetype>(k)], p + "[" + std::to_string(k) + "]", dev::kKeyAreaGroupSize,
                     true, bytes))
          return false;
        // Key k starts k times 4 bytes after the beginning of the areas, so the third one (k = 2)
        // starts 8 bytes in.
        std::copy(bytes.begin(), bytes.end(),
                  d.begin() + static_cast<std::ptrdiff_t>(areas.offset + k * dev::kKeyAreaGroupSize));
      }
    }
    if (member(o, path, "led_units", v, false)) {
      const std::string p = at(path, "led_units");
      const std::size_t units = deviceRow("led_unit.model").repeat;
      if (!v.isArray() || v.toArray().size() != static_cast<qsizetype>(units))
        return fail(p, "must be an array of " + std::to_string(units) + " units");
      for (std::size_t u = 0; u < units; ++u)
        if (!ledUnit(v.toArray()[static_cast<qsizetype>(u)], p + "[" + std::to_string(u) + "]", d, u)) return false;
    }
    // The settings of one byte each: numbers 0..255, null (FF) where the field may be empty.
    for (const char* keyword : {"id", "lock", "led_function", "led_display", "joint_setting"}) {
      const fields::Field& field = deviceRow(keyword);
      if (!member(o, path, keyword, v, false)) continue;
      if (field.emptyAllowed ? !optionalByte(v, at(path, keyword), d[field.offset])
                             : !byteValue(v, at(path, keyword), false, d[field.offset]))
        return false;
    }
    if (member(o, path, "model_name", v, false)) {
      std::string cp950;
      if (!name(v, at(path, "model_name"), cp950)) return false;
      setRecordName(d, cp950);
    }
    // Only shown: the identity inside the device block. Accepted, never read.
    if (member(o, path, "identity", v, false) && !v.isString())
      return fail(at(path, "identity"), "must be a string, not " + typeName(v));
    // Queued like the bytes of an entry, but byte 0 may be changed here as well. It is then
    // written after "in_use" and decides over it.
    if (member(o, path, "other_bytes", v, false) && !otherBytes(v, at(path, "other_bytes"), kDeviceSettingsIndex, false))
      return false;
    return true;
  }

  bool ledUnit(const QJsonValue& value, const std::string& p, RecordSpan d, std::size_t unit) {
    // Reads one LED unit; `unit` shifts the offsets of the table's rows to the right block. Each
    // key may be left out and then keeps the byte the record has.
    const fields::Field& model = *fields::byKeyword(fields::Scope::Device, "led_unit.model");
    const fields::Field& id = *fields::byKeyword(fields::Scope::Device, "led_unit.id");
    const fields::Field& loops = *fields::byKeyword(fields::Scope::Device, "led_unit.loops");
    QJsonObject o;
    QJsonValue v;
    if (!object(value, p, o) ||
        !knownKeys(o, p, {std::string(leaf(model.key)), std::string(leaf(id.key)), std::string(leaf(loops.key)),
                          "loop_mask", "loop_bits"}))
      return false;
    if (member(o, p, "model", v, false)) {
      int position = -1;
      if (!listChoice(v, at(p, "model"), model, "an LED model", position)) return false;
      // The record gets the value of the chosen item, which may differ from the number in the
      // JSON. A null passes nullopt, which leaves it to setValue to write the empty form.
      fields::setValue(model, d, position < 0 ? std::nullopt : std::optional<std::uint16_t>(model.list->items[static_cast<std::size_t>(position)].value), unit);
    }
    if (member(o, p, "id", v, false) && !optionalByte(v, at(p, "id"), d[fields::offsetOf(id, unit)])) return false;
    // The loops: by the device's loop numbers, or raw as the mask or its set bits.
    int forms = 0;
    // The three forms describe the same two bytes, so more than one of them is refused. They are
    // counted before any is read, which makes the order of the branches below unimportant.
    for (const char* key : {"loops", "loop_mask", "loop_bits"}) forms += o.contains(QLatin1String(key)) ? 1 : 0;
    if (forms > 1) return fail(at(p, "loops"), "give one of \"loops\", \"loop_mask\" and \"loop_bits\"");
    // Without a value it stands for null, the empty field. An empty array sets it to 0 instead, so
    // "no loops" and "not set" reach setValue as two different things.
    std::optional<std::uint16_t> mask;
    if (member(o, p, "loops", v, false)) {
      if (!v.isNull()) {
        if (!v.isArray()) return fail(at(p, "loops"), "must be an array of loop numbers or null, not " + typeName(v));
        mask = 0;
        const QJsonArray numbers = v.toArray();
        for (qsizetype i = 0; i < numbers.size(); ++i) {
          const std::string np = at(p, "loops") + "[" + std::to_string(i) + "]";
          const fields::Item* item = jsonItem(*loops.list, numbers[i]);
          if (!item) return fail(np, shown(numbers[i]) + " is not a loop of the list (" + listedValues(*loops.list) + ")");
          // A loop that shares a bit with one already taken counts as given twice, since adding it
          // again would not change the mask and the mistake would go unnoticed.
          if (*mask & item->value) return fail(np, "loop " + std::to_string(item->number) + " is given twice");
          *mask = static_cast<std::uint16_t>(*mask | item->value);
        }
      }
      fields::setValue(loops, d, mask, unit);
    } else if (member(o, p, "loop_mask", v, false)) {
      const QString text = v.toString();
      std::string reason;
      const auto maskBytes = v.isString() && text.size() == 4
                                 ? parseHexRun((text.left(2) + QLatin1Char(' ') + text.mid(2)).toStdString(), reason)
                                 : std::nullopt;
      if (!maskBytes || maskBytes->size() != 2)
        return fail(at(p, "loop_mask"), "must be four hex digits such as \"0001\", not " + shown(v));
      // The first two digits are the high byte: "0102" gives 01 and 02 and is joined to the value
      // 0x0102.
      fields::setValue(loops, d, static_cast<std::uint16_t>((*maskBytes)[0] << 8 | (*maskBytes)[1]), unit);
    } else if (member(o, p, "loop_bits", v, false)) {
      if (!v.isArray()) return fail(at(p, "loop_bits"), "must be an array of bit numbers 0..15, not " + typeName(v));
      // Bits are numbered from the lowest one. The list [0, 9] gives 0x0201, which is stored as 02
      // and then 01, the high byte first as with the mask.
      unsigned bitMask = 0;
      const QJsonArray bits = v.toArray();
      for (qsizetype i = 0; i < bits.size(); ++i) {
        long long bit = 0;
        const std::string bp = at(p, "loop_bits") + "[" + std::to_string(i) + "]";
        if (!integer(bits[i], bp, 0, 15, bit)) return false;
        if (bitMask & (1u << bit)) return fail(bp, "bit " + std::to_string(bit) + " is given twice");
        bitMask |= 1u << bit;
      }
      const std::size_t at0 = fields::offsetOf(loops, unit);
      d[at0] = static_cast<std::uint8_t>(bitMask >> 8);
      d[at0 + 1] = static_cast<std::uint8_t>(bitMask & 0xFF);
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
    // Tested before the copy, so a record marked as in use does not enter the table. Such a record
    // belongs to the entries, whose bytes come from the store.
    if (bytes[rec::kInUse] == kInUseMark)
      return fail(at(path, "bytes"), "byte 0 is 01, which marks an entry in use: list it under \"entries\"");
    std::copy(bytes.begin(), bytes.end(), table.record(index).begin());
    return true;
  }

  bool list(const QJsonObject& root, const char* key, bool (ReadableBuilder::*one)(const QJsonValue&, const std::string&)) {
    // The counterpart of `records` for this class: it needs no table or `seen` as arguments,
    // because both are members here. A list that is not given leaves its records cleared.
    QJsonValue v;
    if (!member(root, "", key, v, false)) return true;
    if (!v.isArray()) return fail(key, "must be an array, not " + typeName(v));
    const QJsonArray items = v.toArray();
    for (qsizetype i = 0; i < items.size(); ++i)
      if (!(this->*one)(items[i], std::string(key) + "[" + std::to_string(i) + "]")) return false;
    return true;
  }

  std::optional<std::vector<std::uint8_t>> build(const QJsonObject& root) {
    if (!known(root, "", {"$schema", "format", "format_version", "entries", "unused_records", "device_settings",
                          "transfer_settings", "values", "advanced_flag", "model_tag"}))
      return std::nullopt;
    // The file's settings first: every store reads the transfer lists and the value fields.
    if (!fileFields(root) || !list(root, "entries", &ReadableBuilder::entry) || !deviceSettings(root) ||
        !list(root, "unused_records", &ReadableBuilder::unusedRecord))
      return std::nullopt;
    // Last of all, so that "other_bytes" has the final say over what the stores, the device
    // settings and the names have written.
    for (const LaterBytes& change : later)
      std::copy(change.bytes.begin(), change.bytes.end(),
                table.record(change.record).begin() + static_cast<std::ptrdiff_t>(change.offset));
    return project::encode(table, block, advancedFlag, tag);
  }
};

// A document without format keys is the first form when it has a mark only that form has: records
// given by "index", or the "advanced_file" field.
bool firstFormWithoutKeys(const QJsonObject& root) {
  // A wrong guess here would lead to messages about keys the user never wrote. A value that is no
  // array turns into an empty one in the loop below and so counts as no mark; the readable form
  // then reports its type.
  if (root.contains(QStringLiteral("advanced_file"))) return true;
  for (const char* key : {"entries", "unused_records"})
    for (const QJsonValue& item : root.value(QLatin1String(key)).toArray())
      if (item.toObject().contains(QStringLiteral("index"))) return true;
  return false;
}

}  // namespace

// Turns the JSON text into the bytes of a project file, or returns nothing with the reason in
// `error`. It finds out which form the document has and hands it to the matching builder; a
// document with neither a version nor a mark of the first form is read as the readable one.
std::optional<std::vector<std::uint8_t>> buildProject(std::string_view json, std::string& error) {
  auto root = parseDocument(json, error);
  if (!root) return std::nullopt;
  const QJsonValue format = root->value(QStringLiteral("format"));
  // A missing "format" is accepted, but null is not: it is a value that is present and differs
  // from the name.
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
    // Both keys have done their work. If they stayed, `agree` would hold them against the
    // rendering like any other key of the input.
    root->remove(QStringLiteral("format"));
    root->remove(QStringLiteral("format_version"));
  } else if (version != QJsonValue(2) && version != QJsonValue(kFormatVersion)) {
    error = "format_version: " + shown(version) + " is not a version this program reads (1, 2 or 3)";
    return std::nullopt;
  }
  if (first) return buildVersion1(*root, error);
  ReadableBuilder b;
  auto bytes = b.build(*root);
  // The message of the first failure is copied out, because the builder that holds it ends with
  // this function.
  if (!bytes) error = b.error;
  return bytes;
}

}  // namespace kpx::cli
