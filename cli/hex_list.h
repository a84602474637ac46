// Bytes as the command line's JSON output writes them, shared by the commands that print it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/cell_rules.h"

namespace kpx::cli {

// Bytes as upper-case hex pairs with a space between them: "41 42 43" (none: "").
inline std::string hexList(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (const std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += cells::hexByte(b);
  }
  return out;
}

}  // namespace kpx::cli
