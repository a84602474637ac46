// List positions of the advanced settings and the record-63 bytes they stand for.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "document/key_table.h"

namespace kpx::advanced {

// Model list position (0 "型號", 1..6 the models) <-> model code (FF none).
std::uint8_t modelCodeOfItem(int item);
int modelItemOfCode(std::uint8_t code);
// ID lists (0 "ID"/"無", n the number n-1) <-> byte (FF none); no selection gives FE.
std::uint8_t idOfItem(int item);
int idItemOfByte(std::uint8_t byte);
// Loop list position (0 "迴路", 1..10) <-> mask (FFFF none).
std::uint16_t loopMaskOfItem(int item);
int loopItemOfMask(std::uint16_t mask);
// How many loops the model (by its list text) offers: 10 for NV-7142, 2 for QL-E840T, 1 otherwise.
int loopsOfModel(std::string_view modelText);
// Lock, LED function and LED display: the position is the value; no selection (-1) gives FF.
std::uint8_t choiceOfItem(int item);
int choiceItemOfByte(std::uint8_t byte);

// Numbered ID entries 0..31 in the ID lists, after the "無" or "ID" entry.
inline constexpr int kIdNumbers = 32;

// The list positions of the whole dialog. A position read from the bytes may lie beyond its list
// (an ID of 40, a lock value of 7, a loop the model does not offer); the list then shows none.
struct LedUnitItems {
  int model = 0;
  int id = 0;
  int loop = 0;
};
struct AdvancedItems {
  std::array<LedUnitItems, dev::kLedUnitCount> units{};
  int idSetting = 0;
  int lock = 0;
  int ledFunction = 0;
  int ledDisplay = 0;
};
AdvancedItems itemsOfDeviceSettings(ConstRecordSpan device);
// Writes the four LED units (model, ID, loop mask high byte first) and bytes 94, 96, 97, 98;
// every other byte of the record stays as it is.
void writeDeviceSettings(RecordSpan device, const AdvancedItems& items);
// Writes only the settings whose list moved from `shown` to `chosen` (a unit's loop also when its
// model changed); the others keep their bytes, including values no list can show.
void writeChangedSettings(RecordSpan device, const AdvancedItems& shown, const AdvancedItems& chosen);
// A new project: the four LED units empty (FF), key lock, LED function and LED display 0.
void setNewProjectDefaults(RecordSpan device);

}  // namespace kpx::advanced
