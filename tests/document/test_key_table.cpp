// Key table layout, start-up values, record names and the document start state.
#include "document/key_table.h"

#include <gtest/gtest.h>
#include <string>

#include "document/identity.h"

using namespace kpx;

// The table is 64 records of 214 bytes: 64 x 214 = 13696. The rec and dev offsets are two readings
// of the same record size: byte 2 is the record index in one and the start of the device block in
// the other.
TEST(KeyTableLayout, SizesAndFieldOffsets) {
  EXPECT_EQ(kRecordSize, 214u);
  EXPECT_EQ(kTableSize, 13696u);
  const std::pair<std::size_t, std::size_t> offsets[] = {
      {rec::kInUse, 0},         {rec::kOnValue1, 1},       {rec::kRecordIndex, 2},
      {rec::kSerialFormat, 3},  {rec::kRelayMode, 4},      {rec::kSendMode, 5},
      {rec::kCheckOption, 6},   {rec::kReadValue, 7},      {rec::kCellBytes, 8},
      {rec::kOnValue1Copy, 108}, {rec::kOffValueCopy, 109}, {rec::kOnValue2Copy, 110},
      {rec::kReserved111, 111}, {rec::kOffValue, 112},     {rec::kOnValue2, 113},
      {rec::kRecordName, 114},  {dev::kDeviceBlock, 2},    {dev::kDeviceIdentity, 9},
      {dev::kKeyAreas, 24},     {dev::kLedUnits, 74},      {dev::ledUnitOffset(3), 86},
      {dev::kIdSetting, 94},    {dev::kLockSetting, 96},   {dev::kLedFunction, 97},
      {dev::kLedDisplay, 98},   {dev::kJointSetting, 99},  {dev::kModelName, 114},
  };
  for (auto [actual, expected] : offsets) EXPECT_EQ(actual, expected);
  EXPECT_EQ(rec::kRecordName + rec::kRecordNameSize, kRecordSize);
  // The key areas take 48 bytes from 24 and end before the LED units at 74.
  EXPECT_EQ(dev::kKeyAreas + dev::kKeyAreaGroups * dev::kKeyAreaGroupSize, 72u);
}

// A cell's byte is its number plus 8. The cases sit on both sides of each change of kind: 63 and
// 64, 65 and 66, 81 and 82.
TEST(KeyTableLayout, CellKinds) {
  struct Case { int cell; bool hex; std::size_t byte; };
  const Case cases[] = {{0, true, 8},    {45, true, 53},   {47, true, 55},  {48, true, 56},
                        {63, true, 71},  {64, false, 72},  {65, false, 73}, {66, true, 74},
                        {81, true, 89},  {82, false, 90},  {83, false, 91}, {94, false, 102},
                        {99, false, 107}};
  for (const Case& c : cases) {
    EXPECT_EQ(cell::isHex(c.cell), c.hex) << c.cell;
    EXPECT_EQ(cell::isDecimal(c.cell), !c.hex) << c.cell;
    EXPECT_EQ(cell::byteOffset(c.cell), c.byte) << c.cell;
  }
  // Numbers outside 0 to 99 are neither kind, so "not hex" does not by itself mean decimal.
  EXPECT_FALSE(cell::isHex(100));
  EXPECT_FALSE(cell::isDecimal(100));
  EXPECT_FALSE(cell::isDecimal(-1));
}

TEST(KeyTableLayout, RecordsAreContiguous) {
  KeyTable table;
  table.record(1)[0] = 0x11;
  table.record(63)[213] = 0x22;
  // Record 1 starts at byte 214, and byte 213 of record 63 is 63 x 214 + 213 = 13695, the last of
  // the table.
  EXPECT_EQ(table.bytes()[214], 0x11);
  EXPECT_EQ(table.bytes()[13695], 0x22);
  // The device settings have no storage of their own: they are record 63, and writing one writes
  // the other.
  EXPECT_EQ(table.deviceSettings().data(), table.record(63).data());
}

TEST(KeyTableStartUp, BytesTwoTo108AreFfAndEverythingElseZero) {
  KeyTable table;
  // A filler that is neither 00 nor FF, so that a byte the reset leaves alone shows up.
  table.fill(0x5A);
  resetToStartUp(table);
  for (std::size_t i = 0; i < kRecordCount; ++i) {
    const auto record = table.record(i);
    for (std::size_t b = 0; b < kRecordSize; ++b) {
      // Byte 108, the copy of the first ON value, is the last FF; the two copies after it, 109 and
      // 110, start at 0.
      const std::uint8_t expected = (b >= 2 && b <= 108) ? 0xFF : 0x00;
      ASSERT_EQ(record[b], expected) << "record " << i << " byte " << b;
    }
    EXPECT_FALSE(table.inUse(i));
  }
}

// In use means exactly 1, not just nonzero, so a record filled with FF counts as unused.
TEST(KeyTableStartUp, InUseOnlyForTheValueOne) {
  KeyTable table;
  const std::pair<std::uint8_t, bool> cases[] = {{0, false}, {1, true}, {2, false}, {0xFF, false}};
  for (auto [value, inUse] : cases) {
    table.record(5)[rec::kInUse] = value;
    EXPECT_EQ(table.inUse(5), inUse) << int(value);
  }
}

TEST(RecordName, IsZeroTerminatedAndCutAt99Bytes) {
  KeyTable table;
  auto record = table.record(3);
  // The nonzero filler proves that the zero after "OK" comes from setRecordName.
  fillRecord(record, rec::kRecordName, kRecordSize - 1, 0xEE);
  setRecordName(record, "OK");
  EXPECT_EQ(recordName(record), "OK");
  EXPECT_EQ(record[rec::kRecordName + 2], 0);
  EXPECT_EQ(record[rec::kRecordName + 3], 0xEE);  // the rest keeps its bytes

  const std::string longName(120, 'x');
  // Of 120 bytes 99 are kept, which leaves byte 213, the last of the record, for the zero.
  setRecordName(record, longName);
  EXPECT_EQ(recordName(record), std::string(99, 'x'));
  EXPECT_EQ(record[213], 0);

  // A name area without any zero reads as its first 99 bytes, never past the record.
  fillRecord(record, rec::kRecordName, kRecordSize - 1, 'y');
  EXPECT_EQ(recordName(record).size(), 99u);
}

TEST(Identity, TitleNameAndModelTag) {
  EXPECT_EQ(std::string(kTitlePrefix) + std::string(kDefaultFileName), "KSV R-7B52K Editor V1.0 - NU.kpx");
  EXPECT_EQ(kDeviceIdentity.size(), 10u);
  EXPECT_EQ(buildModelTag(), (ModelTag{'7', 'B', '5', '2'}));
  // The tag is the seventh to tenth characters of the identity; the final K plays no part.
  EXPECT_EQ(buildModelTag("KSV R-7B53K"), (ModelTag{'7', 'B', '5', '3'}));
  // An identity too short for a whole tag gives what it has, the rest 0.
  EXPECT_EQ(buildModelTag("KSV R-7B"), (ModelTag{'7', 'B', 0, 0}));
  EXPECT_EQ(buildModelTag(""), (ModelTag{0, 0, 0, 0}));
}
