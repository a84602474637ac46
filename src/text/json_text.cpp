/*
 * Builds escaped copies of text in one pass over its bytes, for JSON and for a terminal. The two
 * escapers share no rules: jsonString leaves DEL and U+0080..U+009F alone, printableText leaves
 * quotes alone.
 */
#include "text/json_text.h"

#include <cstdio>
#include <string>

namespace kpx::serial {

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  // Unsigned, because a signed char would make UTF-8 bytes from 0x80 up negative and send them
  // into the c < 0x20 branch.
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

std::string jsonFormatFields(std::string_view name, int version) {
  return "\"format\": " + jsonString(name) + ", \"format_version\": " + std::to_string(version);
}

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto escape = [&out](unsigned code) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
    out += escaped;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      // After lead byte 0xC2 the second byte equals the code point: C2 9B becomes \x9b, while C2
      // A9 is copied unchanged.
      escape(c);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      escape(static_cast<unsigned char>(text[i + 1]));  // U+0080..U+009F in UTF-8
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace kpx::serial
