// Advanced settings: reading the list positions from record 63 and writing them back.
#include "document/advanced_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/identity.h"
#include "document/project_file.h"

using namespace kpx;
using namespace kpx::advanced;

namespace {

// Copies the bytes out of the record, so a later write to the table cannot alter a snapshot taken
// here. The write test relies on that for its state before the write.
std::vector<std::uint8_t> bytesOf(ConstRecordSpan record) { return {record.begin(), record.end()}; }

// Record 63 of a new project.
KeyTable newProject() {
  KeyTable table;
  project::clearTable(table);
  project::fillNewDeviceSettings(table, kDeviceIdentity);
  return table;
}

}  // namespace

// Position 0 does not mean one stored value: in a LED unit it comes from FF bytes, while the lock
// and the two LED choices store a plain 0 for it.
TEST(AdvancedItems, NewProjectShowsTheFirstEntryOfEveryList) {
  const KeyTable table = newProject();
  const AdvancedItems items = itemsOfDeviceSettings(table.deviceSettings());
  for (const LedUnitItems& unit : items.units) {
    EXPECT_EQ(unit.model, 0);
    EXPECT_EQ(unit.id, 0);
    EXPECT_EQ(unit.loop, 0);
  }
  EXPECT_EQ(items.idSetting, 0);
  EXPECT_EQ(items.lock, 0);
  EXPECT_EQ(items.ledFunction, 0);
  EXPECT_EQ(items.ledDisplay, 0);
}

TEST(AdvancedItems, NewProjectDefaultsTouchOnlyUnitsAndChoices) {
  std::array<std::uint8_t, kRecordSize> record{};
  // 5A marks the bytes that setNewProjectDefaults must leave alone; any stray write shows up as a
  // difference.
  record.fill(0x5A);
  setNewProjectDefaults(record);
  for (std::size_t b = 0; b < kRecordSize; ++b) {
    std::uint8_t expected = 0x5A;
    // The range is half open: the offset for kLedUnitCount is the first byte after the last unit.
    if (b >= dev::ledUnitOffset(0) && b < dev::ledUnitOffset(dev::kLedUnitCount)) expected = kEmptyByte;
    // kIdSetting is missing here on purpose: the defaults do not write it, so it must still read
    // 5A.
    if (b == dev::kLockSetting || b == dev::kLedFunction || b == dev::kLedDisplay) expected = 0;
    EXPECT_EQ(record[b], expected) << "byte " << b;
  }
}

// An ID is stored as its position minus 1, so 32 gives 1F and 0 wraps to FF. A loop is stored as a
// mask with one bit set, high byte first: loop 6 is 0x0100, stored as 01 00.
TEST(AdvancedItems, WriteThenReadIsTheSamePositions) {
  struct Case {
    LedUnitItems unit;
    std::uint8_t model, id, high, low;
  };
  // Unit 2 (index 1) with each case; the bytes it must hold.
  const Case cases[] = {
      {{5, 1, 6}, 0x4B, 0x00, 0x01, 0x00},   // NV-7142, ID 0, loop 6
      {{4, 32, 2}, 0x45, 0x1F, 0x00, 0x02},  // QL-E840T, ID 31, loop 2
      {{0, 0, 0}, 0xFF, 0xFF, 0xFF, 0xFF},   // "型號", "ID", "迴路"
      {{6, 17, 10}, 0x2B, 0x10, 0x10, 0x00}, // MV-3307, ID 16, loop 10
  };
  for (const Case& c : cases) {
    KeyTable table = newProject();
    const auto before = bytesOf(table.deviceSettings());
    AdvancedItems items = itemsOfDeviceSettings(table.deviceSettings());
    // Only index 1 changes. The other units are written back from the positions just read, so
    // their bytes have to survive the trip through the lists.
    items.units[1] = c.unit;
    items.idSetting = 3;
    items.lock = 1;
    items.ledFunction = 1;
    items.ledDisplay = 1;
    writeDeviceSettings(table.deviceSettings(), items);

    // Starting from the old bytes makes the comparison cover the whole record: a write outside the
    // eight bytes set below fails too.
    auto expected = before;
    const std::size_t unit = dev::ledUnitOffset(1);
    expected[unit + dev::kLedModel] = c.model;
    expected[unit + dev::kLedId] = c.id;
    expected[unit + dev::kLedLoopHigh] = c.high;
    expected[unit + dev::kLedLoopLow] = c.low;
    // The ID setting follows the same rule as a unit's ID: position 3 is stored as 2.
    expected[dev::kIdSetting] = 2;
    expected[dev::kLockSetting] = 1;
    expected[dev::kLedFunction] = 1;
    expected[dev::kLedDisplay] = 1;
    EXPECT_EQ(bytesOf(table.deviceSettings()), expected) << "model item " << c.unit.model;

    const AdvancedItems back = itemsOfDeviceSettings(table.deviceSettings());
    EXPECT_EQ(back.units[1].model, c.unit.model);
    EXPECT_EQ(back.units[1].id, c.unit.id);
    EXPECT_EQ(back.units[1].loop, c.unit.loop);
    EXPECT_EQ(back.idSetting, 3);
  }
}

