// The reference project tests/data/reference.kpx read as plain bytes: every field it sets, at the
// offset the file layout gives, written here as numbers. Nothing of the program reads the file, so
// a writer or reader that puts a field one cell off is caught by the other tests that use it.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes come back exactly as stored, with no whitespace skipped. A file that cannot be opened
// gives an empty result rather than an error, so each test compares the size with kFileSize before
// it looks at any field.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file is read once, on the first call, and every test then shares the same constant bytes.
// KPX_TEST_DATA has to be a string literal, because it is joined to the file name at compile time.
const Bytes& reference() {
  static const Bytes bytes = readFile(KPX_TEST_DATA "/reference.kpx");
  return bytes;
}

// The length stops at the first zero byte and leaves it out, so text("7B52") is four bytes. A
// table that expects a closing 00 adds it itself.
Bytes text(const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); }
// Round brackets matter here: they ask for n copies of value, where braces would mean a list of
// two elements.
Bytes fill(std::size_t n, std::uint8_t value) { return Bytes(n, value); }
// Each part may be a braced list or the result of text() or fill(), so {0x0C} stands for one byte.
// The parts follow each other without any separator.
Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Where each record starts: record i at 214 x i.
constexpr std::size_t kRecord0 = 0, kRecord1 = 214, kRecord2 = 428, kRecord3 = 642, kRecord4 = 856,
                      kRecord5 = 1070, kRecord40 = 8560, kRecord61 = 13054, kRecord62 = 13268, kRecord63 = 13482;
// 64 records of 214 bytes end at 13696. The tail adds eight values of four bytes and a four-byte
// tag: 13696 + 32 + 4 = 13732.
constexpr std::size_t kFileSize = 13732;

