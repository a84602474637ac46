// The project file: layout of a save, what an open accepts, and saving without losing the old file.
#include "document/project_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "document/output_file.h"
#include "temp_dir.h"

using namespace kpx;
namespace fs = std::filesystem;

namespace {

const ModelTag kTag = buildModelTag();

std::vector<std::uint8_t> readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using kpx::test::TempDir;

}  // namespace

TEST(ProjectFileEncode, LayoutOfASaveAfterStartUp) {
  KeyTable table;
  resetToStartUp(table);
  const project::SettingsBlock block{5, 0, 0, 1, 255, 300, -1};
  // No file was opened: no tag was read.
  const auto file = project::encode(table, block, 0, project::tagToSave(ModelTag{}, kTag));
  ASSERT_EQ(file.size(), 13732u);
  struct Expect {
    std::size_t offset;
    std::uint8_t value;
  };
  const Expect bytes[] = {
      {0, 0x00},      {1, 0x00},      {2, 0xFF},       {108, 0xFF},     {109, 0x00},     {213, 0x00},
      {214 + 2, 0xFF}, {13695, 0x00},
      {13696, 5},     {13697, 0},     {13700, 0},      {13704, 0},      {13708, 1},
      {13712, 0xFF},  {13713, 0x00},  {13716, 0x2C},   {13717, 0x01},   {13720, 0xFF},
      {13723, 0xFF},  {13724, 0},     {13727, 0},
      {13728, '7'},   {13729, 'B'},   {13730, '5'},    {13731, '2'},
  };
  for (const Expect& e : bytes) EXPECT_EQ(file[e.offset], e.value) << "offset " << e.offset;
}

// The save against an image built by hand: 64 records that all differ (record i, byte b holds
// (7i + 3b + 1) mod 256), the seven numbers of the settings block and the advanced flag as 32-bit
// little-endian integers, the tag last.
TEST(ProjectFileEncode, SaveOfRecordsThatDifferMatchesAHandBuiltImage) {
  KeyTable table;
  for (std::size_t i = 0; i < 64; ++i)
    for (std::size_t b = 0; b < 214; ++b) table.record(i)[b] = static_cast<std::uint8_t>(7 * i + 3 * b + 1);
  const project::SettingsBlock block{7, 1, 2, 0, 300, -2, 65536};
  const ModelTag tag{'7', 'B', '5', '2'};
  const auto file = project::encode(table, block, 1, tag);

  std::vector<std::uint8_t> image;
  for (std::size_t i = 0; i < 64; ++i)
    for (std::size_t b = 0; b < 214; ++b) image.push_back(static_cast<std::uint8_t>(7 * i + 3 * b + 1));
  const std::uint8_t tail[] = {
      0x07, 0x00, 0x00, 0x00,  // baud index 7
      0x01, 0x00, 0x00, 0x00,  // data bits index 1
      0x02, 0x00, 0x00, 0x00,  // parity index 2
      0x00, 0x00, 0x00, 0x00,  // stop bits index 0
      0x2C, 0x01, 0x00, 0x00,  // 300
      0xFE, 0xFF, 0xFF, 0xFF,  // -2
      0x00, 0x00, 0x01, 0x00,  // 65536
      0x01, 0x00, 0x00, 0x00,  // the advanced flag
      '7',  'B',  '5',  '2',
  };
  image.insert(image.end(), std::begin(tail), std::end(tail));
  ASSERT_EQ(image.size(), 13732u);
  ASSERT_EQ(file.size(), image.size());
  for (std::size_t k = 0; k < image.size(); ++k) ASSERT_EQ(file[k], image[k]) << "offset " << k;
}

TEST(ProjectFileEncode, AForeignTagReadByAnOpenIsWrittenBack) {
  const ModelTag foreign{'T', 'M', '6', '4'};
  EXPECT_EQ(project::tagToSave(foreign, kTag), foreign);
  EXPECT_EQ(project::tagToSave(ModelTag{0, 0, 0, 0}, kTag), kTag);
  EXPECT_EQ(project::tagToSave(ModelTag{0, 0, 0, 'x'}, kTag), (ModelTag{0, 0, 0, 'x'}));
}

