// Frames the editor sends to the device: the identity request and the record writes of the load.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "document/key_table.h"

namespace kpx::protocol {

inline constexpr std::array<std::uint8_t, 3> kFrameMark{0x0A, 0xAA, 0xA0};
inline constexpr std::size_t kLoadFrameSize = 116;
inline constexpr std::uint8_t kLoadByte3 = 0x17;
inline constexpr std::uint8_t kLoadByte4 = 0x0D;
inline constexpr std::uint8_t kIdentityCommand = 0xFE;
inline constexpr std::uint8_t kWriteRecordCommand = 0xF4;
inline constexpr std::string_view kIdentityRequestText = "READ-E@";

// Offsets inside a load frame.
inline constexpr std::size_t kFrameCommand = 5;
inline constexpr std::size_t kFrameIndex = 6;
inline constexpr std::size_t kFrameData = 7;          // record bytes 3..107 in a record write
inline constexpr std::size_t kFrameOnValue1 = 112;    // record byte 108
inline constexpr std::size_t kFrameOffValue = 113;
inline constexpr std::size_t kFrameOnValue2 = 114;
inline constexpr std::size_t kFrameReserved = 115;    // record byte 111

// The device's reply to the identity request: its DeviceBlock, the identity at bytes 7..16.
inline constexpr std::size_t kIdentityReplyMinimum = 17;
inline constexpr std::array<std::uint8_t, 2> kAcknowledge{'O', 'K'};

using LoadFrame = std::array<std::uint8_t, kLoadFrameSize>;

LoadFrame identityRequest();

// The device-wide values that go with every record write: the three value fields read as decimal
// numbers (low 8 bits), and whether an advanced file is open.
struct WriteValues {
  std::uint8_t onValue1 = 0xFF;
  std::uint8_t offValue = 0xFF;
  std::uint8_t onValue2 = 0xFF;
  bool advancedFileOpen = false;
};
LoadFrame recordWrite(const KeyTable& table, std::size_t index, const WriteValues& values);

}  // namespace kpx::protocol
