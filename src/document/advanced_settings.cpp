// Mappings between the advanced settings lists and the device settings bytes.
#include "document/advanced_settings.h"

namespace kpx::advanced {

std::uint8_t modelCodeOfItem(int item) {
  if (item >= 1 && item <= static_cast<int>(kLedModelCodes.size())) return kLedModelCodes[item - 1];
  return 0xFF;
}

int modelItemOfCode(std::uint8_t code) {
  for (std::size_t i = 0; i < kLedModelCodes.size(); ++i)
    if (kLedModelCodes[i] == code) return static_cast<int>(i) + 1;
  return 0;
}

std::uint8_t idOfItem(int item) {
  if (item == 0) return 0xFF;
  return static_cast<std::uint8_t>((item - 1) & 0xFF);
}

int idItemOfByte(std::uint8_t byte) { return byte == 0xFF ? 0 : byte + 1; }

std::uint16_t loopMaskOfItem(int item) {
  if (item >= 1 && item <= static_cast<int>(kLoopMasks.size())) return kLoopMasks[item - 1];
  return 0xFFFF;
}

int loopItemOfMask(std::uint16_t mask) {
  for (std::size_t i = 0; i < kLoopMasks.size(); ++i)
    if (kLoopMasks[i] == mask) return static_cast<int>(i) + 1;
  return 0;
}

int loopsOfModel(std::string_view modelText) {
  if (modelText == "NV-7142") return 10;
  if (modelText == "QL-E840T") return 2;
  return 1;
}

}  // namespace kpx::advanced
