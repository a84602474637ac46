// Code page 950 (Traditional Chinese, Big5) text: names in the key table are stored in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kpx::text {

// UTF-8 to code page 950; nullopt when any character has no code page 950 form.
std::optional<std::string> toCp950(std::string_view utf8);
// Code page 950 to UTF-8; bytes that form no character become U+FFFD.
std::string fromCp950(std::string_view cp950);
// True for a byte that starts a two-byte character.
constexpr bool isCp950LeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
// The longest beginning of `cp950` of at most maxBytes that does not split a two-byte character.
std::string_view cutCp950(std::string_view cp950, std::size_t maxBytes);

}  // namespace kpx::text
