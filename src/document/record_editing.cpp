// The show, the store and the selection rules of the record editor, without any widgets.
#include "document/record_editing.h"

#include "document/cell_rules.h"
#include "document/entry_fields.h"

#include <algorithm>

namespace kpx::editing {
namespace {

// Fills the empty cells among first..first+n-1 with "FF", n read from the count cell and capped.
void fillCount(EntryControls& shown, int countCell, int cap) {
  // Capping n keeps the loop inside the string's own cells when the count is larger than its room.
  // A count of 3 visits the three cells after the count cell, and those that already show text
  // keep it. This changes the shown texts alone, not the record.
  const int n = std::min(cells::readCountText(shown.cells[countCell]), cap);
  for (int k = countCell + 1; k <= countCell + n; ++k)
    if (shown.cells[k].empty()) shown.cells[k] = "FF";
}

// The SerialFormat bits of one list of the entry's serial format.
const fields::Field& serialFormatField(std::string_view keyword) {
  // The lookup result is dereferenced unchecked, so `keyword` must name a field in the Entry scope
  // of the table of fields.
  return *fields::byKeyword(fields::Scope::Entry, keyword);
}

// The value the item at `position` of `list` writes, in the field's bits; 0 for no item.
unsigned formatBitsOf(std::string_view keyword, const fields::OptionList& list, int position) {
  // A position outside the list adds no bits, so the OR in serialFormatOf still works when a list
  // has no selection.
  const fields::Item* item = fields::itemAt(list, position);
  return item ? fields::bitsFor(serialFormatField(keyword), item->value) : 0;
}

// The list position of the value that the field's bits of `format` hold; -1 for none. FF is read
// bit by bit like any other byte: the entry serial dialog shows what its bits say.
int formatPositionOf(std::string_view keyword, const fields::OptionList& list, std::uint8_t format) {
  return fields::positionOfValue(list, fields::bitsOf(serialFormatField(keyword), format));
}

}  // namespace

int sendModeItemOfValue(std::uint8_t value) { return fields::positionOfValue(fields::kSendModeList, value); }

std::uint8_t sendModeValueOfItem(int item) {
  // With no item selected the record gets the empty byte rather than a send mode.
  const fields::Item* listed = fields::itemAt(fields::kSendModeList, item);
  return listed ? static_cast<std::uint8_t>(listed->value) : kEmptyByte;
}

// Baud goes in the high nibble, the other three settings in the low one. The low bits are added,
// so they must stay below 16 or they would carry into the baud. Baud index 3 gives 0x30 plus the
// low bits; 18 gives 0x120, cut to 0x20; -1 gives 0xF0.
std::uint8_t serialFormatOf(int baudIndex, int parityIndex, int dataBitsIndex, int stopBitsIndex) {
  const unsigned lowBits = formatBitsOf("serial_format.parity", fields::kParityList, parityIndex) |
                           formatBitsOf("serial_format.data_bits", fields::kDataBitsList, dataBitsIndex) |
                           formatBitsOf("serial_format.stop_bits", fields::kStopBitsList, stopBitsIndex);
  // The baud position goes into the high nibble as it is, in unsigned arithmetic: a baud index read
  // from a file may be any 32-bit value, and only its low bits reach the byte (none gives F).
  return static_cast<std::uint8_t>((16u * static_cast<unsigned>(baudIndex) + lowBits) & 0xFFu);
}

// Splits a format byte back into list positions. A byte of 0x93 gives baud position 9. Data bits
// and stop bits give -1 when their code is unlisted, while parity stays nullopt, so a caller must
// test it before use.
SerialFormatItems serialFormatItemsOf(std::uint8_t format) {
  // The baud nibble is the list position, 9..15 included (they name no rate; the list shows none).
  SerialFormatItems items{format >> 4, std::nullopt,
                          formatPositionOf("serial_format.data_bits", fields::kDataBitsList, format),
                          formatPositionOf("serial_format.stop_bits", fields::kStopBitsList, format)};
  // Parity code 1 is in no list.
  if (const int parity = formatPositionOf("serial_format.parity", fields::kParityList, format); parity >= 0)
    items.parityIndex = parity;
  return items;
}


// Builds the window's view without changing the table. The names and LED states are filled for any
// index; the rest needs a valid one.
ShownRecord showRecord(const KeyTable& table, int index, int asciiMode) {
  ShownRecord shown;
  // Entries not in use keep their default name, even if their bytes still hold one.
  for (std::size_t i = 0; i < kEntryCount; ++i)
    if (table.inUse(i)) shown.names[i] = std::string(recordName(table.record(i)));

  const auto device = table.deviceSettings();
  shown.ledLabelsVisible = device[dev::kLedFunction] == 1;
  for (std::size_t u = 0; u < dev::kLedUnitCount; ++u)
    shown.ledConfigured[u] = device[dev::ledUnitOffset(u) + dev::kLedModel] != kEmptyByte;

  // Without a valid selection the result carries only the names and LED states, and recordSelected
  // is not set.
  if (index < 0 || index >= static_cast<int>(kRecordCount)) return shown;
  shown.recordSelected = true;
  const auto record = table.record(static_cast<std::size_t>(index));

  // A record not in use leaves its cells and serial format text at their defaults; the controls
  // further down are still read from its bytes.
  if (record[rec::kInUse] == kInUseMark) {
    shown.serialFormatText = cells::hexByte(record[rec::kSerialFormat]);
    for (int k = 0; k < cell::kCount; ++k) {
      const std::uint8_t b = record[cell::byteOffset(k)];
      if (asciiMode != 0)
        shown.cells[k] = cells::keyNameText(b);
      else
        shown.cells[k] = cell::isHex(k) ? cells::showHexCell(b) : cells::showDecimalCell(b);
    }
  }

  // Must stay the inverse of optionOfBox in storeRecord: option 3 is box 0, options 1 and 2 are
  // boxes 1 and 2, options 4 and 5 are boxes 3 and 4. Any other byte, 0 included, checks nothing.
  switch (record[rec::kCheckOption]) {
    case 1: shown.checks[1] = true; break;
    case 2: shown.checks[2] = true; break;
    case 3: shown.checks[0] = true; break;
    case 4: shown.checks[3] = true; break;
    case 5: shown.checks[4] = true; break;
    default: break;
  }
  shown.relayItem = fields::positionOfValue(fields::kRelayList, record[rec::kRelayMode]);
  shown.sendModeItem = sendModeItemOfValue(record[rec::kSendMode]);
  // The raw byte, 0..255, with no list lookup, unlike the relay and send mode above.
  shown.readValueItem = record[rec::kReadValue];
  shown.numberText = std::to_string(index + 1);
  shown.onValue1Text = std::to_string(record[rec::kOnValue1]);
  shown.offValueText = std::to_string(record[rec::kOffValue]);
  shown.onValue2Text = std::to_string(record[rec::kOnValue2]);

  // Has to follow the cell loop, since it reads the count texts and looks for cells left empty
  // there. A counted byte then shows as FF instead of as a gap.
  fillCount(shown, cell::kTxCount, cell::kTxMaxBytes);
  fillCount(shown, cell::kRx1Count, cell::kRxMaxBytes);
  fillCount(shown, cell::kRx2Count, cell::kRxMaxBytes);
  return shown;
}

// Names the position that a failed storeRecord reports, whether a cell or one of the three value
// fields. Data numbers count from their count cell, so the third cell after kRx1Count is "RX1 Data
// 3".
std::string cellLabel(int k) {
  if (k == cell::kTxCount) return "TX Bytes";
  if (k > cell::kTxCount && k < cell::kRx1Count) return "TX Data " + std::to_string(k);
  if (k == cell::kRx1Count) return "RX1 Bytes";
  if (k > cell::kRx1Count && k < 64) return "RX1 Data " + std::to_string(k - cell::kRx1Count);
  if (k == cell::kRx2Count) return "RX2 Bytes";
  if (k > cell::kRx2Count && k < 82) return "RX2 Data " + std::to_string(k - cell::kRx2Count);
  if (k == kOnValue1Field) return "1 ON";
  if (k == kOffValueField) return "OFF";
  if (k == kOnValue2Field) return "2 ON";
  return "Cell " + std::to_string(k);
}

// Returns just the EntryControls part of the full view; the names, LED states and other extras are
// dropped.
EntryControls showEntryControls(const KeyTable& table, int index, int asciiMode) {
  return showRecord(table, index, asciiMode);
}

StoreResult storeRecord(KeyTable& table, int index, int asciiMode, const StoreInputs& inputs) {
  return storeRecord(table, index, asciiMode, static_cast<const EntryControls&>(inputs),
                     static_cast<const SettingsControls&>(inputs));
}

// Every check runs before the first write, so any outcome but Stored leaves the table untouched.
// The first problem found is the one reported.
StoreResult storeRecord(KeyTable& table, int index, int asciiMode, const EntryControls& in,
                        const SettingsControls& values) {
  if (index < 0 || index >= static_cast<int>(kRecordCount)) return {StoreOutcome::NoSelection};

  // In hexadecimal mode a hex cell must hold nothing or one or two hex digits.
  if (asciiMode == 0) {
    for (int k = 0; k < cell::kCount; ++k)
      if (cell::isHex(k) && !cells::isWellFormedHexCell(in.cells[k])) return {StoreOutcome::MalformedHexCell, k};
  }
  const std::pair<int, int> counts[] = {
      {cell::kTxCount, cell::kTxMaxBytes}, {cell::kRx1Count, cell::kRxMaxBytes}, {cell::kRx2Count, cell::kRxMaxBytes}};
  // Checked in both modes and ahead of the decimal ranges, so an oversized count is reported as
  // BadCount. A count equal to its limit passes.
  for (auto [k, limit] : counts)
    if (cells::readCountText(in.cells[k]) > limit) return {StoreOutcome::BadCount, k};

  // The text must fit one byte: 255 passes, while 256 and negative numbers do not.
  const auto outOfRange = [](const std::string& text) {
    const std::int64_t value = cells::readDecimalNumber(text);
    return value < 0 || value > 0xFF;
  };
  if (asciiMode == 0) {
    for (int k = 0; k < cell::kCount; ++k)
      if (cell::isDecimal(k) && outOfRange(in.cells[k])) return {StoreOutcome::DecimalOutOfRange, k};
  }
  // Unlike the decimal cells, these are checked in both modes. They report their own field
  // numbers, which cellLabel also understands.
  const std::pair<int, const std::string*> valueFields[] = {
      {kOnValue1Field, &values.onValue1}, {kOffValueField, &values.offValue}, {kOnValue2Field, &values.onValue2}};
  for (const auto& [field, text] : valueFields)
    if (outOfRange(*text)) return {StoreOutcome::DecimalOutOfRange, field};

  auto record = table.record(static_cast<std::size_t>(index));
  // Read before the mark is set below; afterwards, leftover name bytes in an unused record would
  // pass for a real name and "OK" would not be written.
  const bool named = record[rec::kInUse] == kInUseMark && !recordName(record).empty();
  record[rec::kInUse] = kInUseMark;
  if (!named) setRecordName(record, "OK");
  record[rec::kRecordIndex] = static_cast<std::uint8_t>(index);
  record[rec::kSerialFormat] = serialFormatOf(values.baudIndex, values.parityIndex, values.dataBitsIndex, values.stopBitsIndex);
  // No selection, -1, is stored as FF.
  record[rec::kRelayMode] = static_cast<std::uint8_t>(in.relayItem & 0xFF);
  record[rec::kSendMode] = sendModeValueOfItem(in.sendModeItem);

  std::uint8_t option = 0;
  const std::uint8_t optionOfBox[kCheckBoxCount] = {3, 1, 2, 4, 5};
  // A record holds a single option, so the last checked box wins: with boxes 0 and 3 both checked
  // the option is 4.
  for (int box = 0; box < kCheckBoxCount; ++box)
    if (in.checks[box]) option = optionOfBox[box];
  record[rec::kCheckOption] = option;
  // The read value belongs to boxes 3 and 4; without either, any earlier value is replaced by the
  // empty byte.
  record[rec::kReadValue] =
      (in.checks[3] || in.checks[4]) ? static_cast<std::uint8_t>(in.readValueItem & 0xFF) : kEmptyByte;
  record[rec::kReserved111] = kEmptyByte;

  const std::uint8_t on1 = cells::readDecimalCell(values.onValue1);
  const std::uint8_t off = cells::readDecimalCell(values.offValue);
  const std::uint8_t on2 = cells::readDecimalCell(values.onValue2);
  // These values are device-wide, so storing one entry writes them and their copies into all
  // records, unused ones and the device settings included.
  for (std::size_t i = 0; i < kRecordCount; ++i) {
    auto r = table.record(i);
    r[rec::kOnValue1] = on1;
    r[rec::kOnValue1Copy] = on1;
    r[rec::kOffValueCopy] = off;
    r[rec::kOnValue2Copy] = on2;
    r[rec::kOffValue] = off;
    r[rec::kOnValue2] = on2;
  }

  if (asciiMode == 0) {
    for (int k = 0; k < cell::kCount; ++k)
      record[cell::byteOffset(k)] =
          cell::isHex(k) ? cells::readHexCell(in.cells[k]) : cells::readDecimalCell(in.cells[k]);
  } else {
    fillRecord(record, rec::kCellBytes, rec::kOnValue2Copy, kEmptyByte);
    for (int k = 0; k < cell::kCount; ++k) record[cell::byteOffset(k)] = cells::readAsciiCell(in.cells[k]);
  }
  return {StoreOutcome::Stored};
}

// Gives an unused record its starting bytes; any non-zero mark, not only kInUseMark, makes it
// refuse and change nothing. The single bytes are set after the fill so that it cannot overwrite
// them. The format is the low byte of testBaudItem as it stands: 3 gives 03.
bool prepareRecord(RecordSpan record, int testBaudItem) {
  if (record[rec::kInUse] != 0) return false;
  fillRecord(record, rec::kPrepareFillFirst, rec::kPrepareFillLast, kEmptyByte);
  record[rec::kSerialFormat] = static_cast<std::uint8_t>(testBaudItem & 0xFF);
  record[rec::kReadValue] = kEmptyByte;
  record[rec::kSendMode] = rec::kDefaultSendMode;
  return true;
}

// Zeroes a record whose mark is still 0, such as one prepared but never stored. True means that
// bytes really changed; false covers both a record in use and one already all zero.
bool discardUnusedRecord(RecordSpan record) {
  if (record[rec::kInUse] != 0) return false;
  // Has to be taken before the fill, which erases the evidence.
  const bool changed = std::ranges::any_of(record, [](std::uint8_t b) { return b != 0; });
  fillRecord(record, 0, kRecordSize - 1, 0);
  return changed;
}

}  // namespace kpx::editing
