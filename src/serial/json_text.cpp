/*
 * Turns text into a quoted JSON string, escaping quotes, backslashes and control characters and
 * passing other bytes through unchanged.
 */
#include "serial/json_text.h"

#include <cstdio>

namespace kpx::serial {

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  // Unsigned, so bytes from 0x80 up are not negative and escape the control-character test below.
  for (const unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace kpx::serial
