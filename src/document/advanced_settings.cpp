// Mappings between the advanced settings lists and the device settings bytes.
#include "document/advanced_settings.h"

#include "document/entry_fields.h"

namespace kpx::advanced {

// The lists of models, IDs and loops put one caption item ("型號", "ID" or "無", "迴路") before the
// table's items: list position n is the table's item n - 1.
std::uint8_t modelCodeOfItem(int item) {
  const fields::Item* model = fields::itemAt(fields::kLedModelList, item - 1);
  return model ? static_cast<std::uint8_t>(model->value) : kEmptyByte;
}

int modelItemOfCode(std::uint8_t code) { return fields::positionOfValue(fields::kLedModelList, code) + 1; }

std::uint8_t idOfItem(int item) {
  if (item == 0) return kEmptyByte;
  // A position beyond the list (none is -1) writes its number as it is: FE for no selection.
  return static_cast<std::uint8_t>((item - 1) & 0xFF);
}

int idItemOfByte(std::uint8_t byte) {
  // A byte beyond the table's IDs keeps its number, a position the list does not have.
  if (byte == kEmptyByte) return 0;
  const int position = fields::positionOfValue(fields::kDeviceIdList, byte);
  return (position >= 0 ? position : byte) + 1;
}

std::uint16_t loopMaskOfItem(int item) {
  const fields::Item* loop = fields::itemAt(fields::kLoopList, item - 1);
  return loop ? loop->value : std::uint16_t{0xFFFF};
}

int loopItemOfMask(std::uint16_t mask) { return fields::positionOfValue(fields::kLoopList, mask) + 1; }

int loopsOfModel(std::string_view modelText) {
  if (modelText == "NV-7142") return 10;
  if (modelText == "QL-E840T") return 2;
  return 1;
}

// The mask turns -1 into FF, which choiceItemOfByte reads back as 255, not -1.
std::uint8_t choiceOfItem(int item) { return static_cast<std::uint8_t>(item & 0xFF); }

int choiceItemOfByte(std::uint8_t byte) { return byte; }

namespace {

// Lock, LED function and LED display: the byte the list's item writes; a position beyond the list
// (none is -1) writes its number as it is, FF for no selection.
std::uint8_t listChoiceOf(const fields::OptionList& list, int item) {
  const fields::Item* choice = fields::itemAt(list, item);
  return choice ? static_cast<std::uint8_t>(choice->value) : choiceOfItem(item);
}

// The list position of the byte; a byte no item writes keeps its number, a position beyond the list.
int listPositionOf(const fields::OptionList& list, std::uint8_t byte) {
  const int position = fields::positionOfValue(list, byte);
  return position >= 0 ? position : choiceItemOfByte(byte);
}

}  // namespace

AdvancedItems itemsOfDeviceSettings(ConstRecordSpan device) {
  AdvancedItems items;
  for (std::size_t i = 0; i < dev::kLedUnitCount; ++i) {
    const std::size_t unit = dev::ledUnitOffset(i);
    const auto mask = static_cast<std::uint16_t>((device[unit + dev::kLedLoopHigh] << 8) | device[unit + dev::kLedLoopLow]);
    items.units[i] = {modelItemOfCode(device[unit + dev::kLedModel]), idItemOfByte(device[unit + dev::kLedId]),
                      loopItemOfMask(mask)};
  }
  items.idSetting = idItemOfByte(device[dev::kIdSetting]);
  items.lock = listPositionOf(fields::kOnOffList, device[dev::kLockSetting]);
  items.ledFunction = listPositionOf(fields::kOnOffList, device[dev::kLedFunction]);
  items.ledDisplay = listPositionOf(fields::kLedDisplayList, device[dev::kLedDisplay]);
  return items;
}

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
  device[dev::kLockSetting] = listChoiceOf(fields::kOnOffList, items.lock);
  device[dev::kLedFunction] = listChoiceOf(fields::kOnOffList, items.ledFunction);
  device[dev::kLedDisplay] = listChoiceOf(fields::kLedDisplayList, items.ledDisplay);
}

void writeChangedSettings(RecordSpan device, const AdvancedItems& shown, const AdvancedItems& chosen) {
  for (std::size_t i = 0; i < dev::kLedUnitCount; ++i) {
    const std::size_t unit = dev::ledUnitOffset(i);
    const LedUnitItems& was = shown.units[i];
    const LedUnitItems& now = chosen.units[i];
    if (now.model != was.model) device[unit + dev::kLedModel] = modelCodeOfItem(now.model);
    if (now.id != was.id) device[unit + dev::kLedId] = idOfItem(now.id);
    if (now.loop != was.loop || now.model != was.model) {
      const std::uint16_t mask = loopMaskOfItem(now.loop);
      device[unit + dev::kLedLoopHigh] = static_cast<std::uint8_t>(mask >> 8);
      device[unit + dev::kLedLoopLow] = static_cast<std::uint8_t>(mask & 0xFF);
    }
  }
  if (chosen.idSetting != shown.idSetting) device[dev::kIdSetting] = idOfItem(chosen.idSetting);
  if (chosen.lock != shown.lock) device[dev::kLockSetting] = listChoiceOf(fields::kOnOffList, chosen.lock);
  if (chosen.ledFunction != shown.ledFunction) device[dev::kLedFunction] = listChoiceOf(fields::kOnOffList, chosen.ledFunction);
  if (chosen.ledDisplay != shown.ledDisplay) device[dev::kLedDisplay] = listChoiceOf(fields::kLedDisplayList, chosen.ledDisplay);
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
