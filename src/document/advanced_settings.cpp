// Mappings between the advanced settings lists and the device settings bytes.
#include "document/advanced_settings.h"

namespace kpx::advanced {

// Translates the advanced settings between list positions and bytes of the device record. Position
// 0 of the model, ID and loop lists stands for "none", stored as FF; lock, LED function and LED
// display store the position itself. itemsOfDeviceSettings reads the positions to show. Writing
// goes through the inverse mappings, either for the whole set or only for positions that differ
// between two snapshots.
std::uint8_t modelCodeOfItem(int item) {
  if (item >= 1 && item <= static_cast<int>(kLedModelCodes.size())) return kLedModelCodes[item - 1];
  return 0xFF;
}

int modelItemOfCode(std::uint8_t code) {
  // A code missing from the table gives 0, just as FF does, so the position alone cannot tell an
  // unknown model from none.
  for (std::size_t i = 0; i < kLedModelCodes.size(); ++i)
    if (kLedModelCodes[i] == code) return static_cast<int>(i) + 1;
  return 0;
}

std::uint8_t idOfItem(int item) {
  if (item == 0) return 0xFF;
  // No selection (-1) becomes -2, which the mask turns into FE; position 41 gives 40.
  return static_cast<std::uint8_t>((item - 1) & 0xFF);
}

// The sum is an int, so FE gives 255 without wrapping and idOfItem(255) gives FE again.
int idItemOfByte(std::uint8_t byte) { return byte == 0xFF ? 0 : byte + 1; }

std::uint16_t loopMaskOfItem(int item) {
  if (item >= 1 && item <= static_cast<int>(kLoopMasks.size())) return kLoopMasks[item - 1];
  return 0xFFFF;
}

int loopItemOfMask(std::uint16_t mask) {
  // Only an exact single-loop mask matches; 0x0003, two loops combined, gives 0.
  for (std::size_t i = 0; i < kLoopMasks.size(); ++i)
    if (kLoopMasks[i] == mask) return static_cast<int>(i) + 1;
  return 0;
}

int loopsOfModel(std::string_view modelText) {
  if (modelText == "NV-7142") return 10;
  if (modelText == "QL-E840T") return 2;
  return 1;
}

// The mask turns -1 into FF, which choiceItemOfByte reads back as 255, not -1.
std::uint8_t choiceOfItem(int item) { return static_cast<std::uint8_t>(item & 0xFF); }

int choiceItemOfByte(std::uint8_t byte) { return byte; }

AdvancedItems itemsOfDeviceSettings(ConstRecordSpan device) {
  AdvancedItems items;
  for (std::size_t i = 0; i < dev::kLedUnitCount; ++i) {
    const std::size_t unit = dev::ledUnitOffset(i);
    // High byte first: bytes 02 00 form 0x0200, the seventh mask, so the loop position is 7.
    const auto mask = static_cast<std::uint16_t>((device[unit + dev::kLedLoopHigh] << 8) | device[unit + dev::kLedLoopLow]);
    items.units[i] = {modelItemOfCode(device[unit + dev::kLedModel]), idItemOfByte(device[unit + dev::kLedId]),
                      loopItemOfMask(mask)};
  }
  items.idSetting = idItemOfByte(device[dev::kIdSetting]);
  items.lock = choiceItemOfByte(device[dev::kLockSetting]);
  items.ledFunction = choiceItemOfByte(device[dev::kLedFunction]);
  items.ledDisplay = choiceItemOfByte(device[dev::kLedDisplay]);
  return items;
}

// Rewrites every setting, so a byte that was read as position 0 without being FF, such as an
// unknown model code, ends up as FF.
void writeDeviceSettings(RecordSpan device, const AdvancedItems& items) {
  for (std::size_t i = 0; i < dev::kLedUnitCount; ++i) {
    const std::size_t unit = dev::ledUnitOffset(i);
    const std::uint16_t mask = loopMaskOfItem(items.units[i].loop);
    device[unit + dev::kLedModel] = modelCodeOfItem(items.units[i].model);
    device[unit + dev::kLedId] = idOfItem(items.units[i].id);
    device[unit + dev::kLedLoopHigh] = static_cast<std::uint8_t>(mask >> 8);
    device[unit + dev::kLedLoopLow] = static_cast<std::uint8_t>(mask & 0xFF);
  }
  device[dev::kIdSetting] = idOfItem(items.idSetting);
  device[dev::kLockSetting] = choiceOfItem(items.lock);
  device[dev::kLedFunction] = choiceOfItem(items.ledFunction);
  device[dev::kLedDisplay] = choiceOfItem(items.ledDisplay);
}

void writeChangedSettings(RecordSpan device, const AdvancedItems& shown, const AdvancedItems& chosen) {
  for (std::size_t i = 0; i < dev::kLedUnitCount; ++i) {
    const std::size_t unit = dev::ledUnitOffset(i);
    const LedUnitItems& was = shown.units[i];
    const LedUnitItems& now = chosen.units[i];
    if (now.model != was.model) device[unit + dev::kLedModel] = modelCodeOfItem(now.model);
    if (now.id != was.id) device[unit + dev::kLedId] = idOfItem(now.id);
    // Rewriting the loop on a model change also replaces a mask the list could not show: 0x0003
    // reads as 0 and becomes FFFF.
    if (now.loop != was.loop || now.model != was.model) {
      const std::uint16_t mask = loopMaskOfItem(now.loop);
      device[unit + dev::kLedLoopHigh] = static_cast<std::uint8_t>(mask >> 8);
      device[unit + dev::kLedLoopLow] = static_cast<std::uint8_t>(mask & 0xFF);
    }
  }
  if (chosen.idSetting != shown.idSetting) device[dev::kIdSetting] = idOfItem(chosen.idSetting);
  if (chosen.lock != shown.lock) device[dev::kLockSetting] = choiceOfItem(chosen.lock);
  if (chosen.ledFunction != shown.ledFunction) device[dev::kLedFunction] = choiceOfItem(chosen.ledFunction);
  if (chosen.ledDisplay != shown.ledDisplay) device[dev::kLedDisplay] = choiceOfItem(chosen.ledDisplay);
}

void setNewProjectDefaults(RecordSpan device) {
  // Both ends are inclusive, hence the -1: bytes 74 to 89. The ID setting at 94 lies outside and
  // keeps its value.
  fillRecord(device, dev::ledUnitOffset(0), dev::ledUnitOffset(dev::kLedUnitCount) - 1, kEmptyByte);
  device[dev::kLockSetting] = 0;
  device[dev::kLedFunction] = 0;
  device[dev::kLedDisplay] = 0;
}

}  // namespace kpx::advanced
