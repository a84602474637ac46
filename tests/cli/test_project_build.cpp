// The JSON form of a project and the way back: dump then build gives the file byte for byte
// (generated projects and the reference files), and a bad value names its JSON path.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "document/cp950.h"
#include "document/entry_fields.h"
#include "document/entry_texts.h"
#include "document/identity.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "project_build.h"
#include "project_json.h"

namespace kpx::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs one file through decode, projectJson and buildProject. decode fills the table and also
// returns what lies outside it, and projectJson needs both. A failed build gives an empty vector
// and leaves its reason in error, so callers have to look at error or know that the file is not
// empty before they trust an equal result.
Bytes dumpThenBuild(const Bytes& file, std::string& error) {
  KeyTable table;
  const project::Decoded decoded = project::decode(file, table);
  const std::string json = projectJson(table, decoded);
  const auto built = buildProject(json, error);
  return built ? *built : Bytes{};
}

// Names as they occur: Chinese text, ASCII, empty, cut at 99 bytes, with bytes after the zero, and
// bytes that form no code page 950 character.
void randomName(std::mt19937& rng, RecordSpan r) {
  // The draw 0..9 splits into seven fixed texts (0..6) and, for 7, 8 and 9, an area of random
  // bytes, so about three names in ten are arbitrary.
  static const char* const kTexts[] = {"大門開啟", "投影機電源", "OK", "", "燈光 ON/OFF", "窗簾下降 12", "音量＋"};
  std::uniform_int_distribution<int> pick(0, 9);
  const int kind = pick(rng);
  // Clearing the area first gives each fixed text its terminating zero and zeros up to the end.
  // Kind 3, the empty text, is then an area of zeros only.
  std::fill_n(r.begin() + rec::kRecordName, rec::kRecordNameSize, std::uint8_t{0});
  if (kind < 7) {
    const auto cp950 = text::toCp950(kTexts[kind]);
    // The fatal assertion needs a function that returns void. It leaves only this helper, not the
    // test that called it, but the test is still marked as failed.
    ASSERT_TRUE(cp950.has_value());
    std::copy(cp950->begin(), cp950->end(), r.begin() + rec::kRecordName);
    // 音量＋ takes 6 bytes in code page 950, so offset 60 lies far behind its terminating zero. A
    // dump that stopped at the zero would lose this byte and the round trip would fail.
    if (kind == 6) r[rec::kRecordName + 60] = 0x55;  // a stray byte after the terminating zero
  } else {
    std::uniform_int_distribution<int> byte(0, 255);
    // The random bytes cover the whole area, so such a name may have no terminating zero at all,
    // or have one early with more bytes after it.
    for (std::size_t i = 0; i < rec::kRecordNameSize; ++i)
      r[rec::kRecordName + i] = static_cast<std::uint8_t>(byte(rng));
  }
}

// Makes a file whose bytes need not be anything the program would store itself: dump has to carry
// each value, readable or not. The draws come from the caller's generator, so its state decides
// which project results.
Bytes randomProject(std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> coin(0, 3);
  KeyTable table;
  // About one byte in four is forced to FF, the value of an empty cell, so empty cells and null
  // fields turn up often beside arbitrary values. A plain random byte would be FF only once in
  // 256.
  for (auto& b : table.bytes()) b = static_cast<std::uint8_t>(coin(rng) == 0 ? 0xFF : byte(rng));
  for (std::size_t i = 0; i < kRecordCount; ++i) {
    auto r = table.record(i);
    const int use = coin(rng);
    // The in-use byte takes each branch equally often: 0, FF, the mark itself, or a random byte.
    // The random name comes after this and replaces what the table fill put in the name area.
    r[rec::kInUse] = use == 0 ? 0 : use == 1 ? 0xFF : use == 2 ? kInUseMark : static_cast<std::uint8_t>(byte(rng));
    randomName(rng, r);
  }
  std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max());
  // The remainder keeps the sign of the drawn number, so any(rng) % 3 gives -2..2 and the second
  // value is sometimes a list position and sometimes not. The full-range values, -1 and 255 have
  // to survive as plain numbers. Braces evaluate their items from left to right, so the order of
  // the draws is fixed.
  project::SettingsBlock block{any(rng), any(rng) % 3, any(rng), -1, 255, any(rng), 0};
  // One time in four the flag is any 32-bit number, otherwise it is 0 or 1. The condition draws
  // once and the chosen branch draws again.
  const std::int32_t flag = coin(rng) == 0 ? any(rng) : coin(rng) % 2;
  return project::encode(table, block, flag, buildModelTag());
}

TEST(ProjectBuild, DumpThenBuildGivesGeneratedProjectsBackByteForByte) {
  // One fixed seed feeds all 50 runs. The generator moves on between them, so to repeat run 7
  // alone the runs before it have to be drawn too.
  std::mt19937 rng(20261216);
  for (int run = 0; run < 50; ++run) {
    const Bytes file = randomProject(rng);
    std::string error;
    const Bytes back = dumpThenBuild(file, error);
    // The error comes before the bytes: when the build fails, this shows its message, where the
    // next check could only show a difference from an empty vector.
    ASSERT_EQ(error, "") << "run " << run;
    ASSERT_EQ(back, file) << "run " << run;
  }
}

// Reads in binary mode so that no line end is translated, which matters for comparing dumps
// character by character. A file that cannot be opened gives an empty string and no message, so
// each caller checks the size or the build result.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes readBytes(const std::string& path) {
  const std::string text = readText(path);
  return Bytes(text.begin(), text.end());
}

TEST(ProjectBuild, DumpThenBuildGivesReferenceFilesBack) {
  for (const char* path : {"fuzz/corpus/project_file/saved.kpx", "fuzz/corpus/project_file/advanced.kpx",
                           "tests/data/saved.kpx", "tests/data/advanced.kpx", "tests/data/door.kpx",
                           "tests/data/reference.kpx"}) {
    // The literals join at compile time, so KPX_SOURCE_DIR has to be a string literal. The paths
    // are relative to the source tree, not to the working directory of the test.
    const Bytes file = readBytes(std::string(KPX_SOURCE_DIR "/") + path);
    // This guards the comparison below: a missing file reads as empty, and dumpThenBuild also
    // returns empty bytes when the build fails, so without the size check the two could count as
    // equal.
    ASSERT_EQ(file.size(), project::kFileSize) << path;
    std::string error;
    EXPECT_EQ(dumpThenBuild(file, error), file) << path << ": " << error;
  }
}

// The first form of the JSON, as the reference dumps were before the readable form, and the
// readable form's version 2 still build the reference files; the dumps under tests/data (version 3)
// build them too.
TEST(ProjectBuild, EveryFormOfTheReferenceDumpsBuildsTheirFiles) {
  for (const char* name : {"saved", "advanced", "door", "reference"}) {
    const Bytes file = readBytes(std::string(KPX_SOURCE_DIR "/tests/data/") + name + ".kpx");
    // All three forms are compared with the same .kpx file, so a change to the reader that breaks
    // an older form shows up here with the directory of that form in the message.
    for (const std::string dir : {"/tests/data/v1/", "/tests/data/v2/", "/tests/data/"}) {
      const std::string json = readText(std::string(KPX_SOURCE_DIR) + dir + name + ".json");
      std::string error;
      const auto built = buildProject(json, error);
      ASSERT_TRUE(built.has_value()) << dir << name << ": " << error;
      EXPECT_EQ(*built, file) << dir << name;
    }
    const std::string v3 = readText(std::string(KPX_SOURCE_DIR "/tests/data/") + name + ".json");
    // Version 3 numbers its entries from one with "number"; the zero-based "index" belongs to the
    // older form, so finding it here would mean a dump of the wrong form.
    EXPECT_EQ(v3.find("\"index\""), std::string::npos) << name;
    EXPECT_EQ(v3.find('*'), std::string::npos) << name << ": run-lengths are read, never written";
    // rfind with position 0 can match only at the start of the text, so this is a starts-with test
    // that does not search the rest of the dump.
    EXPECT_EQ(v3.rfind("{\n  \"format\": \"r7b52k-project\", \"format_version\": 3,\n", 0), 0u) << name;
    // Dump writes what it wrote then.
    KeyTable table;
    // The nested decode has finished before projectJson begins, so the table is filled by the time
    // it is read. The comparison is of the whole text, so a change of spacing or key order in dump
    // fails here until the stored dumps are written anew.
    EXPECT_EQ(projectJson(table, project::decode(file, table)), v3) << name;
  }
}

