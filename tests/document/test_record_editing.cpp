// The show, the store and the selection rules, on the document alone.
#include "document/record_editing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "document/cell_rules.h"
#include "document/identity.h"
#include "document/project_file.h"

using namespace kpx;
using namespace kpx::editing;

namespace {

// The table with its selected entry and the display mode, as the edit session keeps them.
struct Edited {
  KeyTable table;
  int currentIndex = -1;
  int asciiMode = 0;
  Edited() { resetToStartUp(table); }
};

ShownRecord showOf(const Edited& e) { return showRecord(e.table, e.currentIndex, e.asciiMode); }
StoreResult store(Edited& e, const StoreInputs& in) { return storeRecord(e.table, e.currentIndex, e.asciiMode, in); }

// A new project with entry `index` selected and prepared, as a left click leaves it.
Edited newProjectWithSelection(int index) {
  Edited state;
  project::clearTable(state.table);
  project::fillNewDeviceSettings(state.table, kDeviceIdentity);
  prepareRecord(state.table.record(static_cast<std::size_t>(index)), 5);
  state.currentIndex = index;
  return state;
}

// The inputs the window holds right after showing the selected record.
StoreInputs inputsFromShow(const ShownRecord& shown) {
  StoreInputs in;
  in.cells = shown.cells;
  // ShownRecord gives the serial format as text, so the four list positions are fixed here: 5, 0,
  // 0, 1 store 58 hex. A show followed by a store therefore replaces the 05 that the preparation
  // put into byte 3.
  in.baudIndex = 5;
  in.parityIndex = 0;
  in.dataBitsIndex = 0;
  in.stopBitsIndex = 1;
  in.relayItem = shown.relayItem;
  in.sendModeItem = shown.sendModeItem;
  in.readValueItem = shown.readValueItem;
  in.checks = shown.checks;
  in.onValue1 = shown.onValue1Text;
  in.offValue = shown.offValueText;
  in.onValue2 = shown.onValue2Text;
  return in;
}

}  // namespace

TEST(SendModeList, EntriesAndValuesBothWays) {
  // Items 0 to 21 are their own value; from item 22 on the value is 26 + 5 x (item - 22). Item 57
  // gives 26 + 175 = 201.
  const std::pair<int, int> table[] = {{0, 0}, {1, 1}, {2, 2}, {21, 21}, {22, 26}, {23, 31}, {57, 201}};
  for (auto [item, value] : table) {
    EXPECT_EQ(sendModeValueOfItem(item), value) << item;
    EXPECT_EQ(sendModeItemOfValue(static_cast<std::uint8_t>(value)), item) << value;
  }
  EXPECT_EQ(sendModeValueOfItem(-1), 0xFF);
  // Values in the gap 22 to 25, between two steps or past 201 belong to no item. FF is the stored
  // form of no selection, so it comes back as -1.
  for (int value : {22, 25, 27, 206, 255}) EXPECT_EQ(sendModeItemOfValue(static_cast<std::uint8_t>(value)), -1) << value;
}

TEST(SerialFormatOfLists, Table) {
  struct Case { int baud, parity, data, stop; std::uint8_t value; };
  // The baud index fills the high four bits. Below it, stop index 1 adds 8, data bits index 1 adds
  // 4, and parity index 0, 1 or 2 adds 0, 2 or 3. So 8, 2, 1, 0 is 80 + 3 + 4 = 87 hex.
  const Case cases[] = {{5, 0, 0, 1, 0x58}, {5, -1, 0, 1, 0x58}, {8, 2, 1, 0, 0x87},
                        {0, 1, 0, 1, 0x0A}, {7, 0, 0, 1, 0x78}, {-1, 0, 0, 0, 0xF0},
                        // Data and stop lists without a selection add nothing instead of borrowing from the baud.
                        {5, 0, -1, 1, 0x58}, {5, 2, 1, -1, 0x57}, {8, -1, -1, -1, 0x80},
                        // A baud index as a damaged file may hold it: only its low bits reach the byte.
                        {2147483647, 0, 0, 0, 0xF0}, {-2147483647 - 1, 2, 1, 1, 0x0F}, {0x1234, 0, 0, 0, 0x40}};
  for (const Case& c : cases) EXPECT_EQ(serialFormatOf(c.baud, c.parity, c.data, c.stop), c.value) << c.baud;
}