// The number of bytes is also the width of the check: a text listed with its closing FF or 00 is
// checked for where it ends as well as for what it says.
struct Field {
  const char* what;
  std::size_t offset;  // from the start of the file
  Bytes bytes;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Field. Without it
// a table used as a test parameter would be printed as raw object bytes.
void PrintTo(const Field& f, std::ostream* os) { *os << f.what; }

// One table per record: what the entry holds, field by field.
const std::vector<Field> kEntry1 = {
    {"entry 1 in use", kRecord0 + 0, {0x01}},
    {"entry 1 1 ON", kRecord0 + 1, {0x21}},
    {"entry 1 own index", kRecord0 + 2, {0x00}},
    {"entry 1 serial format 19200 8O1", kRecord0 + 3, {0x7A}},
    {"entry 1 relay 一 ON 二 OFF", kRecord0 + 4, {0x05}},
    {"entry 1 send mode 55 ms", kRecord0 + 5, {0x0C}},
    {"entry 1 option TX 16", kRecord0 + 6, {0x01}},
    {"entry 1 read value empty", kRecord0 + 7, {0xFF}},
    {"entry 1 TX count and bytes PWRON, then empty", kRecord0 + 8, {0x05, 'P', 'W', 'R', 'O', 'N', 0xFF}},
    {"entry 1 second TX string at cell 16", kRecord0 + 24, {0x04, 'P', 'W', 'R', '?', 0xFF}},
    {"entry 1 RX1 OK", kRecord0 + 56, {0x02, 'O', 'K', 0xFF}},
    {"entry 1 cell 64 empty", kRecord0 + 72, {0xFF}},
    {"entry 1 RX1 link 3", kRecord0 + 73, {0x03}},
    {"entry 1 RX2 NG", kRecord0 + 74, {0x02, 'N', 'G', 0xFF}},
    {"entry 1 RX2 link 4", kRecord0 + 91, {0x04}},
    {"entry 1 schedule time 15", kRecord0 + 92, {0x0F}},
    {"entry 1 schedule link 6", kRecord0 + 93, {0x06}},
    {"entry 1 delay link 7", kRecord0 + 95, {0x07}},
    {"entry 1 delay time 25", kRecord0 + 102, {0x19}},
    {"entry 1 value copies and device-wide values", kRecord0 + 108, {0x21, 0x2C, 0x37, 0xFF, 0x2C, 0x37}},
    {"entry 1 name 大門開啟 in Big5", kRecord0 + 114, {0xA4, 0x6A, 0xAA, 0xF9, 0xB6, 0x7D, 0xB1, 0xD2, 0x00}},
};

// Entry N is record N - 1, and byte 2 repeats that index: entry 3 starts at 2 x 214 = 428 and
// holds 02. Cell c lies at record byte 8 + c, so the second string at cell 32 is at byte 40 and
// the empty cell 31 before it at byte 39. Strings are stored as a count, the characters and then
// FF here, while the name is Big5 closed by 00.
const std::vector<Field> kEntry3 = {
    {"entry 3 in use", kRecord2 + 0, {0x01}},
    {"entry 3 own index", kRecord2 + 2, {0x02}},
    {"entry 3 serial format 2400 8E2", kRecord2 + 3, {0x23}},
    {"entry 3 relay 連動式 OFF", kRecord2 + 4, {0x08}},
    {"entry 3 send mode 175 ms", kRecord2 + 5, {0x24}},
    {"entry 3 option TX 32", kRecord2 + 6, {0x02}},
    {"entry 3 TX LGT, then empty", kRecord2 + 8, {0x03, 'L', 'G', 'T', 0xFF}},
    {"entry 3 cell 31 empty before the second string", kRecord2 + 39, {0xFF}},
    {"entry 3 second TX string at cell 32", kRecord2 + 40, {0x03, 'L', 'G', '?', 0xFF}},
    {"entry 3 RX1 ACK", kRecord2 + 56, {0x03, 'A', 'C', 'K', 0xFF}},
    {"entry 3 RX1 link 8", kRecord2 + 73, {0x08}},
    {"entry 3 RX2 BUSY", kRecord2 + 74, {0x04, 'B', 'U', 'S', 'Y', 0xFF}},
    {"entry 3 RX2 link 9", kRecord2 + 91, {0x09}},
    {"entry 3 schedule time 30", kRecord2 + 92, {0x1E}},
    {"entry 3 schedule link 11", kRecord2 + 93, {0x0B}},
    {"entry 3 delay link 12", kRecord2 + 95, {0x0C}},
    {"entry 3 delay time 40", kRecord2 + 102, {0x28}},
    {"entry 3 name 投影機電源", kRecord2 + 114, {0xA7, 0xEB, 0xBC, 0x76, 0xBE, 0xF7, 0xB9, 0x71, 0xB7, 0xBD, 0x00}},
};

// Schedule and delay are not laid out alike: the schedule time at byte 92 is followed directly by
// its link at 93, but the delay link at 95 comes well before the delay time at 102.
const std::vector<Field> kEntry6 = {
    {"entry 6 in use", kRecord5 + 0, {0x01}},
    {"entry 6 own index", kRecord5 + 2, {0x05}},
    {"entry 6 serial format 38400 7N1", kRecord5 + 3, {0x8C}},
    {"entry 6 relay 連動式 ON", kRecord5 + 4, {0x07}},
    {"entry 6 send mode DBCLICK", kRecord5 + 5, {0x00}},
    {"entry 6 option RX / UP", kRecord5 + 6, {0x03}},
    {"entry 6 TX CURT=1", kRecord5 + 8, {0x06, 'C', 'U', 'R', 'T', '=', '1', 0xFF}},
    {"entry 6 RX1 UP", kRecord5 + 56, {0x02, 'U', 'P', 0xFF}},
    {"entry 6 RX1 link 13", kRecord5 + 73, {0x0D}},
    {"entry 6 RX2 DN", kRecord5 + 74, {0x02, 'D', 'N', 0xFF}},
    {"entry 6 RX2 link 14", kRecord5 + 91, {0x0E}},
    {"entry 6 schedule time 45 and link 16", kRecord5 + 92, {0x2D, 0x10}},
    {"entry 6 delay link 17", kRecord5 + 95, {0x11}},
    {"entry 6 delay time 50", kRecord5 + 102, {0x32}},
    {"entry 6 name 窗簾下降", kRecord5 + 114, {0xB5, 0xA1, 0xC3, 0xAE, 0xA4, 0x55, 0xAD, 0xB0, 0x00}},
};

// Send modes given in milliseconds fit ms / 5 + 1 throughout these tables: 1000 ms gives 201 (C9)
// and 55 ms gives 12 (0C). An empty RX string has FF in its count cell too, not a count of zero.
const std::vector<Field> kEntry41 = {
    {"entry 41 in use", kRecord40 + 0, {0x01}},
    {"entry 41 own index", kRecord40 + 2, {0x28}},
    {"entry 41 serial format 7200 7E2", kRecord40 + 3, {0x47}},
    {"entry 41 relay 一 OFF 二 ON", kRecord40 + 4, {0x06}},
    {"entry 41 send mode 1000 ms", kRecord40 + 5, {0xC9}},
    {"entry 41 option read value +", kRecord40 + 6, {0x04}},
    {"entry 41 read value 16", kRecord40 + 7, {0x10}},
    {"entry 41 TX VOL?", kRecord40 + 8, {0x04, 'V', 'O', 'L', '?', 0xFF}},
    {"entry 41 RX1 V=7F", kRecord40 + 56, {0x04, 'V', '=', '7', 'F', 0xFF}},
    {"entry 41 RX1 link 18", kRecord40 + 73, {0x12}},
    {"entry 41 RX2 empty", kRecord40 + 74, fill(16, 0xFF)},
    {"entry 41 RX2 link empty", kRecord40 + 91, {0xFF}},
    {"entry 41 schedule time 60 and link 21", kRecord40 + 92, {0x3C, 0x15}},
    {"entry 41 delay link 22", kRecord40 + 95, {0x16}},
    {"entry 41 delay time 70", kRecord40 + 102, {0x46}},
    {"entry 41 name 音量增加", kRecord40 + 114, {0xAD, 0xB5, 0xB6, 0x71, 0xBC, 0x57, 0xA5, 0x5B, 0x00}},
};

// The spare cells hold rising values, 67 to 6C in bytes 96..101 and 6D to 71 in 103..107, so a
// shift by one cell shows inside the run as well. The CR belongs to the text and is counted: "ALL
// OFF #01" and CR make 12, hence 0C.
const std::vector<Field> kEntry63 = {
    {"entry 63 in use", kRecord62 + 0, {0x01}},
    {"entry 63 own index", kRecord62 + 2, {0x3E}},
    {"entry 63 serial format 14400 7O1", kRecord62 + 3, {0x6E}},
    {"entry 63 relay 一 OFF", kRecord62 + 4, {0x02}},
    {"entry 63 send mode 80 ms", kRecord62 + 5, {0x11}},
    {"entry 63 option read value -", kRecord62 + 6, {0x05}},
    {"entry 63 read value 9", kRecord62 + 7, {0x09}},
    {"entry 63 TX ALL OFF #01 CR", kRecord62 + 8, join({{0x0C}, text("ALL OFF #01\r"), {0xFF}})},
    {"entry 63 hex cells 46 and 47", kRecord62 + 54, {0x5A, 0x5B}},
    {"entry 63 RX1 DONE CR", kRecord62 + 56, {0x05, 'D', 'O', 'N', 'E', 0x0D, 0xFF}},
    {"entry 63 decimal cell 64 and RX1 link 23", kRecord62 + 72, {0x64, 0x17}},
    {"entry 63 RX2 ERR", kRecord62 + 74, {0x03, 'E', 'R', 'R', 0xFF}},
    {"entry 63 decimal cell 82, RX2 link 24", kRecord62 + 90, {0x65, 0x18}},
    {"entry 63 schedule time 80, link 26, cell 86, delay link 27", kRecord62 + 92, {0x50, 0x1A, 0x66, 0x1B}},
    {"entry 63 decimal cells 88..93", kRecord62 + 96, {0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C}},
    {"entry 63 delay time 90 and cells 95..99", kRecord62 + 102, {0x5A, 0x6D, 0x6E, 0x6F, 0x70, 0x71}},
    {"entry 63 name ALL OFF 全關", kRecord62 + 114, join({text("ALL OFF "), {0xA5, 0xFE, 0xC3, 0xF6, 0x00}})},
};

// Records 3, 4 and 61 are compared whole, and their parts must add up to 214: 2 + 107 + 105 for
// record 3, 5 + 1 + 208 for the cleared ones. A cleared record is therefore not all zero, as byte
// 5 holds 01.
const std::vector<Field> kOtherRecords = {
    // Not in use, though its cells hold entry 3's TX bytes with another reply.
    {"record 1 not in use, TX LGT, RX1 !", kRecord1 + 0, {0x00, 0x21, 0x01, 0x58, 0x00, 0x01, 0x00, 0xFF, 0x03, 'L', 'G', 'T'}},
    {"record 1 RX1", kRecord1 + 56, {0x01, 0x21, 0xFF}},
    {"record 3 as at start-up", kRecord3, join({{0x00, 0x00}, fill(107, 0xFF), fill(105, 0x00)})},
    {"record 4 cleared as in a new project", kRecord4, join({fill(5, 0x00), {0x01}, fill(208, 0x00)})},
    {"record 61 cleared as in a new project", kRecord61, join({fill(5, 0x00), {0x01}, fill(208, 0x00)})},
};

const std::vector<Field> kDeviceSettings = {
    {"device settings in use, 1 ON", kRecord63 + 0, {0x01, 0x21}},
    {"device block with the identity", kRecord63 + 2,
     join({{0x3F, 0x58, 0x02, 0x01, 0x07, 0xFF, 0x0A}, text("KSV R-7B52"), {0x1E}, text("KSV!")})},
    {"key areas of the 3-key layout, then none", kRecord63 + 24,
     join({{0x4D, 0xBF, 0xBF, 0xEE, 0x4D, 0x76, 0xBF, 0x9F, 0x4D, 0x26, 0xBF, 0x5A}, fill(36, 0xFF)})},
    {"reserved 72..73", kRecord63 + 72, {0xFF, 0xFF}},
    {"LED unit 1 QL-A410T ID 3 loop 3", kRecord63 + 74, {0x60, 0x03, 0x00, 0x04}},
    {"LED unit 2 NV-7142 ID 17 loop 7", kRecord63 + 78, {0x4B, 0x11, 0x02, 0x00}},
    {"LED unit 3 MV-3307 ID 31 loop 10", kRecord63 + 82, {0x2B, 0x1F, 0x10, 0x00}},
    {"LED unit 4 none", kRecord63 + 86, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"reserved 90..93", kRecord63 + 90, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"device ID 12", kRecord63 + 94, {0x0C}},
    {"reserved 95", kRecord63 + 95, {0xFF}},
    {"key lock on", kRecord63 + 96, {0x01}},
    {"LED function off", kRecord63 + 97, {0x00}},
    {"LED display inverse", kRecord63 + 98, {0x01}},
    {"DI mode switch", kRecord63 + 99, {0x02}},
    {"reserved 100..111, then OFF and 2 ON", kRecord63 + 100, join({fill(12, 0xFF), {0x2C, 0x37}})},
    {"model name 7B52K", kRecord63 + 114, join({text("7B52K"), fill(95, 0x00)})},
};

// Each number takes four bytes, lowest first. The four list fields hold a position in a list and
// not the setting itself, so 2 stop bits is stored as 0 and 4800 baud as 3.
const std::vector<Field> kFileTail = {
    {"baud list 4800", 13696, {0x03, 0x00, 0x00, 0x00}},
    {"data bits list 7 bits", 13700, {0x01, 0x00, 0x00, 0x00}},
    {"parity list even", 13704, {0x02, 0x00, 0x00, 0x00}},
    {"stop bits list 2 bits", 13708, {0x00, 0x00, 0x00, 0x00}},
    {"1 ON 33", 13712, {0x21, 0x00, 0x00, 0x00}},
    {"OFF 44", 13716, {0x2C, 0x00, 0x00, 0x00}},
    {"2 ON 55", 13720, {0x37, 0x00, 0x00, 0x00}},
    {"ordinary file", 13724, {0x00, 0x00, 0x00, 0x00}},
    {"model tag", 13728, text("7B52")},
};

// The parameter is a whole table, so each TEST_P below runs once per table and loops over its
// fields.
class ReferenceFile : public ::testing::TestWithParam<std::vector<Field>> {};

TEST_P(ReferenceFile, EachFieldAtItsOffset) {
  const Bytes& file = reference();
  ASSERT_EQ(file.size(), kFileSize);
  for (const Field& f : GetParam()) {
    // This has to come before the iterators are formed, since a range past the end of the file
    // would be undefined. It also ends the test for this table, while a wrong value further down
    // only reports and goes on to the next field.
    ASSERT_LE(f.offset + f.bytes.size(), file.size()) << f.what;
    const Bytes actual(file.begin() + static_cast<std::ptrdiff_t>(f.offset),
                       file.begin() + static_cast<std::ptrdiff_t>(f.offset + f.bytes.size()));
    EXPECT_EQ(actual, f.bytes) << f.what << " at byte " << f.offset;
  }
}

// The fixture is only worth something while a one-byte field differs from the bytes beside it:
// then reading the cell before or after gives another value.
TEST_P(ReferenceFile, OneByteFieldsDifferFromTheirNeighbours) {
  const Bytes& file = reference();
  ASSERT_EQ(file.size(), kFileSize);
  for (const Field& f : GetParam()) {
    if (f.bytes.size() != 1 || f.bytes[0] == 0xFF) continue;  // empty marks sit among empty cells
    // At offset 0 there is no byte before, and the unsigned subtraction would wrap round.
    // Neighbours are taken from the file, not the record: for byte 0 of record 2, at 428, the byte
    // before is the last one of record 1.
    if (f.offset > 0) {
      EXPECT_NE(file[f.offset - 1], f.bytes[0]) << f.what << ": the byte before holds the same";
    }
    if (f.offset + 1 < file.size()) {
      EXPECT_NE(file[f.offset + 1], f.bytes[0]) << f.what << ": the byte after holds the same";
    }
  }
}

// Names are matched to tables by position alone, so kNames must keep the order of the Values list
// below. A table added there without a name gets its index, such as "table8", which keeps the test
// names unique as GoogleTest requires.
std::string tableName(const ::testing::TestParamInfo<std::vector<Field>>& info) {
  static const char* const kNames[] = {"entry1",  "entry3",        "entry6",          "entry41",
                                       "entry63", "other_records", "device_settings", "file_tail"};
  return info.index < std::size(kNames) ? kNames[info.index] : "table" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Records, ReferenceFile,
                         ::testing::Values(kEntry1, kEntry3, kEntry6, kEntry41, kEntry63, kOtherRecords,
                                           kDeviceSettings, kFileTail),
                         tableName);

// Entries in use are exactly records 0, 2, 5, 40 and 62: byte 0 of every record.
TEST(ReferenceFileRecords, InUseMarks) {
  const Bytes& file = reference();
  ASSERT_EQ(file.size(), kFileSize);
  // Record 63 is left out because it holds the device settings, whose byte 0 is 01 as well.
  for (std::size_t i = 0; i < 63; ++i) {
    const bool expected = i == 0 || i == 2 || i == 5 || i == 40 || i == 62;
    // Comparing two truth values catches both directions: a mark missing from a used record and a
    // 01 in an unused one.
    EXPECT_EQ(file[214 * i] == 0x01, expected) << "record " << i;
  }
}

}  // namespace