// ---- The JSON Schema against the entry table ----

QJsonObject schemaFile() {
  // The function returns a value, so it can use only the non-fatal EXPECT. If the file does not
  // open, the result is an empty object, and the checks for empty enums further down then fail as
  // well.
  QFile file(QStringLiteral(KPX_SOURCE_DIR "/cli/r7b52k-project.schema.json"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QJsonDocument::fromJson(file.readAll()).object();
}

// A schema object at a path of member names.
QJsonObject at(QJsonObject o, std::initializer_list<const char*> path) {
  // A member that is missing or not an object yields an empty object in Qt, so a wrong path runs
  // on to the end and shows up as an empty enum or key set in the caller.
  for (const char* key : path) o = o.value(QLatin1String(key)).toObject();
  return o;
}

// The JSON values of a list as the schema's enum writes them, null last where the field may be empty.
QJsonArray jsonValues(const fields::OptionList& list, bool withNull) {
  // A list item with a name is written as that string, one without a name as its number. The order
  // of the list is kept, because comparing two QJsonArray values depends on order; a schema with
  // the same values in another order fails.
  QJsonArray out;
  for (const fields::Item& item : list.items)
    out.append(item.name ? QJsonValue(QString::fromUtf8(item.name)) : QJsonValue(item.number));
  if (withNull) out.append(QJsonValue::Null);
  return out;
}

std::set<std::string> keysOf(const QJsonObject& o) {
  std::set<std::string> keys;
  for (auto it = o.constBegin(); it != o.constEnd(); ++it) keys.insert(it.key().toStdString());
  return keys;
}

// The schema keeps no list of its own: each of its enums is the table's list, each object's keys the
// table's keys, each byte count the table's size.
TEST(ProjectSchema, TheListsKeysAndSizesAreTheEntryTables) {
  const QJsonObject schema = schemaFile();
  const QJsonObject defs = schema.value("$defs").toObject();
  const QJsonObject entry = at(defs, {"entry", "properties"});
  const QJsonObject device = at(defs, {"deviceSettings", "properties"});
  const QJsonObject unit = at(device, {"led_units", "items", "properties"});
  const QJsonObject transfer = at(schema, {"properties", "transfer_settings", "properties"});
  const QJsonObject serial = at(entry, {"serial_format", "properties"});
  // Each row pairs an enum of the schema with the list of the table it has to equal. The last
  // argument of jsonValues says whether null is also allowed: "option", "layout" and the items of
  // "loops" go without it. A list that gains a value needs the same value at the same place in the
  // schema.
  const struct {
    QJsonArray schemaEnum;
    QJsonArray tableValues;
    const char* what;
  } lists[] = {
      {at(entry, {"send_mode"}).value("enum").toArray(), jsonValues(fields::kSendModeList, true), "send_mode"},
      {at(entry, {"relay"}).value("enum").toArray(), jsonValues(fields::kRelayList, true), "relay"},
      {at(entry, {"option"}).value("enum").toArray(), jsonValues(fields::kOptionList, false), "option"},
      {at(serial, {"baud"}).value("enum").toArray(), jsonValues(fields::kBaudList, true), "serial_format.baud"},
      {at(serial, {"parity"}).value("enum").toArray(), jsonValues(fields::kParityList, true), "serial_format.parity"},
      {at(serial, {"data_bits"}).value("enum").toArray(), jsonValues(fields::kDataBitsList, true), "serial_format.data_bits"},
      {at(serial, {"stop_bits"}).value("enum").toArray(), jsonValues(fields::kStopBitsList, true), "serial_format.stop_bits"},
      {at(transfer, {"baud"}).value("enum").toArray(), jsonValues(fields::kBaudList, true), "transfer_settings.baud"},
      {at(transfer, {"parity"}).value("enum").toArray(), jsonValues(fields::kParityList, true), "transfer_settings.parity"},
      {at(transfer, {"data_bits"}).value("enum").toArray(), jsonValues(fields::kDataBitsList, true), "transfer_settings.data_bits"},
      {at(transfer, {"stop_bits"}).value("enum").toArray(), jsonValues(fields::kStopBitsList, true), "transfer_settings.stop_bits"},
      {at(device, {"layout"}).value("enum").toArray(), jsonValues(fields::kLayoutList, false), "layout"},
      {at(unit, {"model"}).value("enum").toArray(), jsonValues(fields::kLedModelList, true), "led_units.model"},
      {at(unit, {"loops", "items"}).value("enum").toArray(), jsonValues(fields::kLoopList, false), "led_units.loops"},
  };
  for (const auto& list : lists) {
    // An empty enum most often means that the path in the row no longer exists in the schema. This
    // check says so before the comparison prints its difference.
    EXPECT_FALSE(list.schemaEnum.isEmpty()) << list.what;
    EXPECT_EQ(list.schemaEnum, list.tableValues) << list.what;
  }
  // The keys: the table's, and the raw parts beside them.
  std::set<std::string> entryKeys{"number", "send_mode_text", "relay_text", "cells", "other_bytes"};
  // Only the part before the dot is a key of the entry object: "links.rx1" gives "links", and the
  // set folds the repeats into one. Without a dot, find returns npos and substr keeps the whole
  // key. Fields with an empty key have no member in the JSON and are left out.
  for (const fields::Field& f : fields::entryFields())
    if (!f.key.empty()) entryKeys.insert(std::string(f.key.substr(0, f.key.find('.'))));
  EXPECT_EQ(keysOf(entry), entryKeys);
  // "layout" is added by hand beside the fields of the table, since it is another way to write
  // "key_areas". The same holds for "other_bytes", which carries bytes that no key gives.
  std::set<std::string> deviceKeys{"layout", "other_bytes"};
  for (const fields::Field& f : fields::deviceFields()) deviceKeys.insert(std::string(f.key.substr(0, f.key.find('.'))));
  EXPECT_EQ(keysOf(device), deviceKeys);
  std::set<std::string> linkKeys;
  // The length of "links." is 6, so substr(6) leaves the name inside the nested object, such as
  // "rx1".
  for (const fields::Field& f : fields::entryFields())
    if (f.key.starts_with("links.")) linkKeys.insert(std::string(f.key.substr(6)));
  EXPECT_EQ(keysOf(at(entry, {"links", "properties"})), linkKeys);
  // The byte counts: a byte string's room, the cells, the device block and a key area.
  const auto pattern = [](const QJsonObject& o) {
    // The byte pattern has to be the first alternative of "anyOf". If the order in the schema
    // changes, this gives an empty string and the searches below fail.
    return o.value("anyOf").toArray().at(0).toObject().value("pattern").toString().toStdString();
  };
  for (const char* key : {"tx", "rx1", "rx2"}) {
    const fields::Field& f = *fields::byKeyword(fields::Scope::Entry, key);
    // The repeat count in the pattern is one less than the room, as the first byte stands outside
    // the repeated group. With room for 45 bytes in "tx", the pattern has to hold {0,44}; its
    // lower bound 0 lets a shorter string pass.
    EXPECT_NE(pattern(at(entry, {key})).find("{0," + std::to_string(fields::roomOf(f) - 1) + "}"), std::string::npos) << key;
  }
  // The cells are given in full, so the count is exact and has no lower bound: 100 cells need
  // {99}. The device block and a key area follow the same rule, with {3} for the 4 bytes of an
  // area.
  EXPECT_NE(pattern(at(entry, {"cells"})).find("{" + std::to_string(rec::kCellCount - 1) + "}"), std::string::npos);
  const fields::Field& block = *fields::byKeyword(fields::Scope::Device, "device_block");
  EXPECT_NE(pattern(at(device, {"device_block"})).find("{" + std::to_string(block.size - 1) + "}"), std::string::npos);
  EXPECT_NE(pattern(at(device, {"key_areas", "items"})).find("{" + std::to_string(dev::kKeyAreaGroupSize - 1) + "}"),
            std::string::npos);
  // The schema covers the readable form only, versions 2 and 3. buildProject still reads version
  // 1, but a version 1 document does not match this enum.
  EXPECT_EQ(at(schema, {"properties", "format_version"}).value("enum").toArray(), (QJsonArray{2, kFormatVersion}));
}

// ---- The round trip: dump, edit a readable field, build ----

struct Edit {
  const char* source;  // the reference dump edited: "" the current one, "v2/" the version 2 one
  std::vector<std::pair<const char*, const char*>> replaced;  // first occurrence of each -> its replacement
  std::vector<std::tuple<std::size_t, std::size_t, std::vector<std::uint8_t>>> bytes;  // record, offset, bytes
};
// GoogleTest finds this function through the type of its argument and prints the parameter with it
// instead of its raw bytes. It takes the first replacement, so "replaced" must not be empty.
void PrintTo(const Edit& c, std::ostream* os) { *os << c.replaced.front().second; }
class RoundTrip : public ::testing::TestWithParam<Edit> {};

std::string edited(const Edit& c) {
  std::string json = readText(std::string(KPX_SOURCE_DIR "/tests/data/") + c.source + "reference.json");
  // The replacements run one after the other on the same text, so a later anchor is searched in
  // what the earlier ones left. Only the first match changes; an anchor therefore has to be long
  // enough to hit the intended entry first. For a missing anchor the guard skips the replace,
  // which would throw for npos.
  for (const auto& [anchor, replacement] : c.replaced) {
    const auto at = json.find(anchor);
    EXPECT_NE(at, std::string::npos) << anchor;
    if (at != std::string::npos) json.replace(at, std::string_view(anchor).size(), replacement);
  }
  return json;
}

// The built file is the reference file with exactly the expected bytes changed.
TEST_P(RoundTrip, TheEditTakesEffectAndNothingElseChanges) {
  const Edit& c = GetParam();
  Bytes expected = readBytes(KPX_SOURCE_DIR "/tests/data/reference.kpx");
  // The expected file starts as the reference and gets the listed bytes laid over it. A place is
  // kRecordSize * record + offset, and the offset may run past the record: the rows for the
  // transfer settings use record 0 with an offset counted from the start of the file.
  for (const auto& [record, offset, bytes] : c.bytes)
    std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(kRecordSize * record + offset));
  std::string error;
  const auto built = buildProject(edited(c), error);
  ASSERT_TRUE(built.has_value()) << error;
  // The loop below indexes both files up to the expected size, so a shorter result has to end the
  // test here.
  ASSERT_EQ(built->size(), expected.size());
  // The files are compared byte by byte so that a failure names the record and the offset inside
  // it. That is also how an unwanted side effect of an edit shows: a byte the row does not list
  // has to be as in the reference.
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ((*built)[i], expected[i]) << "file byte " << i << " (record " << i / kRecordSize << " byte " << i % kRecordSize << ")";
}

// Turns a cell number into its byte offset within a record, so the rows can speak of cells. Cell 0
// lies at byte 8, as the hand-written project below shows, where the cells "01 33" follow eight
// bytes of head.
constexpr std::size_t cellByte(int k) { return cell::byteOffset(k); }
constexpr std::size_t kDevice = kDeviceSettingsIndex;
constexpr std::uint8_t F = 0xFF;

// Each row gives the edit and then the only bytes that may differ. Cutting the TX from five bytes
// to "50 57 52" makes cell 0 the new count 03 and turns cells 4 and 5 into FF. A loop mask is
// stored high byte first, with loops 1..5 in bits 0..4 and loops 6..10 in bits 8..12: [10, 1] is
// 1000 + 0001, stored as 10 01. "loop_bits" counts plain bits instead, so [0, 1, 15] is 8003.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundTrip,
    ::testing::Values(
        // Entry 1: TX 50 57 52 4F 4E, RX1 link 3, option 1 with its second string at cell 16.
        Edit{"", {{"\"links\": {\"rx1\": 3,", "\"links\": {\"rx1\": 7,"}}, {{0, cellByte(65), {7}}}},
        Edit{"", {{"\"tx\": \"50 57 52 4F 4E\"", "\"tx\": \"50 57 52 4F 4E 0D\""}, {"\"links\": {\"rx1\": 3,", "\"links\": {\"rx1\": 7,"}},
             {{0, cellByte(0), {0x06, 0x50, 0x57, 0x52, 0x4F, 0x4E, 0x0D}}, {0, cellByte(65), {7}}}},
        // A shorter TX: the cells it no longer gives are what the store writes, FF.
        Edit{"", {{"\"tx\": \"50 57 52 4F 4E\"", "\"tx\": \"50 57 52\""}}, {{0, cellByte(0), {0x03, 0x50, 0x57, 0x52, F, F}}}},
        Edit{"", {{"\"tx\": \"50 57 52 4F 4E\"", "\"tx\": \"0a ff 4e\""}}, {{0, cellByte(0), {0x03, 0x0A, 0xFF, 0x4E, F, F}}}},
        Edit{"", {{"\"rx1\": \"4F 4B\"", "\"rx1\": \"4F 4B 21\""}}, {{0, cellByte(48), {0x03, 0x4F, 0x4B, 0x21}}}},
        Edit{"", {{"\"rx2\": \"4E 47\"", "\"rx2\": \"\""}}, {{0, cellByte(66), {0x00, F, F}}}},
        Edit{"", {{"\"schedule_time\": 15, \"delay_time\": 25", "\"schedule_time\": 99, \"delay_time\": null"}},
             {{0, cellByte(84), {99}}, {0, cellByte(94), {F}}}},
        Edit{"", {{"\"links\": {\"rx1\": 3, \"rx2\": 4, \"schedule\": 6, \"delay\": 7}",
                   "\"links\": {\"rx1\": null, \"rx2\": 40, \"schedule\": 0, \"delay\": 63}"}},
             {{0, cellByte(65), {F}}, {0, cellByte(83), {40}}, {0, cellByte(85), {0}}, {0, cellByte(87), {63}}}},
        Edit{"", {{"\"name\": \"大門開啟\"", "\"name\": \"前門\""}}, {{0, rec::kRecordName, {0xAB, 0x65, 0xAA, 0xF9, 0, 0, 0, 0}}}},
        // The text beside a value is only shown: a stale one is ignored.
        Edit{"", {{"\"send_mode\": 12,", "\"send_mode\": 26,"}}, {{0, rec::kSendMode, {26}}}},
        Edit{"", {{"\"relay\": 5, \"relay_text\": \"一 ON 二 OFF\"", "\"relay\": null"}}, {{0, rec::kRelayMode, {F}}}},
        Edit{"", {{"\"option\": 1,", "\"option\": 4, \"read_value\": 200,"}}, {{0, rec::kCheckOption, {4, 200}}}},
        Edit{"", {{"{\"baud\": 19200, \"parity\": \"odd\", \"data_bits\": 8, \"stop_bits\": 1}",
                   "{\"baud\": 9600, \"parity\": \"even\", \"data_bits\": 7, \"stop_bits\": 2}"}},
             {{0, rec::kSerialFormat, {0x57}}}},
        Edit{"", {{"\"number\": 1,", "\"number\": 1, \"other_bytes\": {\"0111\": \"00\"},"}}, {{0, rec::kReserved111, {0x00}}}},
        // The device settings.
        Edit{"", {{"\"id\": 12, \"lock\": 1", "\"id\": 20, \"lock\": 0"}}, {{kDevice, dev::kIdSetting, {20, F, 0}}}},
        Edit{"", {{"\"layout\": 3", "\"layout\": 6"}},
             {{kDevice, dev::kKeyAreas, {0x28, 0xBF, 0x7F, 0xEE, 0x28, 0x76, 0x7F, 0x9F, 0x28, 0x26, 0x7F, 0x5A,
                                         0x93, 0xBF, 0xE9, 0xEE, 0x93, 0x76, 0xE9, 0x9A, 0x93, 0x26, 0xE9, 0x5A,
                                         F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F}}}},
        Edit{"", {{"\"layout\": 3", "\"key_areas\": [\"00 01 02 03\", \"ff ff ff ff\", \"FF FF FF FF\", \"FF FF FF FF\", "
                                      "\"FF FF FF FF\", \"FF FF FF FF\", \"FF FF FF FF\", \"FF FF FF FF\", \"FF FF FF FF\", "
                                      "\"FF FF FF FF\", \"FF FF FF FF\", \"FF FF FF FF\"]"}},
             {{kDevice, dev::kKeyAreas, {0, 1, 2, 3, F, F, F, F, F, F, F, F}}}},
        // Unit 1's loops were loop 3 (mask 0004); loop 6 is mask 0100, loop 10 is 1000.
        Edit{"", {{"\"loops\": [3]", "\"loops\": [6]"}}, {{kDevice, dev::kLedUnits + 2, {0x01, 0x00}}}},
        Edit{"", {{"\"loops\": [3]", "\"loops\": [10, 1]"}}, {{kDevice, dev::kLedUnits + 2, {0x10, 0x01}}}},
        Edit{"", {{"\"loops\": [3]", "\"loops\": []"}}, {{kDevice, dev::kLedUnits + 2, {0x00, 0x00}}}},
        Edit{"", {{"\"loops\": [3]", "\"loops\": null"}}, {{kDevice, dev::kLedUnits + 2, {F, F}}}},
        Edit{"", {{"\"loops\": [3]", "\"loop_mask\": \"00a3\""}}, {{kDevice, dev::kLedUnits + 2, {0x00, 0xA3}}}},
        Edit{"", {{"\"loops\": [3]", "\"loop_bits\": [0, 1, 15]"}}, {{kDevice, dev::kLedUnits + 2, {0x80, 0x03}}}},
        Edit{"", {{"{\"model\": \"QL-A410T\", \"id\": 3", "{\"model\": \"QL-E840T\", \"id\": null"}},
             {{kDevice, dev::kLedUnits, {0x45, F}}}},
        // The file's transfer settings: list positions, 32 bits little-endian after the records.
        Edit{"", {{"\"transfer_settings\": {\"baud\": 4800, \"parity\": \"even\"",
                   "\"transfer_settings\": {\"baud\": 38400, \"parity\": \"none\""}},
             {{0, project::kSettingsBlockOffset, {8, 0, 0, 0}}, {0, project::kSettingsBlockOffset + project::kBlockParity, {0, 0, 0, 0}}}},
        // The version 2 dump, whose cells hold every byte: the readable field wins there too.
        Edit{"v2/", {{"\"links\": {\"rx1\": 3,", "\"links\": {\"rx1\": 7,"}, {"\"tx\": \"50 57 52 4F 4E\"", "\"tx\": \"50 57\""}},
             {{0, cellByte(0), {0x02, 0x50, 0x57}}, {0, cellByte(65), {7}}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Where the TX and the second string of option 1 or 2 in "cells" claim the same cell, build names both.
TEST(ProjectBuild, ATxOverTheSecondTxStringNamesBoth) {
  // The new TX is 17 bytes long. Cell 0 holds the count, so the bytes take cells 1..17 and run
  // into the second string, whose own count 04 is in cell 16. The message names cell 16 because it
  // is the first cell with two claims.
  const Edit c{"", {{"\"tx\": \"50 57 52 4F 4E\"", "\"tx\": \"50 57 52 4F 4E 41 41 41 41 41 41 41 41 41 41 41 41\""}}, {}};
  std::string error;
  EXPECT_FALSE(buildProject(edited(c), error).has_value());
  EXPECT_EQ(error, "entries[0].tx: gives cell 16 as 41, where entries[0].cells holds the second TX string of option 1 "
                   "(cells 16..20, 04 there); shorten the TX or write \"--\" in the cell");
  // Up to cell 15 the TX leaves the second string alone.
  const Edit shorter{"", {{"\"tx\": \"50 57 52 4F 4E\"", "\"tx\": \"50 57 52 4F 4E 41 41 41 41 41 41 41 41 41 41\""}}, {}};
  // Fifteen bytes fill cells 1..15 and stop just before the second string. The error text of the
  // failed build is still in the variable here, so success is judged by the returned value.
  const auto built = buildProject(edited(shorter), error);
  ASSERT_TRUE(built.has_value()) << error;
  // The count 0F and its 15 bytes come first, then the untouched second string: count 04, four
  // bytes in cells 17..20, and the empty cell 21.
  const std::uint8_t cells[] = {0x0F, 0x50, 0x57, 0x52, 0x4F, 0x4E, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41,
                                0x04, 0x50, 0x57, 0x52, 0x3F, 0xFF};
  EXPECT_TRUE(std::equal(std::begin(cells), std::end(cells), built->begin() + cellByte(0)));
}

// What dump writes for the layout and the loops, from the bytes.
TEST(ProjectJson, LayoutAndLoopsAreWrittenReadablyWhereTheBytesAllow) {
  struct Case {
    std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> device;  // offset -> bytes
    const char* written;
  };
  // A mask is written as "loops" only if each set bit belongs to a loop. 1F1F is all ten loops,
  // while 0020 sets bit 5 and 2001 sets bit 13, which no loop has, so both stay a "loop_mask".
  // FFFF is empty and becomes null, unlike 0000, which is an empty list. The key areas work alike:
  // the twelve bytes of layout 3 give "layout", and one byte changed from 5A to 5B gives the raw
  // areas.
  const Case cases[] = {
      {{{dev::kLedUnits + 2, {0x01, 0x00}}}, "{\"id\": null, \"loops\": [6]}"},
      {{{dev::kLedUnits + 2, {0x1F, 0x1F}}}, "{\"id\": null, \"loops\": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]}"},
      {{{dev::kLedUnits + 2, {0x00, 0x03}}}, "{\"id\": null, \"loops\": [1, 2]}"},
      {{{dev::kLedUnits + 2, {0x00, 0x20}}}, "{\"id\": null, \"loop_mask\": \"0020\"}"},
      {{{dev::kLedUnits + 2, {0x20, 0x01}}}, "{\"id\": null, \"loop_mask\": \"2001\"}"},
      {{{dev::kLedUnits + 2, {0x00, 0x00}}}, "{\"id\": null, \"loops\": []}"},
      {{{dev::kLedUnits + 2, {0xFF, 0xFF}}}, "{\"model\": null, \"id\": null, \"loops\": null}"},
      {{{dev::kKeyAreas, {0x4D, 0xBF, 0xBF, 0xEE, 0x4D, 0x76, 0xBF, 0x9F, 0x4D, 0x26, 0xBF, 0x5A}}}, "\"layout\": 3,"},
      {{{dev::kKeyAreas, {0x4D, 0xBF, 0xBF, 0xEE, 0x4D, 0x76, 0xBF, 0x9F, 0x4D, 0x26, 0xBF, 0x5B}}},
       "\"key_areas\": [\n      \"4D BF BF EE\", \"4D 76 BF 9F\", \"4D 26 BF 5B\", \"FF FF FF FF\","},
  };
  for (const Case& c : cases) {
    KeyTable table;
    project::clearTable(table);
    project::fillNewDeviceSettings(table, kDeviceIdentity);
    auto d = table.deviceSettings();
    // The 48 bytes are the 12 key areas of 4 bytes each. They are emptied so that a case's first
    // twelve bytes alone decide whether a layout is recognised. This has to happen before the
    // bytes of the case are copied in.
    std::fill_n(d.begin() + dev::kKeyAreas, 48, F);
    d[dev::kLedUnits] = 0x00;  // unit 1: model code 00, no model of the list
    for (const auto& [offset, bytes] : c.device) std::copy(bytes.begin(), bytes.end(), d.begin() + offset);
    const Bytes file = project::encode(table, project::SettingsBlock{5, 0, 0, 1, 255, 255, 255}, 0, buildModelTag());
    KeyTable back;
    // The JSON comes from a second table decoded from the encoded file, not from the one filled
    // above, so the case also covers the way through the file bytes.
    const std::string json = projectJson(back, project::decode(file, back));
    EXPECT_NE(json.find(c.written), std::string::npos) << c.written << " not in\n" << json;
    std::string error;
    // Building the dump again proves that the readable form lost nothing: a mask or layout written
    // in short has to give back the same bytes.
    const auto built = buildProject(json, error);
    ASSERT_TRUE(built.has_value()) << error;
    EXPECT_EQ(*built, file) << c.written;
  }
}

// A new project with entry 3 (index 2) in use, as the base of the error cases.
std::string baseJson() {
  KeyTable table;
  project::clearTable(table);
  project::fillNewDeviceSettings(table, kDeviceIdentity);
  auto r = table.record(2);
  // The fill covers everything from byte 1 up to the name and would overwrite the single fields,
  // so they are set after it. Byte 0, the in-use mark, is left out of the fill and set on its own.
  std::fill(r.begin() + 1, r.begin() + rec::kRecordName, kEmptyByte);  // the name area stays zero
  r[rec::kInUse] = kInUseMark;
  r[rec::kRecordIndex] = 2;
  r[rec::kSerialFormat] = 0x58;
  r[rec::kRelayMode] = 0;
  r[rec::kSendMode] = 1;
  r[rec::kCheckOption] = 0;
  // The first byte is the count and the other two are the string, so the JSON shows "tx" as "41
  // 42" and the cells begin with 02. Several error cases use these texts as anchors.
  const std::uint8_t tx[] = {0x02, 0x41, 0x42};
  std::copy(std::begin(tx), std::end(tx), r.begin() + cell::byteOffset(cell::kTxCount));
  setRecordName(r, *text::toCp950("大門開啟"));
  // The values are in file order: baud position 5 (9600), parity 0, data bits 0, stop bits 1, then
  // on1, off and on2 as 255. The error cases find "baud_index" and "on1" by these numbers.
  project::SettingsBlock block{5, 0, 0, 1, 255, 255, 255};
  const Bytes file = project::encode(table, block, 0, buildModelTag());
  KeyTable check;
  // The base is a version 1 dump, so the cases built on it cover the keys of that form: zero-based
  // "index", the nested "send_mode" value and "baud_index". The readable form has its own table of
  // errors further down.
  return projectJsonVersion1(check, project::decode(file, check));
}

struct BadJson {
  const char* anchor;       // text of the base JSON that is replaced ...
  const char* replacement;  // ... by this
  const char* message;      // the error begins with this
};

// Test names show the JSON path of the case.
void PrintTo(const BadJson& c, std::ostream* os) {
  // The path is the part of the message before its first colon. A message without one, such as
  // that for invalid JSON, gives npos and is printed whole.
  const std::string_view message = c.message;
  *os << message.substr(0, message.find(':'));
}

class BuildErrors : public ::testing::TestWithParam<BadJson> {};

TEST_P(BuildErrors, NameTheJsonPathOfTheBadValue) {
  const BadJson& c = GetParam();
  std::string json = baseJson();
  const auto at = json.find(c.anchor);
  // This has to be fatal: with npos as its position, replace would throw and hide which anchor is
  // missing. The whole JSON goes into the message so that the anchor can be corrected against it.
  ASSERT_NE(at, std::string::npos) << c.anchor << " not in\n" << json;
  json.replace(at, std::string_view(c.anchor).size(), c.replacement);
  std::string error;
  EXPECT_FALSE(buildProject(json, error).has_value());
  // Only the beginning is compared, so a row may stop before the part of the message that explains
  // or lists the allowed values.
  EXPECT_EQ(error.substr(0, std::string_view(c.message).size()), c.message) << error;
}

// Most rows go just past a limit. 256 does not fit a byte, 4294967296 is 2 to the power 32, and
// the long name has 100 characters where 99 fit. A read value of 255 is refused because that byte
// means none, which is written null. Record 2 is the only entry in use, so it is entries[0], and
// the unused records run 0, 1, 3: the third of them, renumbered to 2, collides with it. The last
// row removes the closing brace.
INSTANTIATE_TEST_SUITE_P(
    Table, BuildErrors,
    ::testing::Values(
        BadJson{"\"send_mode\": {\"value\": 1", "\"send_mode\": {\"value\": 256",
                "entries[0].send_mode.value: 256 is out of range 0..255"},
        BadJson{"\"option\": 0", "\"option\": \"0\"", "entries[0].option: must be a number, not a string"},
        BadJson{"\"read_value\": null", "\"read_value\": 255", "entries[0].read_value: 255 is out of range 0..254"},
        BadJson{"\"name\": \"大門開啟\"", "\"name\": \"大門開啟\", \"colour\": \"red\"", "entries[0].colour: unknown key"},
        BadJson{"\"name\": \"大門開啟\"", "\"name\": \"대문\"", "entries[0].name: \"대문\" has a character that code page 950"},
        BadJson{"\"name\": \"大門開啟\"",
                "\"name\": \"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789\"",
                "entries[0].name: is 100 bytes in code page 950, at most 99 fit"},
        BadJson{"\"tx\": \"41 42\"", "\"tx\": \"41 43\"", "entries[0].tx: \"41 43\" does not agree with the bytes it shows"},
        BadJson{"\"cells\": \"", "\"cells\": \"00 ", "entries[0].cells: holds 101 bytes, needs 100"},
        BadJson{"\"cells\": \"02", "\"cells\": \"2G", "entries[0].cells: \"2G\" is not a byte in hex"},
        BadJson{"{\"index\": 3, \"bytes\"", "{\"index\": 2, \"bytes\"",
                "unused_records[2].index: record 2 is given twice (also at entries[0])"},
        BadJson{"{\"index\": 0, \"bytes\": \"00*5", "{\"index\": 0, \"bytes\": \"01 00*4",
                "unused_records[0].bytes: byte 0 is 01, which marks an entry in use"},
        BadJson{"\"lock\": 0", "\"lock\": -1", "device_settings.lock: -1 is out of range 0..255"},
        BadJson{"\"loop_mask\": \"FFFF\"", "\"loop_mask\": \"FFF\"", "device_settings.led_units[0].loop_mask: must be four hex digits"},
        BadJson{"\"baud_index\": 5", "\"baud_index\": 5.5", "transfer_settings.baud_index: 5.5"},
        BadJson{"\"on1\": 255", "\"on1\": 4294967296", "values.on1: 4294967296 is out of range"},
        BadJson{"\"model_tag\": \"7B52\"", "\"model_tag\": \"7B53\"", "model_tag: \"7B53\" is not this model's tag"},
        BadJson{"\"advanced_file\": false", "\"advanced_file\": true",
                "advanced_file: true does not agree with the bytes it shows"},
        BadJson{"\"device_settings\": {", "\"device_settings\": {\"extra\": 1, ", "device_settings.extra: unknown key"},
        BadJson{"\"model_tag\": \"7B52\"\n}", "\"model_tag\": \"7B52\"\n", "not valid JSON at line"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ProjectBuild, AHandWrittenProjectNeedsOnlyTheFieldsThatHoldBytes) {
  // No unused records, no shown fields, no other_bytes: the records not given stay cleared.
  std::string json = baseJson();
  // The device settings are cut out of the base dump: from the first brace after their key up to
  // the line that closes them. The + 4 takes in the line break, two spaces and the brace but not
  // the comma. This relies on the first "},"  line indented by two spaces being the end of that
  // object, so a change to the version 1 layout has to be followed here.
  const std::string minimal = R"({"entries": [{"index": 4, "name": "窗簾", "cells": "01 33 FF*98",
    "send_mode": {"value": 1}, "serial_format": null, "relay": {"value": 0}, "option": 0, "read_value": null}],
    "device_settings": )" + json.substr(json.find("{", json.find("\"device_settings\"")),
                                        json.find("\n  },\n") + 4 - json.find("{", json.find("\"device_settings\""))) +
                              R"(, "transfer_settings": {"baud_index": 5, "parity_index": 0, "data_bits_index": 0,
    "stop_bits_index": 1}, "values": {"on1": 255, "off": 255, "on2": 255}, "model_tag": "7B52"})";
  std::string error;
  const auto file = buildProject(minimal, error);
  ASSERT_TRUE(file.has_value()) << error << "\n" << minimal;
  ASSERT_EQ(file->size(), project::kFileSize);
  // 214 is the size of a record in bytes. The version 1 "index" counts from zero, so index 4 is
  // the fifth record and starts at byte 856.
  const std::size_t e = 214 * 4;  // record 4
  // In order: in use, FF, the index 04, the serial format FF for null, relay 0, send mode 1,
  // option 0, read value FF for null, and then the cells 01 33 FF.
  const std::uint8_t expectedHead[] = {0x01, 0xFF, 0x04, 0xFF, 0x00, 0x01, 0x00, 0xFF, 0x01, 0x33, 0xFF};
  EXPECT_TRUE(std::equal(std::begin(expectedHead), std::end(expectedHead), file->begin() + e));
  const std::uint8_t name[] = {0xB5, 0xA1, 0xC3, 0xAE, 0x00};  // 窗簾 in Big5
  EXPECT_TRUE(std::equal(std::begin(name), std::end(name), file->begin() + e + 114));
  // Only byte 5, the send mode, is 1 and the rest is zero. The readable form differs here, since
  // untouchedRecord also has the values 255 in the records it leaves alone.
  const std::uint8_t cleared[214] = {0, 0, 0, 0, 0, 1};  // record 0 as a new project leaves it
  EXPECT_TRUE(std::equal(std::begin(cleared), std::end(cleared), file->begin()));
}

