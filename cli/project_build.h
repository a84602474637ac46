// The way back from the JSON form of a project (as `dump` prints it) to the project file's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kpx::cli {

// The 13732 bytes of the project file the JSON describes; nullopt with `error` naming the JSON
// path of the first bad value (wrong type, out of range, unknown key, a name code page 950 cannot
// hold, a shown field that does not agree with the bytes it shows).
std::optional<std::vector<std::uint8_t>> buildProject(std::string_view json, std::string& error);

}  // namespace kpx::cli
