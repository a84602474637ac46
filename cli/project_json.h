// A readable JSON form of a project file, for reviewing configurations in version control, and
// the way back from it to the file's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/key_table.h"
#include "document/project_file.h"

namespace kpx::cli {

// Every byte of the file is in the JSON: the entries in use with their fields, the records not in
// use as plain bytes, the device settings, the transfer settings, values, advanced flag and tag.
std::string projectJson(const KeyTable& table, const project::Decoded& file);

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
