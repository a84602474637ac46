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
// A data cell's bytes as the window shows them (UTF-8). A cell holds one byte or a key name; a single
// byte from 80 hex on forms no code page 950 character by itself, so it is shown as the Latin-1
// character of the same value, which cellBytes turns back into that byte.
std::string cellText(std::string_view cp950);
// The bytes of a cell text (UTF-8): one character up to U+00FF is the byte of that value; anything
// else is its code page 950 form, or "??" (neither a hex byte nor a key name) when code page 950
// cannot hold it.
std::string cellBytes(std::string_view utf8);

// The longest beginning of `cp950` of at most maxBytes that does not split a two-byte character.
std::string_view cutCp950(std::string_view cp950, std::size_t maxBytes);

}  // namespace kpx::text