// ---- The readable form ----

// A record as a new project leaves it, with the values 255 that "儲存" writes into every record.
std::array<std::uint8_t, kRecordSize> untouchedRecord() {
  // The braces set all bytes to zero, name area included, so only the send mode and the six value
  // bytes need setting. Each value is there twice, as a field and as a copy, and both have to be
  // FF.
  std::array<std::uint8_t, kRecordSize> r{};
  r[rec::kSendMode] = 1;
  for (std::size_t at : {rec::kOnValue1, rec::kOnValue1Copy, rec::kOffValueCopy, rec::kOnValue2Copy, rec::kOffValue,
                         rec::kOnValue2})
    r[at] = 0xFF;
  return r;
}

struct Readable {
  const char* json;
  // Counts from zero, while "number" in the JSON counts from one: a row with number 7 has record 6
  // here.
  std::size_t record;
  std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> bytes;  // offset -> bytes there
};

void PrintTo(const Readable& c, std::ostream* os) { *os << c.json; }

class ReadableFields : public ::testing::TestWithParam<Readable> {};

// What "儲存" writes for an entry of a new project where nothing was typed: in use, its index, the
// start-up lists (9600, none, 8 bits, 1 bit = 58), no relay chosen (FF), "一次碼", no option, no
// read value, every cell empty, reserved byte FF, the values 255, the name "OK".
std::array<std::uint8_t, kRecordSize> storedDefault(std::size_t index) {
  // Starting from the untouched record keeps the name area zero behind "OK". The fill stops at the
  // name and has to come before the single fields, which it would otherwise turn back to FF. Relay
  // and read value are not set afterwards, so they stay FF.
  std::array<std::uint8_t, kRecordSize> r = untouchedRecord();
  std::fill(r.begin() + rec::kInUse, r.begin() + rec::kRecordName, std::uint8_t{0xFF});
  r[rec::kInUse] = 1;
  r[rec::kRecordIndex] = static_cast<std::uint8_t>(index);
  r[rec::kSerialFormat] = 0x58;
  r[rec::kSendMode] = 1;
  r[rec::kCheckOption] = 0;
  r[rec::kRecordName] = 'O';
  r[rec::kRecordName + 1] = 'K';
  return r;
}

