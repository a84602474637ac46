// Showing the selected record as control texts, storing control texts into it, and selecting entries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "document/identity.h"
#include "document/key_table.h"

namespace kpx::editing {

inline constexpr int kCheckBoxCount = 5;
inline constexpr int kLedLabelCount = 4;

// Send-mode list entry n <-> SendMode byte: n for n <= 21, 5n - 84 from 22 on; -1 for no entry.
// Both read the send-mode list of the field table.
int sendModeItemOfValue(std::uint8_t value);
std::uint8_t sendModeValueOfItem(int item);

// SerialFormat from the list indexes: 16 x baud + parity code + 4 x data bits + 8 x stop bits,
// kept to 8 bits; parity index 0 (or none) gives 0, 1 odd gives 2, 2 even gives 3. A parity,
// data-bits or stop-bits list without a selection adds nothing, so it cannot spill into the
// neighbouring bits; a baud list without one gives the high nibble F, which names no baud rate.
std::uint8_t serialFormatOf(int baudIndex, int parityIndex, int dataBitsIndex, int stopBitsIndex);

// The list positions that show a SerialFormat: baud index = high nibble (9..15 name no rate),
// parity 0 none / 1 odd / 2 even, none for the code 1 that no list produces, data bits = bit 2,
// stop bits = bit 3.
struct SerialFormatItems {
  int baudIndex;
  std::optional<int> parityIndex;
  int dataBitsIndex;
  int stopBitsIndex;
};
SerialFormatItems serialFormatItemsOf(std::uint8_t format);

// What the entry's controls hold: the cells as their fields show them (code page 950 bytes), the
// relay, send-mode and read-value list positions (-1: no selection) and the five option boxes
// (CheckBox1..CheckBox5). The show produces it, the edit session's draft is it, the store reads it.
struct EntryControls {
  std::array<std::string, cell::kCount> cells;
  int relayItem = -1;
  int sendModeItem = -1;
  int readValueItem = -1;
  std::array<bool, kCheckBoxCount> checks{};
  bool operator==(const EntryControls&) const = default;
};

// What the store reads besides the entry's controls: the four transfer lists (list positions, -1
// for none) and the three device-wide value fields (their texts).
struct SettingsControls {
  int baudIndex = -1, parityIndex = -1, dataBitsIndex = -1, stopBitsIndex = -1;
  std::string onValue1, offValue, onValue2;
  bool operator==(const SettingsControls&) const = default;
};

// Everything the show puts into the window: the entry's controls and around them the name fields,
// the format field, the entry number, the value fields and the LED labels. Texts are code page 950.
struct ShownRecord : EntryControls {
  std::array<std::string, kEntryCount> names;  // name fields 0..62
  bool recordSelected = false;                 // the parts below, and the controls, apply only then
  std::optional<std::string> serialFormatText;  // Edit98, set when the record is in use
  std::string numberText;  // Label7 and Label8
  std::string onValue1Text, offValueText, onValue2Text;
  bool ledLabelsVisible = false;
  std::array<bool, kLedLabelCount> ledConfigured{};  // red when configured, white when free
};
// Record `index` of `table` (-1: no record selected) in the given display mode.
ShownRecord showRecord(const KeyTable& table, int index, int asciiMode);
// Only the entry's controls of that show.
EntryControls showEntryControls(const KeyTable& table, int index, int asciiMode);

// What the store reads from the window, as one value: the entry's controls and the settings controls.
struct StoreInputs : EntryControls, SettingsControls {};

enum class StoreOutcome { Stored, NoSelection, BadCount, MalformedHexCell, DecimalOutOfRange };
// The three device-wide value fields, numbered after the cells where a result names the field at fault.
inline constexpr int kOnValue1Field = cell::kCount;
inline constexpr int kOffValueField = cell::kCount + 1;
inline constexpr int kOnValue2Field = cell::kCount + 2;
struct StoreResult {
  StoreOutcome outcome;
  int cell = -1;  // the cell (or value field) at fault
};
// Checks and writes the selected record; on anything but Stored nothing is written. A decimal
// number outside 0..255 is refused rather than cut to its low 8 bits: in the value fields always,
// in the decimal cells in hexadecimal mode (in ASCII mode a cell holds a character or key name).
// A store keeps the name the entry has; an entry without one is named "OK". Record `index` of
// `table` in the given display mode.
StoreResult storeRecord(KeyTable& table, int index, int asciiMode, const EntryControls& entry,
                        const SettingsControls& settings);
StoreResult storeRecord(KeyTable& table, int index, int asciiMode, const StoreInputs& inputs);

// Selecting an empty entry prepares it: bytes 2..111 FF, SerialFormat the test baud item, ReadValue
// FF, SendMode 1. True when the record was empty and so changed.
bool prepareRecord(RecordSpan record, int testBaudItem);
// Leaving an entry that is not in use zeroes it; true when that changed a byte.
bool discardUnusedRecord(RecordSpan record);

// A name for cell k that the user recognises on screen ("TX Data 3", "RX1 Bytes", ...).
std::string cellLabel(int k);

}  // namespace kpx::editing
