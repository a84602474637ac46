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

// The JSON form (format version 3) that `dump` prints and `build` reads back byte for byte: the
// entries in use with the readable fields of the entry table (document/entry_fields.h) and their
// 100 cells in rows of 16 bytes, a cell that a readable field gives written "--"; the device
// settings (the layout by its key count where the key areas are one of the layouts' templates, the
// LED units' loops by the device's loop numbers), the transfer settings, values, advanced flag and
// tag. A byte the readable fields do not give (what the editor's store would not write) is listed
// under the record's "other_bytes"; a record not in use is listed under "unused_records" unless it
// is what a build from the rest gives anyway.
std::string projectJson(const KeyTable& table, const project::Decoded& file);

// The first form (no format keys, entries by index, one string of hex per byte field); `build` still
// reads it, and checks its shown fields against this rendering.
std::string projectJsonVersion1(const KeyTable& table, const project::Decoded& file);

inline constexpr const char* kFormatName = "r7b52k-project";
inline constexpr int kFormatVersion = 3;
inline constexpr std::size_t kBytesPerRow = 16;
// What "cells" holds for a cell that a readable field gives.
inline constexpr std::string_view kGivenCell = "--";

// The cells (0..99) of an entry that its readable fields give, as dump writes them: each byte
// string's count cell and bytes (when the count fits its room), the link cells and the time cells.
std::vector<bool> givenCells(ConstRecordSpan record);

// Which record bytes an entry's "other_bytes" and the device settings' "other_bytes" hold, in order.
inline constexpr std::size_t kEntryOtherBytes[] = {rec::kOnValue1,    rec::kRecordIndex,   rec::kOnValue1Copy,
                                                   rec::kOffValueCopy, rec::kOnValue2Copy,  rec::kReserved111,
                                                   rec::kOffValue,    rec::kOnValue2};
inline constexpr std::size_t kDeviceOtherBytes[] = {rec::kInUse, rec::kOnValue1, 72, 73, 90, 91, 92, 93, 95,
                                                    100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                                                    112, 113};

// Hex text of bytes "0A FF 41"; a run of four or more equal bytes may be written "00*208".
std::string hexRun(std::span<const std::uint8_t> bytes);
// Reads hex text as written by hexRun (both forms, upper or lower case); nullopt with a reason on a
// bad token.
std::optional<std::vector<std::uint8_t>> parseHexRun(std::string_view text, std::string& reason);
// The same where a token may also be "--" (a cell given elsewhere), read as -1.
std::optional<std::vector<int>> parseCellRun(std::string_view text, std::string& reason);

// Raw bytes as JSON string content: printable ASCII as is, a backslash doubled, others as \xHH
// (escaped again by the JSON quoting), and the way back.
std::string escapedBytes(std::string_view bytes);
std::optional<std::string> unescapeBytes(std::string_view text, std::string& reason);

}  // namespace kpx::cli
