// The key table: 64 records of 214 bytes, with a named offset for every field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kpx {

inline constexpr std::size_t kRecordCount = 64;
inline constexpr std::size_t kRecordSize = 214;
inline constexpr std::size_t kTableSize = kRecordCount * kRecordSize;  // 13696
inline constexpr std::size_t kDeviceSettingsIndex = 63;
inline constexpr std::size_t kEntryCount = 63;  // records 0..62 are entries

inline constexpr std::uint8_t kEmptyByte = 0xFF;
inline constexpr std::uint8_t kInUseMark = 1;

// Offsets inside every KeyRecord.
namespace rec {
inline constexpr std::size_t kInUse = 0;
inline constexpr std::size_t kOnValue1 = 1;
inline constexpr std::size_t kRecordIndex = 2;
inline constexpr std::size_t kSerialFormat = 3;
inline constexpr std::size_t kRelayMode = 4;
inline constexpr std::size_t kSendMode = 5;
inline constexpr std::size_t kCheckOption = 6;
inline constexpr std::size_t kReadValue = 7;
inline constexpr std::size_t kCellBytes = 8;  // cell k is byte kCellBytes + k
inline constexpr std::size_t kCellCount = 100;
inline constexpr std::size_t kOnValue1Copy = 108;
inline constexpr std::size_t kOffValueCopy = 109;
inline constexpr std::size_t kOnValue2Copy = 110;
inline constexpr std::size_t kReserved111 = 111;
inline constexpr std::size_t kOffValue = 112;
inline constexpr std::size_t kOnValue2 = 113;
inline constexpr std::size_t kRecordName = 114;
inline constexpr std::size_t kRecordNameSize = 100;       // 99 bytes of text and the zero
inline constexpr std::size_t kRecordNameMaxLength = 99;

// The bytes the device receives of each record: 2..111.
inline constexpr std::size_t kDeviceFirst = 2;
inline constexpr std::size_t kDeviceLast = 111;

// Bytes set to FF in every record at start-up: 2..108.
inline constexpr std::size_t kStartUpFillFirst = 2;
inline constexpr std::size_t kStartUpFillLast = 108;

// Bytes set to FF when an empty entry is prepared on selection: 2..111.
inline constexpr std::size_t kPrepareFillFirst = 2;
inline constexpr std::size_t kPrepareFillLast = 111;

inline constexpr std::uint8_t kDefaultSendMode = 1;  // "一次碼"
}  // namespace rec

// Data cells: 100 cells over bytes 8..107 of a record.
namespace cell {
inline constexpr int kCount = 100;
inline constexpr int kTxCount = 0;    // TX byte count, cells 1..45 the TX bytes
inline constexpr int kTxMaxBytes = 45;
inline constexpr int kRx1Count = 48;  // RX1 byte count, cells 49..63
inline constexpr int kRx2Count = 66;  // RX2 byte count, cells 67..81
inline constexpr int kRxMaxBytes = 15;
inline constexpr int kChainLength = 84;  // cells 0..83 form the CellChain

// Cells 0..63 and 66..81 are hex cells; 64, 65 and 82..99 are decimal cells.
constexpr bool isHex(int k) { return (k >= 0 && k <= 63) || (k >= 66 && k <= 81); }
constexpr bool isDecimal(int k) { return k >= 0 && k < kCount && !isHex(k); }
constexpr std::size_t byteOffset(int k) { return rec::kCellBytes + static_cast<std::size_t>(k); }
}  // namespace cell