TEST(ProjectFileDecode, ReadsEveryPartOfAFileBuiltByteByByte) {
  std::vector<std::uint8_t> file(13732, 0);
  file[0] = 1;                      // record 0 in use
  file[114] = 'K';                  // its name
  file[214 * 63 + 99] = 2;          // JointSetting
  file[13696] = 8;                  // baud index 38400
  file[13700] = 1;                  // 7 bits
  file[13704] = 2;                  // even
  file[13708] = 0;                  // 2 bits
  file[13724] = 1;                  // advanced
  std::copy(kTag.begin(), kTag.end(), file.begin() + 13728);
  KeyTable table;
  const auto d = project::decode(file, table);
  EXPECT_EQ(d.tableBytes, 13696u);
  EXPECT_EQ(table.record(0)[0], 1);
  EXPECT_EQ(table.record(0)[114], 'K');
  EXPECT_EQ(table.deviceSettings()[99], 2);
  EXPECT_EQ(d.block.baudIndex, 8);
  EXPECT_EQ(d.block.dataBitsIndex, 1);
  EXPECT_EQ(d.block.parityIndex, 2);
  EXPECT_EQ(d.block.stopBitsIndex, 0);
  EXPECT_EQ(d.advancedFlag, 1);
  EXPECT_TRUE(project::accepted(d, kTag));
}

TEST(ProjectFileDecode, AcceptedOnlyWithTheFlagAndTheWholeTag) {
  std::vector<std::uint8_t> full(13732, 0);
  std::copy(kTag.begin(), kTag.end(), full.begin() + 13728);
  struct Case {
    std::size_t length;
    bool accepted;
  };
  // Shorter files end before the flag or inside the tag; longer files are read up to the tag.
  const Case cases[] = {{0, false},     {100, false},   {13696, false}, {13724, false},
                        {13725, false}, {13731, false}, {13732, true},  {13733, true}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file(full.begin(), full.begin() + std::min(c.length, full.size()));
    file.resize(c.length, 0x99);
    KeyTable table;
    table.fill(0x5A);
    const auto d = project::decode(file, table);
    EXPECT_EQ(project::accepted(d, kTag), c.accepted) << c.length;
    EXPECT_EQ(d.tableBytes, std::min<std::size_t>(c.length, 13696)) << c.length;
    EXPECT_EQ(d.advancedFlagBytes, c.length <= 13724 ? 0u : std::min<std::size_t>(c.length - 13724, 4)) << c.length;
  }
  std::vector<std::uint8_t> foreign = full;
  foreign[13731] = '3';
  KeyTable table;
  EXPECT_FALSE(project::accepted(project::decode(foreign, table), kTag));
}

// Every length from an empty file to one byte more than a whole project: accepted only from the
// end of the tag on; the table takes what the file holds of it.
TEST(ProjectFileDecode, EveryLength) {
  std::vector<std::uint8_t> full(13733, 0x3C);
  std::copy(kTag.begin(), kTag.end(), full.begin() + 13728);
  KeyTable table;
  for (std::size_t length = 0; length <= full.size(); ++length) {
    table.fill(0x5A);
    const auto d = project::decode(std::span(full).first(length), table);
    ASSERT_EQ(project::accepted(d, kTag), length >= 13732) << length;
    ASSERT_EQ(d.tableBytes, std::min<std::size_t>(length, 13696)) << length;
    const auto bytes = table.bytes();
    ASSERT_EQ(std::count(bytes.begin(), bytes.end(), 0x3C), static_cast<std::ptrdiff_t>(d.tableBytes)) << length;
  }
}

TEST(ProjectFileIo, SaveThenReadGivesTheSameBytes) {
  TempDir dir;
  const auto path = (dir.path / "a.kpx").string();
  KeyTable table;
  project::clearTable(table);
  project::fillNewDeviceSettings(table, kDeviceIdentity);
  const auto bytes = project::encode(table, {}, 0, kTag);
  std::string error;
  ASSERT_TRUE(output::writeWholeFile(path, bytes, error)) << error;
  std::vector<std::uint8_t> back;
  ASSERT_EQ(project::readFileHead(path, back), project::ReadStatus::Ok);
  EXPECT_EQ(back, bytes);
  // Nothing but the project file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(ProjectFileIo, AFailedSaveKeepsThePreviousFile) {
  TempDir dir;
  const auto path = dir.path / "keep.kpx";
  std::ofstream(path, std::ios::binary) << "previous";
  std::string error;
  // A folder where the file should go.
  fs::create_directory(dir.path / "folder.kpx");
  EXPECT_FALSE(output::writeWholeFile((dir.path / "folder.kpx").string(), std::vector<std::uint8_t>(10, 1), error));
  EXPECT_FALSE(error.empty());
  // A folder that is missing.
  EXPECT_FALSE(output::writeWholeFile((dir.path / "missing" / "x.kpx").string(), std::vector<std::uint8_t>(10, 1), error));
  // A path through a regular file: refused for every user, root included.
  error.clear();
  EXPECT_FALSE(output::writeWholeFile((path / "x.kpx").string(), std::vector<std::uint8_t>(10, 1), error));
  EXPECT_FALSE(error.empty());
  // A read-only folder (root ignores permissions, so only check when they apply).
  fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(dir.path.c_str(), W_OK) != 0) {
    EXPECT_FALSE(output::writeWholeFile(path.string(), std::vector<std::uint8_t>(10, 1), error));
  }
  fs::permissions(dir.path, fs::perms::owner_all);
  const auto kept = readAll(path);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous");
}

