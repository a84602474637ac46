// A readable JSON form of a project file, for reviewing configurations in version control, and
// the way back from it to the file's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/entry_texts.h"
#include "document/key_table.h"
#include "document/project_file.h"

namespace kpx::cli {

// The JSON form (format version 2) that `dump` prints and `build` reads back byte for byte: the
// entries in use with readable fields and their 100 cells in rows of 16 bytes, the device and
// transfer settings, values, advanced flag and tag. A byte the readable fields do not give (what the
// editor's store would not write) is listed under the record's "other_bytes"; a record not in use
// is listed under "unused_records" unless it is what a build from the rest gives anyway.
std::string projectJson(const KeyTable& table, const project::Decoded& file);

// The first form (no format keys, entries by index, one string of hex per byte field); `build` still
// reads it, and checks its shown fields against this rendering.
std::string projectJsonVersion1(const KeyTable& table, const project::Decoded& file);

inline constexpr const char* kFormatName = "r7b52k-project";
inline constexpr int kFormatVersion = 2;
inline constexpr std::size_t kBytesPerRow = 16;

// What an entry's cells show in readable fields: the TX, RX1 and RX2 bytes behind their counts
// (nullopt when the count is empty or beyond the string's room), the four link cells and the two
// time cells (FF = empty).
struct CellFields {
  std::optional<std::vector<std::uint8_t>> tx, rx1, rx2;
  std::array<std::uint8_t, 4> links{};  // rx1, rx2, schedule, delay
  std::uint8_t scheduleTime = kEmptyByte, delayTime = kEmptyByte;
};
CellFields cellFieldsOf(ConstRecordSpan record);
inline constexpr int kLinkCells[] = {cell::kRx1Link, cell::kRx2Link, cell::kScheduleLink, cell::kDelayLink};
inline constexpr const char* kLinkKeys[] = {"rx1", "rx2", "schedule", "delay"};

// The parity names of the readable serial format and transfer settings, by list position.
inline constexpr const char* kParityNames[] = {"none", "odd", "even"};

// Which record bytes an entry's "other_bytes" and the device settings' "other_bytes" hold, in order.
inline constexpr std::size_t kEntryOtherBytes[] = {rec::kOnValue1,    rec::kRecordIndex,   rec::kOnValue1Copy,
                                                   rec::kOffValueCopy, rec::kOnValue2Copy,  rec::kReserved111,
                                                   rec::kOffValue,    rec::kOnValue2};
inline constexpr std::size_t kDeviceOtherBytes[] = {rec::kInUse, rec::kOnValue1, 72, 73, 90, 91, 92, 93, 95,
                                                    100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                                                    112, 113};

// Hex text of bytes "0A FF 41"; a run of four or more equal bytes may be written "00*208".
std::string hexRun(std::span<const std::uint8_t> bytes);
// Reads hex text as written by hexRun (both forms); nullopt with a reason on a bad token.
std::optional<std::vector<std::uint8_t>> parseHexRun(std::string_view text, std::string& reason);

// Raw bytes as JSON string content: printable ASCII as is, a backslash doubled, others as \xHH
// (escaped again by the JSON quoting), and the way back.
std::string escapedBytes(std::string_view bytes);
std::optional<std::string> unescapeBytes(std::string_view text, std::string& reason);

}  // namespace kpx::cli
