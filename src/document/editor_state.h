// The document state the main window keeps next to the key table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/key_table.h"

namespace kpx {

inline constexpr std::string_view kTitlePrefix = "KSV R-7B52K Editor V1.0 - ";
inline constexpr std::string_view kDefaultFileName = "NU.kpx";
inline constexpr std::string_view kApplicationTitle = "KSV R-7B52K";
// Identity the device returns in its handshake; characters 7..10 (1-based) are the model tag.
inline constexpr std::string_view kDeviceIdentity = "KSV R-7B52";
inline constexpr std::size_t kModelTagFirst = 6;  // 0-based start of the tag inside the identity
inline constexpr std::size_t kModelTagSize = 4;
inline constexpr std::size_t kKeypadKeyCount = 12;

using ModelTag = std::array<std::uint8_t, kModelTagSize>;

// The model tag of this build: characters 7..10 of the identity.
ModelTag buildModelTag(std::string_view identity = kDeviceIdentity);

struct EditorState {
  KeyTable table;
  std::array<std::uint8_t, kRecordSize> copyBuffer{};
  std::int32_t currentIndex = -1;
  std::int32_t currentCell = 0;
  std::int32_t asciiMode = 0;
  std::int32_t advancedFlag = 0;
  std::uint8_t cellsEdited = 0;
  std::uint8_t modified = 0;
  std::uint8_t keyPressSent = 0;
  std::string fileName{kDefaultFileName};
  std::string titlePrefix{kTitlePrefix};
  ModelTag fileModelTag{};
  std::uint8_t advancedFileOpen = 0;
  std::uint8_t projectReady = 1;
  std::uint8_t modelTagMatch = 1;
  std::string deviceIdentity{kDeviceIdentity};
  std::array<std::int32_t, kKeypadKeyCount> markerX{};
  std::array<std::int32_t, kKeypadKeyCount> markerY{};
  int keyCount = 0;  // keys of the applied keypad layout, 0 before any

  EditorState() { resetToStartUp(table); }

  std::string title() const { return titlePrefix + fileName; }
};

}  // namespace kpx
