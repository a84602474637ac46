// The .kpx project file: the key table, a 28-byte settings block, the advanced flag and the model tag.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/identity.h"
#include "document/key_table.h"

namespace kpx::project {

inline constexpr std::size_t kSettingsBlockOffset = kTableSize;  // 13696
inline constexpr std::size_t kSettingsBlockSize = 28;
inline constexpr std::size_t kAdvancedFlagOffset = 13724;
inline constexpr std::size_t kModelTagOffset = 13728;
inline constexpr std::size_t kFileSize = 13732;

// Offsets inside the settings block.
inline constexpr std::size_t kBlockBaud = 0;
inline constexpr std::size_t kBlockDataBits = 4;
inline constexpr std::size_t kBlockParity = 8;
inline constexpr std::size_t kBlockStopBits = 12;
inline constexpr std::size_t kBlockOnValue1 = 16;
inline constexpr std::size_t kBlockOffValue = 20;
inline constexpr std::size_t kBlockOnValue2 = 24;

// The main window's transfer settings and value fields as the file keeps them.
struct SettingsBlock {
  std::int32_t baudIndex = -1;
  std::int32_t dataBitsIndex = -1;
  std::int32_t parityIndex = -1;
  std::int32_t stopBitsIndex = -1;
  std::int32_t onValue1 = 255;
  std::int32_t offValue = 255;
  std::int32_t onValue2 = 255;
  bool operator==(const SettingsBlock&) const = default;
};

// The 13732 bytes a save writes.
std::vector<std::uint8_t> encode(const KeyTable& table, const SettingsBlock& block, std::int32_t advancedFlag,
                                 const ModelTag& tag);

// What an open reads from the bytes of a file, in the order and with the counts of sequential reads.
struct Decoded {
  std::size_t tableBytes = 0;      // bytes that landed in the table (the rest keeps its contents)
  SettingsBlock block;
  std::int32_t advancedFlag = 0;
  std::size_t advancedFlagBytes = 0;  // 0 when the file ends before the flag
  ModelTag tag{};                  // zero where the file ended before the tag
};
Decoded decode(std::span<const std::uint8_t> file, KeyTable& table);

// Accepted when the flag was read and the tag is the build's.
bool accepted(const Decoded& decoded, const ModelTag& buildTag);

// The tag a save writes: the one read by the last open when any byte is non-zero, else the build's.
ModelTag tagToSave(const ModelTag& fileModelTag, const ModelTag& buildTag);

enum class ReadStatus { Ok, Unreadable };
// Reads at most kFileSize bytes of a file (a longer file's tail is never looked at).
ReadStatus readFileHead(const std::string& path, std::vector<std::uint8_t>& bytes);
// The same read, saying why it failed and how long the file is.
struct HeadRead {
  ReadStatus status = ReadStatus::Unreadable;
  int error = 0;            // the errno of the failed call; EISDIR for a folder
  bool notRegular = false;  // a FIFO, a device or a socket: never read, so that nothing blocks
  std::uint64_t size = 0;   // the whole file's size, also beyond kFileSize
};
HeadRead readFileHeadWithReason(const std::string& path, std::vector<std::uint8_t>& bytes);

// Clearing the table for a new or cleared project: all 0, SendMode 1 in every record.
void clearTable(KeyTable& table);
// DeviceSettings of a new project: bytes 2..111 FF, the default device block carrying `identity`,
// the model name, LED units empty, lock/LED/joint choices 0, in use.
void fillNewDeviceSettings(KeyTable& table, std::string_view identity);

}  // namespace kpx::project