TEST_P(ReadableFields, GiveTheBytesTheStoreWrites) {
  const Readable& c = GetParam();
  std::string error;
  const auto file = buildProject(c.json, error);
  ASSERT_TRUE(file.has_value()) << error;
  ASSERT_EQ(file->size(), project::kFileSize);
  // A row lists only what differs from the stored default. A field the JSON does not give
  // therefore has to come out as the store would write it, and a row with no bytes at all expects
  // the plain default.
  std::array<std::uint8_t, kRecordSize> expected = storedDefault(c.record);
  for (const auto& [offset, bytes] : c.bytes) std::copy(bytes.begin(), bytes.end(), expected.begin() + offset);
  // Only the record of the row is compared. That the other records and the settings stay as in a
  // new project is the matter of the one-line document test below.
  const auto at = file->begin() + static_cast<std::ptrdiff_t>(kRecordSize * c.record);
  for (std::size_t i = 0; i < kRecordSize; ++i) EXPECT_EQ(at[i], expected[i]) << "record byte " << i;
}

constexpr std::size_t cellAt(int k) { return cell::byteOffset(k); }

// The serial format packs four choices into a byte. The high digit is the position of the baud
// rate: 2400 is 2, 9600 is 5, 19200 is 7, 38400 is 8. The low digit adds 8 for one stop bit, 4 for
// seven data bits, and 2 for odd or 3 for even parity, so 38400 with 7 bits gives 8C. The off
// value 300 keeps only its low byte in the record, 300 - 256 = 44. With the cells "-- 33 -- 34"
// and TX 41, the TX gives count 1 and 41 over the 33, the store gives FF, and 34 stays.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadableFields,
    ::testing::Values(
        Readable{R"({"entries": [{"number": 1, "tx": "41 42 43"}]})", 0, {{cellAt(cell::kTxCount), {3, 0x41, 0x42, 0x43}}}},
        Readable{R"({"entries": [{"number": 2, "tx": "", "rx1": "4F 4B", "rx2": ["45 52", "52"]}]})", 1,
                 {{cellAt(cell::kTxCount), {0}}, {cellAt(cell::kRx1Count), {2, 0x4F, 0x4B}},
                  {cellAt(cell::kRx2Count), {3, 0x45, 0x52, 0x52}}}},
        Readable{R"({"entries": [{"number": 7, "links": {"rx1": 3, "rx2": 4, "schedule": 6, "delay": 63},
                     "schedule_time": 15, "delay_time": 0}]})", 6,
                 {{cellAt(cell::kRx1Link), {3}}, {cellAt(cell::kRx2Link), {4}}, {cellAt(cell::kScheduleLink), {6}},
                  {cellAt(cell::kDelayLink), {63}}, {cellAt(cell::kScheduleTime), {15}}, {cellAt(cell::kDelayTime), {0}}}},
        Readable{R"({"entries": [{"number": 3, "send_mode": 26, "relay": 5, "option": 4, "read_value": 16}]})", 2,
                 {{rec::kRelayMode, {5, 26, 4, 16}}}},
        Readable{R"({"entries": [{"number": 3, "send_mode": 0, "send_mode_text": "DBCLICK", "relay": 0, "option": 3}]})", 2,
                 {{rec::kRelayMode, {0, 0, 3, 0xFF}}}},
        Readable{R"({"entries": [{"number": 3, "send_mode": null, "option": 5}]})", 2,
                 {{rec::kSendMode, {0xFF, 5, 0xFF}}}},
        Readable{R"({"entries": [{"number": 4, "serial_format": {"baud": 19200, "parity": "odd"}}]})", 3,
                 {{rec::kSerialFormat, {0x7A}}}},
        Readable{R"({"entries": [{"number": 4, "serial_format": {"baud": 2400, "parity": "even", "stop_bits": 2}}]})",
                 3, {{rec::kSerialFormat, {0x23}}}},
        Readable{R"({"transfer_settings": {"baud": 38400, "data_bits": 7}, "entries": [{"number": 5}]})", 4,
                 {{rec::kSerialFormat, {0x8C}}}},
        Readable{R"({"entries": [{"number": 63, "name": "窗簾"}]})", 62,
                 {{rec::kRecordName, {0xB5, 0xA1, 0xC3, 0xAE, 0x00}}}},
        // A longer name renamed over "OK" keeps nothing of it; a short one keeps the bytes after its zero.
        Readable{R"({"entries": [{"number": 9, "name": "A"}]})", 8, {{rec::kRecordName, {'A', 0, 0}}}},
        Readable{R"({"values": {"on1": 33, "off": 300, "on2": 55}, "entries": [{"number": 1}]})", 0,
                 {{rec::kOnValue1, {33}}, {rec::kOnValue1Copy, {33, 44, 55}}, {rec::kOffValue, {44, 55}}}},
        // Derived texts are accepted and not read; a readable field wins over "cells" for its cells.
        Readable{R"({"entries": [{"number": 1, "send_mode": 1, "send_mode_text": "DBCLICK", "relay_text": "?"}]})", 0, {}},
        Readable{R"({"device_settings": {"identity": "KSV R-7B53"}, "entries": [{"number": 1}]})", 0, {}},
        Readable{R"({"entries": [{"number": 1, "cells": "02 41 42 FF*97", "tx": "41 43"}]})", 0,
                 {{cellAt(cell::kTxCount), {2, 0x41, 0x43}}}},
        Readable{R"({"entries": [{"number": 1, "cells": "FF*94 07 FF*5", "delay_time": 5}]})", 0, {{cellAt(cell::kDelayTime), {5}}}},
        // "--" takes what the readable fields and the store give: here the store's FF.
        Readable{R"({"entries": [{"number": 1, "cells": "-- 33 -- 34 FF*96", "tx": "41"}]})", 0,
                 {{cellAt(cell::kTxCount), {1, 0x41, 0xFF, 0x34}}}},
        Readable{R"({"entries": [{"number": 1, "cells": ["02 41", "42 FF*97"], "tx": "41 42",
                     "other_bytes": {"111": "00", "2": "09"}}]})", 0,
                 {{cellAt(cell::kTxCount), {2, 0x41, 0x42}}, {rec::kReserved111, {0}}, {rec::kRecordIndex, {9}}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The one-line document is the file the window saves after a new project, 41 42 43 typed into the
// TX cells, "儲存" and "儲存檔案": the other records and the settings as a new project has them.
TEST(ProjectBuild, AOneLineDocumentIsANewProjectWithOneStoredEntry) {
  std::string error;
  const auto file = buildProject(R"({"entries": [{"number": 1, "tx": "41 42 43"}]})", error);
  ASSERT_TRUE(file.has_value()) << error;
  const auto untouched = untouchedRecord();
  // The loop starts at 1 because record 0 is the stored entry, and it ends before the device
  // settings, which are checked separately below.
  for (std::size_t i = 1; i < kEntryCount; ++i)
    EXPECT_TRUE(std::equal(untouched.begin(), untouched.end(), file->begin() + static_cast<std::ptrdiff_t>(kRecordSize * i)))
        << "record " << i;
  const auto d = file->begin() + static_cast<std::ptrdiff_t>(kRecordSize * kDeviceSettingsIndex);
  // The device settings use the same head as an entry: their index is 3F, record 63, and the
  // serial format is 58. The 0A in cell 0 is a count, and the ten characters "KSV R-7B52" follow
  // it in cells 1..10.
  const std::uint8_t head[] = {0x01, 0xFF, 0x3F, 0x58, 0x00, 0x01, 0x00, 0xFF, 0x0A, 'K', 'S', 'V', ' ', 'R', '-',
                               '7', 'B', '5', '2', 0xFF, 'K', 'S', 'V', '!'};
  EXPECT_TRUE(std::equal(std::begin(head), std::end(head), d));
  EXPECT_EQ(d[dev::kJointSetting], 0);
  EXPECT_EQ(d[dev::kLedUnits], 0xFF);
  // The string is read from the file bytes up to its first zero, so this also needs the model name
  // to be closed by one.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&d[dev::kModelName])), "7B52K");
  // The tail is seven 32-bit numbers, low byte first: baud position 5, parity 0, data bits 0, stop
  // bits 1 and the three values 255. Then come the flag as four zero bytes and the model tag as
  // four characters without a closing zero.
  const std::uint8_t tail[] = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0,
                               0, 0, 0, 0, '7', 'B', '5', '2'};
  EXPECT_TRUE(std::equal(std::begin(tail), std::end(tail), file->begin() + project::kSettingsBlockOffset));
}

