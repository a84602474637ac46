// The rules that turn data-cell texts into record bytes and back. Texts are code page 950 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kpx::cells {

// "0".."9" give 0..9 and "A".."F" 10..15 (upper case only); any other character -1.
constexpr int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A count cell as the count check and the FF fill read it: empty 0, one character its digit value,
// two or more 16 x first + second, not cut to 8 bits (so it can be negative).
int readCountText(std::string_view text);
// A hex cell as the store reads it: empty FF, else the count reading kept to 8 bits.
std::uint8_t readHexCell(std::string_view text);
// True when a hex cell holds what a hex byte may be written as: nothing, or one or two hex digits.
bool isWellFormedHexCell(std::string_view text);
// A decimal cell or value field: the text as a decimal integer, or `fallback` (255) when it is
// empty or not a number.
std::int64_t readDecimalNumber(std::string_view text, std::int64_t fallback = 255);
// The low 8 bits of readDecimalNumber.
std::uint8_t readDecimalCell(std::string_view text);

// Two upper-case hex digits, FF included.
std::string hexByte(std::uint8_t value);
// Bytes as hexByte pairs with one space between them: "41 42 43"; no bytes give "".
std::string hexBytes(std::span<const std::uint8_t> bytes);
// Texts the show writes: two upper-case hex digits, or decimal; FF is an empty cell.
std::string showHexCell(std::uint8_t value);
std::string showDecimalCell(std::uint8_t value);

// ASCII mode: the key name of a byte ("Back", "Crtl", " Space", the arrows in code page 950,
// "F1".."F12", ...), the empty text for FF, otherwise the one byte itself.
std::string keyNameText(std::uint8_t value);
// The code of a key name of two or more bytes; nullopt when the text is no key name.
std::optional<std::uint8_t> keyNameCode(std::string_view text);
// A cell as the ASCII-mode store reads it: a key name gives its code, one byte gives itself,
// anything else FF.
std::uint8_t readAsciiCell(std::string_view text);

// The names that typing a key in ASCII mode writes, by virtual-key code; nullopt for other keys.
std::optional<std::string_view> keyNameForVirtualKey(int virtualKey);

}  // namespace kpx::cells