TEST(SerialFormatOfLists, ListPositionsOfAFormat) {
  struct Case { std::uint8_t format; int baud; std::optional<int> parity; int data, stop; };
  // Parity code 1 has no list position: 75 hex splits into baud 7, data bits 4 and parity 1, so
  // the parity comes back empty while the other lists still get their positions.
  const Case cases[] = {{0x58, 5, 0, 0, 1}, {0x87, 8, 2, 1, 0}, {0x0A, 0, 1, 0, 1},
                        {0x75, 7, std::nullopt, 1, 0}, {0xFF, 15, 2, 1, 1}, {0x00, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    const SerialFormatItems items = serialFormatItemsOf(c.format);
    EXPECT_EQ(items.baudIndex, c.baud) << int(c.format);
    EXPECT_EQ(items.parityIndex, c.parity) << int(c.format);
    EXPECT_EQ(items.dataBitsIndex, c.data) << int(c.format);
    EXPECT_EQ(items.stopBitsIndex, c.stop) << int(c.format);
    // Every format a list can produce comes back unchanged.
    if (c.baud <= 8 && c.parity) {
      EXPECT_EQ(serialFormatOf(items.baudIndex, *items.parityIndex, items.dataBitsIndex, items.stopBitsIndex), c.format);
    }
  }
}

TEST(Store, CountChecks) {
  struct Case {
    int cell;
    const char* text;
    StoreOutcome outcome;
  };
  const Case cases[] = {
      {0, "2D", StoreOutcome::Stored},    {0, "2E", StoreOutcome::BadCount},
      {48, "0F", StoreOutcome::Stored},   {48, "10", StoreOutcome::BadCount},
      {66, "0F", StoreOutcome::Stored},   {66, "10", StoreOutcome::BadCount},
      {0, "", StoreOutcome::Stored},      {0, "-1", StoreOutcome::MalformedHexCell},
      {0, "1G", StoreOutcome::MalformedHexCell}, {5, "ABC", StoreOutcome::MalformedHexCell},
      {70, "x", StoreOutcome::MalformedHexCell}, {64, "abc", StoreOutcome::Stored},  // decimal cells store FF
  };
  for (const Case& c : cases) {
    Edited state = newProjectWithSelection(3);
    const auto before = state.table.bytes();
    std::vector<std::uint8_t> copy(before.begin(), before.end());
    StoreInputs in = inputsFromShow(showOf(state));
    in.cells[c.cell] = c.text;
    const StoreResult r = store(state, in);
    EXPECT_EQ(r.outcome, c.outcome) << c.cell << " " << c.text;
    if (c.outcome != StoreOutcome::Stored) {
      EXPECT_EQ(r.cell, c.cell);
      EXPECT_TRUE(std::equal(copy.begin(), copy.end(), state.table.bytes().begin())) << "nothing written";
    }
  }
}

TEST(Store, RxTwoIsCheckedLastAndOnlyTheFirstFaultCounts) {
  Edited state = newProjectWithSelection(0);
  StoreInputs in = inputsFromShow(showOf(state));
  in.cells[66] = "20";
  in.cells[48] = "10";
  EXPECT_EQ(store(state, in).cell, 48);
  in.cells[48] = "0F";
  EXPECT_EQ(store(state, in).cell, 66);
}

TEST(Store, AsciiModeCountCellsKeepTheArithmeticRules) {
  Edited state = newProjectWithSelection(0);
  state.asciiMode = 1;
  StoreInputs in = inputsFromShow(showOf(state));
  in.cells[0] = "x";  // -1: passes
  EXPECT_EQ(store(state, in).outcome, StoreOutcome::Stored);
  in.cells[0] = "F5";  // 245: refused
  EXPECT_EQ(store(state, in).outcome, StoreOutcome::BadCount);
}

TEST(Store, WritesTheRecordFields) {
  Edited state = newProjectWithSelection(7);
  StoreInputs in = inputsFromShow(showOf(state));
  in.cells[0] = "03";
  in.cells[1] = "0A";
  in.cells[2] = "B";
  in.cells[64] = "44";  // numbers above 255 are refused (DecimalValuesOutOfRangeAreRefused)
  in.baudIndex = 8; in.parityIndex = 2; in.dataBitsIndex = 1; in.stopBitsIndex = 0;
  in.relayItem = 4;
  in.sendModeItem = 22;
  in.checks = {true, false, false, true, false};  // CheckBox1 and CheckBox4: the later wins
  in.readValueItem = 17;
  in.onValue1 = "";
  in.offValue = "44";
  in.onValue2 = "7";
  ASSERT_EQ(store(state, in).outcome, StoreOutcome::Stored);
  const auto r = state.table.record(7);
  const std::pair<std::size_t, std::uint8_t> expected[] = {
      {0, 1}, {2, 7}, {3, 0x87}, {4, 4}, {5, 26}, {6, 4}, {7, 17}, {8, 3}, {9, 0x0A}, {10, 0x0B},
      {11, 0xFF}, {72, 44}, {111, 0xFF}, {1, 0xFF}, {108, 0xFF}, {109, 0x2C}, {112, 0x2C}, {110, 7}, {113, 7}};
  for (auto [offset, value] : expected) EXPECT_EQ(r[offset], value) << "byte " << offset;
  EXPECT_EQ(recordName(r), "OK");
  // The device-wide values go into every record, empty ones and record 63 included.
  for (std::size_t i : {0u, 62u, 63u}) {
    EXPECT_EQ(state.table.record(i)[109], 0x2C) << i;
    EXPECT_EQ(state.table.record(i)[112], 0x2C) << i;
    EXPECT_EQ(state.table.record(i)[1], 0xFF) << i;
  }
}

TEST(Store, OptionAndSendModeEdges) {
  struct Case { std::array<bool, 5> checks; int sendItem; std::uint8_t option, readValue, sendMode; };
  const Case cases[] = {
      {{false, false, false, false, false}, -1, 0, 0xFF, 0xFF},
      {{false, true, false, false, false}, 21, 1, 0xFF, 21},
      {{false, false, true, false, false}, 57, 2, 0xFF, 201},
      {{false, false, false, false, true}, 0, 5, 9, 0},
      {{true, true, true, true, true}, 1, 5, 9, 1},
  };
  for (const Case& c : cases) {
    Edited state = newProjectWithSelection(1);
    StoreInputs in = inputsFromShow(showOf(state));
    in.checks = c.checks;
    in.sendModeItem = c.sendItem;
    in.readValueItem = 9;
    ASSERT_EQ(store(state, in).outcome, StoreOutcome::Stored);
    EXPECT_EQ(state.table.record(1)[6], c.option);
    EXPECT_EQ(state.table.record(1)[7], c.readValue);
    EXPECT_EQ(state.table.record(1)[5], c.sendMode);
  }
}

TEST(Store, AsciiNames) {
  Edited state = newProjectWithSelection(2);
  state.asciiMode = 1;
  StoreInputs in = inputsFromShow(showOf(state));
  in.cells[10] = "F5";
  in.cells[11] = "AB";
  in.cells[12] = "A";
  in.cells[13] = " Space";
  in.cells[14] = "\xA1\xF6";  // ←
  in.cells[90] = "Crtl";
  ASSERT_EQ(store(state, in).outcome, StoreOutcome::Stored);
  const auto r = state.table.record(2);
  EXPECT_EQ(r[18], 0x74);
  EXPECT_EQ(r[19], 0xFF);
  EXPECT_EQ(r[20], 0x41);
  EXPECT_EQ(r[21], 0x20);
  EXPECT_EQ(r[22], 37);
  EXPECT_EQ(r[98], 17);
  EXPECT_EQ(r[108], 0xFF);  // the copies are overwritten in this mode
}

TEST(Store, NothingWithoutASelection) {
  Edited state;
  std::vector<std::uint8_t> before(state.table.bytes().begin(), state.table.bytes().end());
  EXPECT_EQ(store(state, StoreInputs{}).outcome, StoreOutcome::NoSelection);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), state.table.bytes().begin()));
}

