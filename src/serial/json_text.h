// JSON string literals for the programs' machine-readable output (port lists, project dumps).
#pragma once

#include <string>
#include <string_view>

namespace kpx::serial {

// `text` (UTF-8, passed through) as a JSON string literal in double quotes: quote and backslash
// escaped, control characters as \n, \r, \t or \u00XX.
std::string jsonString(std::string_view text);

}  // namespace kpx::serial