// For model and loop, -1 stores the same FF as position 0, so the two cannot be told apart later.
// The ID bytes do differ, FE against FF, and so do lock and the LED choices, FF against 0.
TEST(AdvancedItems, ListsWithoutSelectionStoreTheirMarks) {
  KeyTable table = newProject();
  AdvancedItems items;
  for (LedUnitItems& unit : items.units) unit = {-1, -1, -1};
  items.idSetting = items.lock = items.ledFunction = items.ledDisplay = -1;
  writeDeviceSettings(table.deviceSettings(), items);
  const auto device = table.deviceSettings();
  for (std::size_t i = 0; i < dev::kLedUnitCount; ++i) {
    const std::size_t unit = dev::ledUnitOffset(i);
    EXPECT_EQ(device[unit + dev::kLedModel], 0xFF);
    EXPECT_EQ(device[unit + dev::kLedId], 0xFE);  // -1 - 1
    EXPECT_EQ(device[unit + dev::kLedLoopHigh], 0xFF);
    EXPECT_EQ(device[unit + dev::kLedLoopLow], 0xFF);
  }
  EXPECT_EQ(device[dev::kIdSetting], 0xFE);
  EXPECT_EQ(device[dev::kLockSetting], 0xFF);
  EXPECT_EQ(device[dev::kLedFunction], 0xFF);
  EXPECT_EQ(device[dev::kLedDisplay], 0xFF);
}

// The reader treats odd bytes in two ways. An unknown model code or loop mask falls back to
// position 0, but an ID is just raised by 1 (0x40 gives 0x41) and the lock byte comes back as it
// is. Code that uses these positions as list indexes has to check their range first.
TEST(AdvancedItems, BytesNoListReachesGivePositionsBeyondTheLists) {
  KeyTable table = newProject();
  auto device = table.deviceSettings();
  const std::size_t unit = dev::ledUnitOffset(3);
  device[unit + dev::kLedModel] = 0x33;   // no model has this code
  device[unit + dev::kLedId] = 0x40;      // beyond ID 31
  device[unit + dev::kLedLoopHigh] = 0x00;
  device[unit + dev::kLedLoopLow] = 0x03; // two loops at once: no loop position
  device[dev::kLockSetting] = 0xFF;
  const AdvancedItems items = itemsOfDeviceSettings(device);
  EXPECT_EQ(items.units[3].model, 0);
  EXPECT_EQ(items.units[3].id, 0x41);
  EXPECT_GT(items.units[3].id, kIdNumbers);
  EXPECT_EQ(items.units[3].loop, 0);
  EXPECT_EQ(items.lock, 0xFF);
}

// "儲存" writes only the lists the user moved: bytes no list can show (an ID of 40, a lock value
// of 7, a loop mask of no item) stay as they are.
TEST(AdvancedItems, WriteChangedKeepsWhatNoListMoved) {
  std::array<std::uint8_t, kRecordSize> device{};
  device.fill(0x5A);
  device[dev::kIdSetting] = 40;
  device[dev::kLockSetting] = 7;
  const std::size_t unit = dev::ledUnitOffset(2);
  device[unit + dev::kLedModel] = 0x4B;  // NV-7142
  // 0x1234 matches no loop and reads as position 0. Writing every list back regardless would turn
  // it into FF FF, which is the loss this test guards against.
  device[unit + dev::kLedLoopHigh] = 0x12;
  device[unit + dev::kLedLoopLow] = 0x34;
  const auto original = device;
  const AdvancedItems shown = itemsOfDeviceSettings(device);

  writeChangedSettings(device, shown, shown);
  EXPECT_EQ(device, original);

  AdvancedItems chosen = shown;
  chosen.ledDisplay = 1;
  chosen.units[2].model = 1;  // QL-A410T: its loop list starts over at "迴路"
  // The loop position was already 0, because 0x1234 reads as 0, so comparing loop positions alone
  // would find no change. The FF FF expected below comes from the moved model, which makes the
  // loop be written as well.
  chosen.units[2].loop = 0;
  writeChangedSettings(device, shown, chosen);
  auto expected = original;
  expected[dev::kLedDisplay] = 1;
  expected[unit + dev::kLedModel] = 0x60;
  expected[unit + dev::kLedLoopHigh] = 0xFF;
  expected[unit + dev::kLedLoopLow] = 0xFF;
  EXPECT_EQ(device, expected);
}