TEST(Show, FillsEmptyPositionsOfTheThreeStrings) {
  Edited state = newProjectWithSelection(4);
  auto r = state.table.record(4);
  r[0] = 1;
  r[8] = 3;        // TX count
  r[9] = 0x11;     // cell 1
  r[11] = 0x33;    // cell 3, cell 2 empty
  r[56] = 0x20;    // RX1 count 32, capped at 15
  r[74] = 0xFF;    // RX2 count empty
  r[72] = 200;     // decimal cell 64
  const auto shown = showOf(state);
  EXPECT_EQ(shown.cells[0], "03");
  EXPECT_EQ(shown.cells[1], "11");
  EXPECT_EQ(shown.cells[2], "FF");
  EXPECT_EQ(shown.cells[3], "33");
  EXPECT_EQ(shown.cells[4], "");
  for (int k = 49; k <= 63; ++k) EXPECT_EQ(shown.cells[k], "FF") << k;
  EXPECT_EQ(shown.cells[64], "200");
  EXPECT_EQ(shown.cells[67], "");
  EXPECT_EQ(shown.serialFormatText, "05");
}

TEST(Show, ListsChecksAndValuesFollowTheBytesEvenOfAnEmptyRecord) {
  Edited state = newProjectWithSelection(4);
  auto r = state.table.record(4);
  r[0] = 0;  // not in use: cells stay empty
  r[8] = 0x12;
  r[4] = 0xFF;
  r[6] = 3;
  r[112] = 255;
  for (auto [value, item] : {std::pair{0, 0}, {21, 21}, {26, 22}, {24, -1}}) {
    r[5] = static_cast<std::uint8_t>(value);
    const auto shown = showOf(state);
    EXPECT_EQ(shown.sendModeItem, item) << value;
    EXPECT_EQ(shown.relayItem, -1);
    EXPECT_TRUE(shown.checks[0]);
    EXPECT_EQ(shown.offValueText, "255");
    EXPECT_EQ(shown.cells[0], "");
    EXPECT_FALSE(shown.serialFormatText.has_value());
    EXPECT_EQ(shown.numberText, "5");
  }
}