TEST(ProjectFileIo, UnreadableFiles) {
  TempDir dir;
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(project::readFileHead((dir.path / "none.kpx").string(), bytes), project::ReadStatus::Unreadable);
  EXPECT_EQ(project::readFileHead(dir.path.string(), bytes), project::ReadStatus::Unreadable);
  const auto empty = dir.path / "empty.kpx";
  std::ofstream(empty, std::ios::binary).flush();
  EXPECT_EQ(project::readFileHead(empty.string(), bytes), project::ReadStatus::Ok);
  EXPECT_TRUE(bytes.empty());
}

// Why a read failed, and the whole size of a file longer than a project (only 13732 bytes read).
TEST(ProjectFileIo, ReadSaysWhyAndHowLong) {
  TempDir dir;
  std::vector<std::uint8_t> bytes;
  const project::HeadRead missing = project::readFileHeadWithReason((dir.path / "none.kpx").string(), bytes);
  EXPECT_EQ(missing.status, project::ReadStatus::Unreadable);
  EXPECT_EQ(missing.error, ENOENT);
  const project::HeadRead folder = project::readFileHeadWithReason(dir.path.string(), bytes);
  EXPECT_EQ(folder.status, project::ReadStatus::Unreadable);
  EXPECT_EQ(folder.error, EISDIR);
  EXPECT_FALSE(folder.notRegular);
  const project::HeadRead device = project::readFileHeadWithReason("/dev/null", bytes);
  EXPECT_EQ(device.status, project::ReadStatus::Unreadable);
  EXPECT_TRUE(device.notRegular);
  EXPECT_EQ(device.error, 0);
  const auto longer = dir.path / "longer.kpx";
  std::ofstream(longer, std::ios::binary) << std::string(13732 + 5, 'x');
  const project::HeadRead read = project::readFileHeadWithReason(longer.string(), bytes);
  EXPECT_EQ(read.status, project::ReadStatus::Ok);
  EXPECT_EQ(read.size, 13737u);
  EXPECT_EQ(bytes.size(), 13732u);
}

TEST(ProjectDefaults, NewProjectTableAndDeviceSettings) {
  KeyTable table;
  table.fill(0x77);
  project::clearTable(table);
  project::fillNewDeviceSettings(table, "KSV R-7B52");
  for (std::size_t i = 0; i < 63; ++i) {
    const auto r = table.record(i);
    for (std::size_t b = 0; b < kRecordSize; ++b) ASSERT_EQ(r[b], b == rec::kSendMode ? 1 : 0) << i << ":" << b;
  }
  const auto d = table.deviceSettings();
  const std::uint8_t block[22] = {0x3F, 0x58, 0x00, 0x01, 0x00, 0xFF, 0x0A, 'K', 'S', 'V', ' ',
                                  'R',  '-',  '7',  'B',  '5',  '2',  0xFF, 'K', 'S', 'V', '!'};
  for (std::size_t i = 0; i < 22; ++i) EXPECT_EQ(d[2 + i], block[i]) << "block byte " << i;
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[1], 0);
  for (std::size_t b = 24; b <= 95; ++b) EXPECT_EQ(d[b], 0xFF) << b;
  for (std::size_t b : {96, 97, 98, 99}) EXPECT_EQ(d[b], 0) << b;
  for (std::size_t b = 100; b <= 111; ++b) EXPECT_EQ(d[b], 0xFF) << b;
  EXPECT_EQ(recordName(d), "7B52K");
  EXPECT_EQ(d[112], 0);
  EXPECT_EQ(d[113], 0);
}