// Offsets inside record 63, DeviceSettings.
namespace dev {
inline constexpr std::size_t kDeviceBlock = 2;
inline constexpr std::size_t kDeviceBlockSize = 22;
inline constexpr std::size_t kIdentityInBlock = 7;  // block bytes 7..16
inline constexpr std::size_t kIdentityLength = 10;
inline constexpr std::size_t kDeviceIdentity = kDeviceBlock + kIdentityInBlock;  // record bytes 9..18
inline constexpr std::size_t kKeyAreas = 24;
inline constexpr std::size_t kKeyAreaGroupSize = 4;
inline constexpr std::size_t kKeyAreaGroups = 12;
inline constexpr std::size_t kReserved72 = 72;  // 72..73
inline constexpr std::size_t kLedUnits = 74;
inline constexpr std::size_t kLedUnitSize = 4;
inline constexpr std::size_t kLedUnitCount = 4;
inline constexpr std::size_t kLedModel = 0;     // within a unit
inline constexpr std::size_t kLedId = 1;
inline constexpr std::size_t kLedLoopHigh = 2;
inline constexpr std::size_t kLedLoopLow = 3;
inline constexpr std::size_t kReserved90 = 90;  // 90..93
inline constexpr std::size_t kIdSetting = 94;
inline constexpr std::size_t kReserved95 = 95;
inline constexpr std::size_t kLockSetting = 96;
inline constexpr std::size_t kLedFunction = 97;
inline constexpr std::size_t kLedDisplay = 98;
inline constexpr std::size_t kJointSetting = 99;
inline constexpr std::size_t kReserved100 = 100;  // 100..111
inline constexpr std::size_t kModelName = rec::kRecordName;

constexpr std::size_t ledUnitOffset(std::size_t unit) { return kLedUnits + kLedUnitSize * unit; }

// The default DeviceBlock of a new file: bytes 0..6, the identity at 7..16, FF, "KSV!".
inline constexpr std::array<std::uint8_t, 7> kDefaultBlockHead{0x3F, 0x58, 0x00, 0x01, 0x00, 0xFF, 0x0A};
inline constexpr std::size_t kDefaultBlockFill = 17;
inline constexpr std::string_view kDefaultBlockTail = "KSV!";  // block bytes 18..21
inline constexpr std::string_view kModelNameText = "7B52K";

// JointSetting values (DI contact mode).
inline constexpr std::uint8_t kJointContact = 0;
inline constexpr std::uint8_t kJointForwardReverse = 1;
inline constexpr std::uint8_t kJointSwitch = 2;
}  // namespace dev

using RecordSpan = std::span<std::uint8_t, kRecordSize>;
using ConstRecordSpan = std::span<const std::uint8_t, kRecordSize>;

// The whole configuration, byte for byte as saved and sent.
class KeyTable {
 public:
  KeyTable() { bytes_.fill(0); }

  RecordSpan record(std::size_t index) { return RecordSpan(bytes_.data() + kRecordSize * index, kRecordSize); }
  ConstRecordSpan record(std::size_t index) const {
    return ConstRecordSpan(bytes_.data() + kRecordSize * index, kRecordSize);
  }
  RecordSpan deviceSettings() { return record(kDeviceSettingsIndex); }
  ConstRecordSpan deviceSettings() const { return record(kDeviceSettingsIndex); }

  std::span<std::uint8_t, kTableSize> bytes() { return bytes_; }
  std::span<const std::uint8_t, kTableSize> bytes() const { return bytes_; }

  bool inUse(std::size_t index) const { return record(index)[rec::kInUse] == kInUseMark; }

  void fill(std::uint8_t value) { bytes_.fill(value); }

 private:
  std::array<std::uint8_t, kTableSize> bytes_;
};

// Start-up contents: every byte 0, then bytes 2..108 of every record FF.
void resetToStartUp(KeyTable& table);

// Fills bytes first..last (inclusive) of a record with one value.
void fillRecord(RecordSpan record, std::size_t first, std::size_t last, std::uint8_t value);

// The record's name: the bytes from 114 up to the first zero (at most 99).
std::string_view recordName(ConstRecordSpan record);

// Writes text as a zero-terminated name, cut to 99 bytes; the rest of the name area keeps its bytes.
void setRecordName(RecordSpan record, std::string_view text);

}  // namespace kpx