TEST(Show, NamesOfRecordsZeroTo62AndLedLabels) {
  Edited state;
  for (std::size_t i : {0u, 62u, 63u}) {
    state.table.record(i)[0] = 1;
    setRecordName(state.table.record(i), "N" + std::to_string(i));
  }
  auto device = state.table.deviceSettings();
  device[dev::kLedFunction] = 0;
  device[dev::ledUnitOffset(1)] = 0x61;
  auto shown = showOf(state);
  EXPECT_EQ(shown.names[0], "N0");
  EXPECT_EQ(shown.names[62], "N62");
  EXPECT_EQ(shown.names[1], "");
  EXPECT_FALSE(shown.recordSelected);
  EXPECT_FALSE(shown.ledLabelsVisible);
  EXPECT_EQ(shown.ledConfigured, (std::array<bool, 4>{false, true, false, false}));
  device[dev::kLedFunction] = 1;
  EXPECT_TRUE(showOf(state).ledLabelsVisible);
}

TEST(Show, AsciiModeTexts) {
  Edited state = newProjectWithSelection(0);
  state.asciiMode = 1;
  auto r = state.table.record(0);
  r[0] = 1;
  r[9] = 0x20;
  r[10] = 0x41;
  r[11] = 0xFF;
  const auto shown = showOf(state);
  EXPECT_EQ(shown.cells[1], " Space");
  EXPECT_EQ(shown.cells[2], "A");
  EXPECT_EQ(shown.cells[3], "");
}