struct BadReadable {
  const char* json;
  const char* message;  // the error begins with this
};
void PrintTo(const BadReadable& c, std::ostream* os) { *os << c.json; }
class ReadableErrors : public ::testing::TestWithParam<BadReadable> {};

// Each document has to be refused, and the message has to start with the path of the value at
// fault. Where a path has an index, it is the place in the JSON array and counts from zero, even
// though "number" counts from one.
TEST_P(ReadableErrors, NameTheJsonPathOfTheBadValue) {
  std::string error;
  EXPECT_FALSE(buildProject(GetParam().json, error).has_value());
  EXPECT_EQ(error.substr(0, std::string_view(GetParam().message).size()), GetParam().message) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadableErrors,
    ::testing::Values(
        BadReadable{R"({"entries": [{"number": 64}]})", "entries[0].number: 64 is out of range 1..63"},
        BadReadable{R"({"entries": [{"tx": "41"}]})", "entries[0].number: missing"},
        BadReadable{R"({"entries": [{"number": 1}, {"number": 1}]})", "entries[1].number: entry 1 is given twice (also at entries[0])"},
        BadReadable{R"({"entries": [{"number": 1, "tx": "41 4G"}]})", "entries[0].tx: \"4G\" is not a byte in hex"},
        BadReadable{R"({"entries": [{"number": 1, "tx": "00*46"}]})", "entries[0].tx: holds 46 bytes, at most 45 fit"},
        BadReadable{R"({"entries": [{"number": 1, "rx2": "00*16"}]})", "entries[0].rx2: holds 16 bytes, at most 15 fit"},
        BadReadable{R"({"entries": [{"number": 1, "send_mode": 23}]})", "entries[0].send_mode: 23 is not a send mode"},
        BadReadable{R"({"entries": [{"number": 1, "send_mode": 1, "send_mode_text": 5}]})",
                    "entries[0].send_mode_text: must be a string, not a number"},
        BadReadable{R"({"entries": [{"number": 1, "relay": 9}]})", "entries[0].relay: 9 is not a relay choice"},
        BadReadable{R"({"entries": [{"number": 1, "option": 6}]})", "entries[0].option: 6 is out of range 0..5"},
        BadReadable{R"({"entries": [{"number": 1, "read_value": 3}]})", "entries[0].read_value: is kept only with option 4 or 5"},
        BadReadable{R"({"entries": [{"number": 1, "links": {"rx1": 256}}]})", "entries[0].links.rx1: 256 is out of range 0..255"},
        BadReadable{R"({"entries": [{"number": 1, "links": {"rx3": 1}}]})", "entries[0].links.rx3: unknown key"},
        BadReadable{R"({"entries": [{"number": 1, "serial_format": {"baud": 9601}}]})",
                    "entries[0].serial_format.baud: 9601 is not a baud rate"},
        BadReadable{R"({"entries": [{"number": 1, "colour": "red"}]})", "entries[0].colour: unknown key"},
        BadReadable{R"({"entries": [{"number": 1, "cells": ["41", "ZZ"]}]})", "entries[0].cells[1]: \"ZZ\" is not a byte in hex"},
        BadReadable{R"({"entries": [{"number": 1, "cells": "FF*99"}]})", "entries[0].cells: holds 99 bytes, needs 100"},
        BadReadable{R"({"entries": [{"number": 1, "cells": "02 41 -- FF*97"}], "unused_records": [{"number": 2, "bytes": "-- 00*213"}]})",
                    "unused_records[0].bytes: \"--\" stands for a cell a readable field gives; it is read in \"cells\" only"},
        BadReadable{R"({"entries": [{"number": 1, "cells": "-- FF*98"}]})", "entries[0].cells: holds 99 bytes, needs 100"},
        BadReadable{R"({"entries": [{"number": 1, "other_bytes": {"214": "00"}}]})",
                    "entries[0].other_bytes.214: the key must be a byte offset 0..213"},
        BadReadable{R"({"entries": [{"number": 1, "other_bytes": {"210": "00 00 00 00 00"}}]})",
                    "entries[0].other_bytes.210: holds 5 bytes, at most 4 fit"},
        BadReadable{R"({"entries": [{"number": 1, "other_bytes": {"0": "00"}}]})", "entries[0].other_bytes.0: byte 0 marks"},
        BadReadable{R"({"entries": [{"number": 2}], "unused_records": [{"number": 2, "bytes": "00*214"}]})",
                    "unused_records[0].number: entry 2 is given twice (also at entries[0])"},
        BadReadable{R"({"unused_records": [{"number": 2, "bytes": "01 00*213"}]})", "unused_records[0].bytes: byte 0 is 01"},
        BadReadable{R"({"device_settings": {"led_units": [{"loop_bits": [16]}, {}, {}, {}]}})",
                    "device_settings.led_units[0].loop_bits[0]: 16 is out of range 0..15"},
        BadReadable{R"({"device_settings": {"led_units": [{"model": "QL-X"}, {}, {}, {}]}})",
                    "device_settings.led_units[0].model: \"QL-X\" is not an LED model"},
        BadReadable{R"({"device_settings": {"identity": 7}})", "device_settings.identity: must be a string, not a number"},
        BadReadable{R"({"transfer_settings": {"baud": 9600, "baud_index": 5}})", "transfer_settings.baud: give it or \"baud_index\""},
        BadReadable{R"({"transfer_settings": {"parity": "mark"}})", "transfer_settings.parity: \"mark\" is not a parity"},
        BadReadable{R"({"model_tag": "7B53"})", "model_tag: \"7B53\" is not this model's tag"},
        BadReadable{R"({"format": "r7b52k-project", "format_version": 4})",
                    "format_version: 4 is not a version this program reads (1, 2 or 3)"},
        // A key given twice in one object: the parser would keep one in silence.
        BadReadable{R"({"entries": [{"number": 1, "links": {"rx1": 5, "rx1": 7}}]})",
                    "entries[0].links.rx1: the key is given twice in its object"},
        BadReadable{R"({"entries": [{"number": 1}, {"number": 2, "tx": "41", "n\u0061me": "A", "name": "B"}]})",
                    "entries[1].name: the key is given twice in its object"},
        BadReadable{R"({"values": {"on1": 1}, "values": {"on1": 2}})", "values: the key is given twice in its object"},
        BadReadable{R"({"device_settings": {"led_units": [{}, {}, {"id": 1, "id": 1}, {}]}})",
                    "device_settings.led_units[2].id: the key is given twice in its object"},
        BadReadable{R"({"entries": [{"number": 1, "send_mode": 23}]})",
                    "entries[0].send_mode: 23 is not a send mode of the list (0..21, 26, 31 ... 201, or null)"},
        BadReadable{R"({"entries": [{"number": 1, "serial_format": {"parity": "mark"}}]})",
                    "entries[0].serial_format.parity: \"mark\" is not a parity of the list (\"none\", \"odd\", \"even\", or null)"},
        BadReadable{R"({"entries": [{"number": 1, "tx": "00*45", "rx1": "00*16"}]})", "entries[0].rx1: holds 16 bytes, at most 15 fit"},
        BadReadable{R"({"device_settings": {"layout": 7}})", "device_settings.layout: 7 is not a layout of the list (3, 6, 8, 9, 12)"},
        BadReadable{R"({"device_settings": {"layout": 3, "key_areas": []}})", "device_settings.layout: give it or \"key_areas\", not both"},
        BadReadable{R"({"device_settings": {"led_units": [{"loops": [11]}, {}, {}, {}]}})",
                    "device_settings.led_units[0].loops[0]: 11 is not a loop of the list (1..10)"},
        BadReadable{R"({"device_settings": {"led_units": [{"loops": [6, 6]}, {}, {}, {}]}})",
                    "device_settings.led_units[0].loops[1]: loop 6 is given twice"},
        BadReadable{R"({"device_settings": {"led_units": [{"loops": [6], "loop_mask": "0100"}, {}, {}, {}]}})",
                    "device_settings.led_units[0].loops: give one of \"loops\", \"loop_mask\" and \"loop_bits\""},
        BadReadable{R"({"device_settings": {"led_units": [{"loop_mask": "01G0"}, {}, {}, {}]}})",
                    "device_settings.led_units[0].loop_mask: must be four hex digits"},
        BadReadable{R"({"format": "other"})", "format: \"other\" is not \"r7b52k-project\""},
        BadReadable{R"({"entries": {}})", "entries: must be an array, not an object"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace kpx::cli
