// The JSON form of a project and the way back: dump then build gives the file byte for byte
// (generated projects and the reference files), and a bad value names its JSON path.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "document/cp950.h"
#include "document/editor_state.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "project_build.h"
#include "project_json.h"

namespace kpx::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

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
  static const char* const kTexts[] = {"大門開啟", "投影機電源", "OK", "", "燈光 ON/OFF", "窗簾下降 12", "音量＋"};
  std::uniform_int_distribution<int> pick(0, 9);
  const int kind = pick(rng);
  std::fill_n(r.begin() + rec::kRecordName, rec::kRecordNameSize, std::uint8_t{0});
  if (kind < 7) {
    const auto cp950 = text::toCp950(kTexts[kind]);
    ASSERT_TRUE(cp950.has_value());
    std::copy(cp950->begin(), cp950->end(), r.begin() + rec::kRecordName);
    if (kind == 6) r[rec::kRecordName + 60] = 0x55;  // a stray byte after the terminating zero
  } else {
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = 0; i < rec::kRecordNameSize; ++i)
      r[rec::kRecordName + i] = static_cast<std::uint8_t>(byte(rng));
  }
}

Bytes randomProject(std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> coin(0, 3);
  KeyTable table;
  for (auto& b : table.bytes()) b = static_cast<std::uint8_t>(coin(rng) == 0 ? 0xFF : byte(rng));
  for (std::size_t i = 0; i < kRecordCount; ++i) {
    auto r = table.record(i);
    const int use = coin(rng);
    r[rec::kInUse] = use == 0 ? 0 : use == 1 ? 0xFF : use == 2 ? kInUseMark : static_cast<std::uint8_t>(byte(rng));
    randomName(rng, r);
  }
  std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max());
  project::SettingsBlock block{any(rng), any(rng) % 3, any(rng), -1, 255, any(rng), 0};
  const std::int32_t flag = coin(rng) == 0 ? any(rng) : coin(rng) % 2;
  return project::encode(table, block, flag, buildModelTag());
}

TEST(ProjectBuild, DumpThenBuildGivesGeneratedProjectsBackByteForByte) {
  std::mt19937 rng(20261216);
  for (int run = 0; run < 50; ++run) {
    const Bytes file = randomProject(rng);
    std::string error;
    const Bytes back = dumpThenBuild(file, error);
    ASSERT_EQ(error, "") << "run " << run;
    ASSERT_EQ(back, file) << "run " << run;
  }
}

TEST(ProjectBuild, DumpThenBuildGivesReferenceFilesBack) {
  for (const char* name : {"saved.kpx", "advanced.kpx"}) {
    std::ifstream in(std::string(KPX_SOURCE_DIR "/fuzz/corpus/project_file/") + name, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), project::kFileSize) << name;
    std::string error;
    EXPECT_EQ(dumpThenBuild(file, error), file) << name << ": " << error;
  }
}

// A new project with entry 3 (index 2) in use, as the base of the error cases.
std::string baseJson() {
  KeyTable table;
  project::clearTable(table);
  project::fillNewDeviceSettings(table, kDeviceIdentity);
  auto r = table.record(2);
  std::fill(r.begin() + 1, r.begin() + rec::kRecordName, kEmptyByte);  // the name area stays zero
  r[rec::kInUse] = kInUseMark;
  r[rec::kRecordIndex] = 2;
  r[rec::kSerialFormat] = 0x58;
  r[rec::kRelayMode] = 0;
  r[rec::kSendMode] = 1;
  r[rec::kCheckOption] = 0;
  const std::uint8_t tx[] = {0x02, 0x41, 0x42};
  std::copy(std::begin(tx), std::end(tx), r.begin() + cell::byteOffset(cell::kTxCount));
  setRecordName(r, *text::toCp950("大門開啟"));
  project::SettingsBlock block{5, 0, 0, 1, 255, 255, 255};
  const Bytes file = project::encode(table, block, 0, buildModelTag());
  KeyTable check;
  return projectJson(check, project::decode(file, check));
}

struct BadJson {
  const char* anchor;       // text of the base JSON that is replaced ...
  const char* replacement;  // ... by this
  const char* message;      // the error begins with this
};

// Test names show the JSON path of the case.
void PrintTo(const BadJson& c, std::ostream* os) {
  const std::string_view message = c.message;
  *os << message.substr(0, message.find(':'));
}

class BuildErrors : public ::testing::TestWithParam<BadJson> {};

TEST_P(BuildErrors, NameTheJsonPathOfTheBadValue) {
  const BadJson& c = GetParam();
  std::string json = baseJson();
  const auto at = json.find(c.anchor);
  ASSERT_NE(at, std::string::npos) << c.anchor << " not in\n" << json;
  json.replace(at, std::string_view(c.anchor).size(), c.replacement);
  std::string error;
  EXPECT_FALSE(buildProject(json, error).has_value());
  EXPECT_EQ(error.substr(0, std::string_view(c.message).size()), c.message) << error;
}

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
  const std::size_t e = 214 * 4;  // record 4
  const std::uint8_t expectedHead[] = {0x01, 0xFF, 0x04, 0xFF, 0x00, 0x01, 0x00, 0xFF, 0x01, 0x33, 0xFF};
  EXPECT_TRUE(std::equal(std::begin(expectedHead), std::end(expectedHead), file->begin() + e));
  const std::uint8_t name[] = {0xB5, 0xA1, 0xC3, 0xAE, 0x00};  // 窗簾 in Big5
  EXPECT_TRUE(std::equal(std::begin(name), std::end(name), file->begin() + e + 114));
  const std::uint8_t cleared[214] = {0, 0, 0, 0, 0, 1};  // record 0 as a new project leaves it
  EXPECT_TRUE(std::equal(std::begin(cleared), std::end(cleared), file->begin()));
}

}  // namespace
}  // namespace kpx::cli