// Showing a record and storing it again gives back the same bytes, for every value in every
// cell, in both display modes. Only count-cell values that the count check refuses cannot be stored.
TEST(ShowStoreRoundTrip, EveryByteValueInEveryCell) {
  for (int mode : {0, 1}) {
    int refused = 0;
    for (int k = 0; k < cell::kCount; ++k) {
      for (int value = 0; value < 256; ++value) {
        Edited state = newProjectWithSelection(9);
        state.asciiMode = mode;
        auto r = state.table.record(9);
        fillRecord(r, 8, 107, 0xFF);
        r[0] = 1;
        r[cell::byteOffset(k)] = static_cast<std::uint8_t>(value);
        const StoreResult result = store(state, inputsFromShow(showOf(state)));
        if (result.outcome != StoreOutcome::Stored) {
          ASSERT_EQ(result.outcome, StoreOutcome::BadCount) << "mode " << mode << " cell " << k << " value " << value;
          ASSERT_TRUE(k == 0 || k == 48 || k == 66);
          ++refused;
          continue;
        }
        for (int j = 0; j < cell::kCount; ++j)
          ASSERT_EQ(r[cell::byteOffset(j)], j == k ? value : 0xFF)
              << "mode " << mode << " cell " << k << " value " << value << " at cell " << j;
      }
    }
    EXPECT_GT(refused, 0);
  }
}

