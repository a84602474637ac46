// Encoding and decoding the project file; its reading and safe writing are in posix_project_file.cpp.
#include "document/project_file.h"

#include "document/advanced_settings.h"

#include <algorithm>

namespace kpx::project {
namespace {

// Converts between the project file's fixed byte layout and the key table with its settings, and
// fills the table for a new project. Numbers are stored as 32-bit little-endian values, built byte
// by byte so that the machine's own byte order plays no part. Writing produces the full size,
// while reading accepts a file cut off at any point. Decoding writes straight into the caller's
// table, so by the time `accepted` can judge the result, the old contents are already overwritten.
void putInt32(std::vector<std::uint8_t>& out, std::size_t offset, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) out[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// Bytes beyond the span count as zero. 2C 01 00 00 gives 300, and four FF bytes give -1.
std::int32_t getInt32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint32_t u = 0;
  for (std::size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
    u |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// Like a read of `count` bytes at `offset`: how many the file still had.
std::size_t available(std::span<const std::uint8_t> file, std::size_t offset, std::size_t count) {
  // Tested first because the unsigned subtraction below would wrap for an offset past the end.
  // With 13700 bytes, a request for 28 at 13696 yields 4.
  if (offset >= file.size()) return 0;
  return std::min(count, file.size() - offset);
}

}  // namespace

std::vector<std::uint8_t> encode(const KeyTable& table, const SettingsBlock& block, std::int32_t advancedFlag,
                                 const ModelTag& tag) {
  std::vector<std::uint8_t> out(kFileSize, 0);
  std::copy(table.bytes().begin(), table.bytes().end(), out.begin());
  putInt32(out, kSettingsBlockOffset + kBlockBaud, block.baudIndex);
  putInt32(out, kSettingsBlockOffset + kBlockDataBits, block.dataBitsIndex);
  putInt32(out, kSettingsBlockOffset + kBlockParity, block.parityIndex);
  putInt32(out, kSettingsBlockOffset + kBlockStopBits, block.stopBitsIndex);
  putInt32(out, kSettingsBlockOffset + kBlockOnValue1, block.onValue1);
  putInt32(out, kSettingsBlockOffset + kBlockOffValue, block.offValue);
  putInt32(out, kSettingsBlockOffset + kBlockOnValue2, block.onValue2);
  putInt32(out, kAdvancedFlagOffset, advancedFlag);
  std::copy(tag.begin(), tag.end(), out.begin() + kModelTagOffset);
  return out;
}

Decoded decode(std::span<const std::uint8_t> file, KeyTable& table) {
  Decoded d;
  d.tableBytes = available(file, 0, kTableSize);
  // A short file replaces only the start of the table, and the remaining bytes keep what the
  // caller had there.
  std::copy_n(file.begin(), d.tableBytes, table.bytes().begin());

  // The settings block: bytes past the end of the file read as zero.
  std::array<std::uint8_t, kSettingsBlockSize> block{};
  const std::size_t blockBytes = available(file, kSettingsBlockOffset, kSettingsBlockSize);
  // The min keeps the start position from passing the end of a short file, where even forming the
  // iterator would be undefined.
  std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), kSettingsBlockOffset)), blockBytes,
              block.begin());
  d.block.baudIndex = getInt32(block, kBlockBaud);
  d.block.dataBitsIndex = getInt32(block, kBlockDataBits);
  d.block.parityIndex = getInt32(block, kBlockParity);
  d.block.stopBitsIndex = getInt32(block, kBlockStopBits);
  d.block.onValue1 = getInt32(block, kBlockOnValue1);
  d.block.offValue = getInt32(block, kBlockOffValue);
  d.block.onValue2 = getInt32(block, kBlockOnValue2);

  d.advancedFlagBytes = available(file, kAdvancedFlagOffset, 4);
  std::array<std::uint8_t, 4> flag{};
  // A flag cut off after one to three bytes keeps those as its low bytes, with zeros above.
  for (std::size_t i = 0; i < d.advancedFlagBytes; ++i) flag[i] = file[kAdvancedFlagOffset + i];
  d.advancedFlag = getInt32(flag, 0);

  const std::size_t tagBytes = available(file, kModelTagOffset, kModelTagSize);
  for (std::size_t i = 0; i < tagBytes; ++i) d.tag[i] = file[kModelTagOffset + i];
  return d;
}

bool accepted(const Decoded& decoded, const ModelTag& buildTag) {
  // A single flag byte is enough, and the flag's value plays no part. A tag that was cut off has
  // zeros in its missing bytes and must still equal the build's tag.
  return decoded.advancedFlagBytes != 0 && decoded.tag == buildTag;
}

ModelTag tagToSave(const ModelTag& fileModelTag, const ModelTag& buildTag) {
  const bool any = std::any_of(fileModelTag.begin(), fileModelTag.end(), [](std::uint8_t b) { return b != 0; });
  return any ? fileModelTag : buildTag;
}

void clearTable(KeyTable& table) {
  table.fill(0);
  // Has to follow the fill, which would reset the send mode to 0.
  for (std::size_t i = 0; i < kRecordCount; ++i) table.record(i)[rec::kSendMode] = rec::kDefaultSendMode;
}

void fillNewDeviceSettings(KeyTable& table, std::string_view identity) {
  auto device = table.deviceSettings();
  // The empty bytes go in first as a background, and the steps below overwrite parts of it, so
  // this must stay the first write.
  fillRecord(device, rec::kDeviceFirst, rec::kDeviceLast, kEmptyByte);
  std::copy(dev::kDefaultBlockHead.begin(), dev::kDefaultBlockHead.end(), device.begin() + dev::kDeviceBlock);
  // A longer identity is cut at kIdentityLength and a shorter one is padded with spaces.
  for (std::size_t i = 0; i < dev::kIdentityLength; ++i)
    device[dev::kDeviceIdentity + i] = i < identity.size() ? static_cast<std::uint8_t>(identity[i]) : 0x20;
  device[dev::kDeviceBlock + dev::kDefaultBlockFill] = kEmptyByte;
  // The tail starts one byte after the fill byte set above.
  std::copy(dev::kDefaultBlockTail.begin(), dev::kDefaultBlockTail.end(),
            device.begin() + dev::kDeviceBlock + dev::kDefaultBlockFill + 1);
  setRecordName(device, dev::kModelNameText);
  advanced::setNewProjectDefaults(device);
  device[rec::kInUse] = kInUseMark;
  // Written after setNewProjectDefaults, so this choice stands whatever that call does to the
  // byte.
  device[dev::kJointSetting] = dev::kJointContact;
}

}  // namespace kpx::project
