// Encoding, decoding, reading and safely writing the project file.
#include "document/project_file.h"

#include "document/advanced_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kpx::project {
namespace {

void putInt32(std::vector<std::uint8_t>& out, std::size_t offset, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) out[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t getInt32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint32_t u = 0;
  for (std::size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
    u |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// Like a read of `count` bytes at `offset`: how many the file still had.
std::size_t available(std::span<const std::uint8_t> file, std::size_t offset, std::size_t count) {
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
  std::copy_n(file.begin(), d.tableBytes, table.bytes().begin());

  // The settings block: bytes past the end of the file read as zero.
  std::array<std::uint8_t, kSettingsBlockSize> block{};
  const std::size_t blockBytes = available(file, kSettingsBlockOffset, kSettingsBlockSize);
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
  for (std::size_t i = 0; i < d.advancedFlagBytes; ++i) flag[i] = file[kAdvancedFlagOffset + i];
  d.advancedFlag = getInt32(flag, 0);

  const std::size_t tagBytes = available(file, kModelTagOffset, kModelTagSize);
  for (std::size_t i = 0; i < tagBytes; ++i) d.tag[i] = file[kModelTagOffset + i];
  return d;
}

bool accepted(const Decoded& decoded, const ModelTag& buildTag) {
  return decoded.advancedFlagBytes != 0 && decoded.tag == buildTag;
}

ModelTag tagToSave(const ModelTag& fileModelTag, const ModelTag& buildTag) {
  const bool any = std::any_of(fileModelTag.begin(), fileModelTag.end(), [](std::uint8_t b) { return b != 0; });
  return any ? fileModelTag : buildTag;
}

ReadStatus readFileHead(const std::string& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return ReadStatus::Unreadable;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadStatus::Unreadable;
  }
  bytes.resize(kFileSize);
  std::size_t got = 0;
  while (got < kFileSize) {
    const ssize_t n = ::read(fd, bytes.data() + got, kFileSize - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      bytes.clear();
      return ReadStatus::Unreadable;
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return ReadStatus::Ok;
}

bool writeFileAtomically(const std::string& requestedPath, std::span<const std::uint8_t> bytes,
                         std::string& error) {
  // Saving through a symbolic link replaces the file it points to, not the link.
  std::string path = requestedPath;
  if (char* resolved = ::realpath(requestedPath.c_str(), nullptr)) {
    path = resolved;
    std::free(resolved);
  }
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : folder) + ".kpx-save-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  auto fail = [&](int code) {
    error = std::strerror(code);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) return fail(EIO);
    done += static_cast<std::size_t>(n);
  }
  // Keep the permissions of the file being replaced, or the usual ones for a new file.
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    error = std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

void clearTable(KeyTable& table) {
  table.fill(0);
  for (std::size_t i = 0; i < kRecordCount; ++i) table.record(i)[rec::kSendMode] = rec::kDefaultSendMode;
}

void fillNewDeviceSettings(KeyTable& table, std::string_view identity) {
  auto device = table.deviceSettings();
  fillRecord(device, rec::kDeviceFirst, rec::kDeviceLast, kEmptyByte);
  std::copy(dev::kDefaultBlockHead.begin(), dev::kDefaultBlockHead.end(), device.begin() + dev::kDeviceBlock);
  for (std::size_t i = 0; i < dev::kIdentityLength; ++i)
    device[dev::kDeviceIdentity + i] = i < identity.size() ? static_cast<std::uint8_t>(identity[i]) : 0x20;
  device[dev::kDeviceBlock + dev::kDefaultBlockFill] = kEmptyByte;
  std::copy(dev::kDefaultBlockTail.begin(), dev::kDefaultBlockTail.end(),
            device.begin() + dev::kDeviceBlock + dev::kDefaultBlockFill + 1);
  setRecordName(device, dev::kModelNameText);
  advanced::setNewProjectDefaults(device);
  device[rec::kInUse] = kInUseMark;
  device[dev::kJointSetting] = dev::kJointContact;
}

}  // namespace kpx::project