// Literal records through the one struct of the entry's controls: the show gives the list positions
// and boxes written here, and the store reads them (with the settings controls the window holds)
// back into the same bytes, every byte of the record compared.
TEST(ShowStoreRoundTrip, LiteralRecordsThroughTheEntryControls) {
  struct Case {
    int index;
    std::uint8_t format, relay, sendMode, option, readValue;
    std::vector<std::pair<int, std::uint8_t>> cells;       // cell, byte; the others FF
    std::vector<std::pair<int, const char*>> cellTexts;    // what the show puts into some cells
    int relayItem, sendModeItem, readValueItem;
    std::array<bool, kCheckBoxCount> checks;
    int baud, parity, dataBits, stopBits;                  // the transfer lists that give `format`
  };
  const Case cases[] = {
      {0, 0x58, 0xFF, 1, 0, 0xFF, {{0, 0x03}, {1, 0x0A}, {2, 0xAA}, {3, 0x00}}, {{0, "03"}, {1, "0A"}, {3, "00"}, {4, ""}},
       -1, 1, 255, {false, false, false, false, false}, 5, 0, 0, 1},
      {12, 0x87, 8, 26, 4, 7, {{48, 0x02}, {49, 0x4F}, {50, 0x4B}, {65, 5}, {94, 200}}, {{48, "02"}, {65, "5"}, {94, "200"}, {87, ""}},
       8, 22, 7, {false, false, false, true, false}, 8, 2, 1, 0},
      {62, 0x0A, 0, 201, 2, 0xFF, {{0, 0x05}, {1, 0x31}, {2, 0x32}, {3, 0x33}, {4, 0x34}, {5, 0x35}, {32, 0x01}},
       {{0, "05"}, {5, "35"}, {32, "01"}}, 0, 57, 255, {false, false, true, false, false}, 0, 1, 0, 1},
      {30, 0x7B, 5, 0, 5, 0, {{66, 0x01}, {67, 0x0D}, {84, 10}, {85, 63}}, {{66, "01"}, {67, "0D"}, {84, "10"}, {85, "63"}},
       5, 0, 0, {false, false, false, false, true}, 7, 2, 0, 1},
      {5, 0x00, 2, 21, 3, 0xFF, {{0, 0x01}, {1, 0xFE}, {83, 0}}, {{1, "FE"}, {83, "0"}},
       2, 21, 255, {true, false, false, false, false}, 0, 0, 0, 0},
      {40, 0x5C, 7, 2, 1, 0xFF, {{0, 0x01}, {1, 0x7F}, {16, 0x01}}, {{1, "7F"}, {16, "01"}},
       7, 2, 255, {false, true, false, false, false}, 5, 0, 1, 1},
  };
  for (const Case& c : cases) {
    Edited state = newProjectWithSelection(c.index);
    auto r = state.table.record(static_cast<std::size_t>(c.index));
    fillRecord(r, 0, kRecordSize - 1, 0xFF);
    r[rec::kInUse] = 1;
    r[rec::kRecordIndex] = static_cast<std::uint8_t>(c.index);
    r[rec::kSerialFormat] = c.format;
    r[rec::kRelayMode] = c.relay;
    r[rec::kSendMode] = c.sendMode;
    r[rec::kCheckOption] = c.option;
    r[rec::kReadValue] = c.readValue;
    for (const auto& [k, byte] : c.cells) r[cell::byteOffset(k)] = byte;
    r[rec::kOnValue1] = r[rec::kOnValue1Copy] = 0;
    r[rec::kOffValue] = r[rec::kOffValueCopy] = 255;
    r[rec::kOnValue2] = r[rec::kOnValue2Copy] = 7;
    setRecordName(r, "DOOR");
    const std::vector<std::uint8_t> before(r.begin(), r.end());

    const EntryControls controls = showEntryControls(state.table, c.index, 0);
    EXPECT_EQ(controls.relayItem, c.relayItem) << c.index;
    EXPECT_EQ(controls.sendModeItem, c.sendModeItem) << c.index;
    EXPECT_EQ(controls.readValueItem, c.readValueItem) << c.index;
    EXPECT_EQ(controls.checks, c.checks) << c.index;
    for (const auto& [k, text] : c.cellTexts) EXPECT_EQ(controls.cells[k], text) << c.index << " cell " << k;

    const SettingsControls settings{c.baud, c.parity, c.dataBits, c.stopBits, "0", "255", "7"};
    ASSERT_EQ(storeRecord(state.table, c.index, 0, controls, settings).outcome, StoreOutcome::Stored) << c.index;
    for (std::size_t b = 0; b < kRecordSize; ++b) EXPECT_EQ(r[b], before[b]) << "entry " << c.index << " byte " << b;
    // The one value for the window's store, as the command line builds it, gives the same.
    StoreInputs in;
    static_cast<EntryControls&>(in) = controls;
    static_cast<SettingsControls&>(in) = settings;
    ASSERT_EQ(storeRecord(state.table, c.index, 0, in).outcome, StoreOutcome::Stored) << c.index;
    EXPECT_TRUE(std::equal(r.begin(), r.end(), before.begin())) << c.index;
  }
}

// Selecting an empty entry prepares it; leaving one that is not in use zeroes it; an entry in
// use is never touched by either.
TEST(Selection, PrepareAndDiscard) {
  KeyTable table;
  project::clearTable(table);
  EXPECT_TRUE(prepareRecord(table.record(5), 5));
  auto r5 = table.record(5);
  EXPECT_EQ(r5[0], 0);
  EXPECT_EQ(r5[3], 5);
  EXPECT_EQ(r5[5], 1);
  EXPECT_EQ(r5[7], 0xFF);
  for (std::size_t b : {2u, 4u, 6u, 8u, 111u}) EXPECT_EQ(r5[b], 0xFF) << b;
  EXPECT_EQ(r5[112], 0);

  EXPECT_TRUE(discardUnusedRecord(table.record(5)));  // never stored: back to zero bytes
  for (auto b : table.record(5)) ASSERT_EQ(b, 0);
  EXPECT_FALSE(discardUnusedRecord(table.record(5))) << "nothing left to change";

  EXPECT_TRUE(prepareRecord(table.record(6), -1));
  EXPECT_EQ(table.record(6)[3], 0xFF);  // no test baud chosen
  table.record(6)[0] = 1;               // stored
  EXPECT_FALSE(prepareRecord(table.record(6), 5));
  EXPECT_FALSE(discardUnusedRecord(table.record(6)));
  EXPECT_EQ(table.record(6)[0], 1);  // data kept
  EXPECT_EQ(table.record(6)[3], 0xFF);
}

// Decimal numbers outside 0..255 are refused, never cut to their low 8 bits: in hexadecimal mode
// for the decimal cells, in both modes for the three value fields; nothing is written then.
TEST(Store, DecimalValuesOutOfRangeAreRefused) {
  struct Case {
    int ascii;
    int field;  // a cell, or kOnValue1Field..kOnValue2Field
    const char* text;
    StoreOutcome outcome;
  };
  const Case cases[] = {
      {0, 64, "300", StoreOutcome::DecimalOutOfRange}, {0, 65, "256", StoreOutcome::DecimalOutOfRange},
      {0, 82, "-1", StoreOutcome::DecimalOutOfRange},  {0, 99, "1000", StoreOutcome::DecimalOutOfRange},
      {0, 84, "255", StoreOutcome::Stored},            {0, 84, "0", StoreOutcome::Stored},
      {0, kOnValue1Field, "300", StoreOutcome::DecimalOutOfRange},
      {0, kOffValueField, "256", StoreOutcome::DecimalOutOfRange},
      {0, kOnValue2Field, "-5", StoreOutcome::DecimalOutOfRange},
      {0, kOnValue2Field, "200", StoreOutcome::Stored},
      {1, 64, "300", StoreOutcome::Stored},  // ASCII mode: a cell holds a character or key name
      {1, kOffValueField, "300", StoreOutcome::DecimalOutOfRange},
  };
  for (const Case& c : cases) {
    Edited state = newProjectWithSelection(3);
    state.asciiMode = c.ascii;
    const auto before = state.table.bytes();
    std::vector<std::uint8_t> copy(before.begin(), before.end());
    StoreInputs in = inputsFromShow(showOf(state));
    if (c.field == kOnValue1Field) in.onValue1 = c.text;
    else if (c.field == kOffValueField) in.offValue = c.text;
    else if (c.field == kOnValue2Field) in.onValue2 = c.text;
    else in.cells[c.field] = c.text;
    const StoreResult r = store(state, in);
    EXPECT_EQ(r.outcome, c.outcome) << c.field << " " << c.text;
    if (c.outcome != StoreOutcome::Stored) {
      EXPECT_EQ(r.cell, c.field);
      EXPECT_TRUE(std::equal(copy.begin(), copy.end(), state.table.bytes().begin())) << "nothing written";
    }
  }
  EXPECT_EQ(cellLabel(kOnValue1Field), "1 ON");
  EXPECT_EQ(cellLabel(kOffValueField), "OFF");
  EXPECT_EQ(cellLabel(kOnValue2Field), "2 ON");
}

// The store names an entry "OK" only when it has no name; a name the user gave stays.
TEST(Store, KeepsTheNameTheEntryHas) {
  Edited state = newProjectWithSelection(4);
  const StoreInputs in = inputsFromShow(showOf(state));
  ASSERT_EQ(store(state, in).outcome, StoreOutcome::Stored);
  EXPECT_EQ(recordName(state.table.record(4)), "OK");
  setRecordName(state.table.record(4), "Lamp");
  ASSERT_EQ(store(state, in).outcome, StoreOutcome::Stored);
  EXPECT_EQ(recordName(state.table.record(4)), "Lamp");
  setRecordName(state.table.record(4), "");
  ASSERT_EQ(store(state, in).outcome, StoreOutcome::Stored);
  EXPECT_EQ(recordName(state.table.record(4)), "OK");
}
