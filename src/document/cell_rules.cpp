// Cell text rules shared by the show, the store and the test transmission.
#include "document/cell_rules.h"

#include <array>
#include <charconv>

namespace kpx::cells {
namespace {

// Converts cell texts to record bytes and back in three notations: hex, decimal and key names. FF
// doubles as the empty cell in each, so a typed "FF" is later shown as nothing. One name table
// serves both directions by linear search, and the virtual-key lookup uses it too.
struct KeyName {
  std::uint8_t code;
  std::string_view text;
};

// Arrows in code page 950: ← A1 F6, ↑ A1 F4, → A1 F7, ↓ A1 F5.
constexpr std::array<KeyName, 33> kKeyNames{{
    {27, "Esc"},      {112, "F1"},        {113, "F2"},      {114, "F3"},   {115, "F4"},
    {116, "F5"},      {117, "F6"},        {118, "F7"},      {119, "F8"},   {120, "F9"},
    {121, "F10"},     {122, "F11"},       {123, "F12"},     {13, "Enter"}, {16, "Shift"},
    {17, "Crtl"},     {32, " Space"},     {19, "Pause"},    {9, "Tab"},    {145, "Scroll"},
    {40, "\xA1\xF5"}, {39, "\xA1\xF7"},   {20, "Caps"},     {18, "Alt"},   {45, "Ins"},
    {46, "Del"},      {35, "End"},        {36, "Home"},     {33, "PgUp"},  {34, "PgDn"},
    {38, "\xA1\xF4"}, {37, "\xA1\xF6"}, {8, "Back"},
}};

std::string_view nameOfCode(std::uint8_t code) {
  for (const KeyName& name : kKeyNames)
    if (name.code == code) return name.text;
  // Empty means "no name"; this works because no table entry has an empty text.
  return {};
}

}  // namespace

int readCountText(std::string_view text) {
  if (text.empty()) return 0;
  if (text.size() == 1) return hexDigitValue(text[0]);
  // Characters after the second are ignored. "2D" gives 45, while "G0" gives -16 because a bad
  // digit counts as -1.
  return 16 * hexDigitValue(text[0]) + hexDigitValue(text[1]);
}

std::uint8_t readHexCell(std::string_view text) {
  if (text.empty()) return 0xFF;
  // Keeping 8 bits hides bad digits: "G0" becomes F0. Callers that must refuse such text need
  // isWellFormedHexCell.
  return static_cast<std::uint8_t>(readCountText(text) & 0xFF);
}

bool isWellFormedHexCell(std::string_view text) {
  if (text.size() > 2) return false;
  for (char c : text)
    if (hexDigitValue(c) < 0) return false;
  return true;
}

std::int64_t readDecimalNumber(std::string_view text, std::int64_t fallback) {
  // std::from_chars accepts a minus sign but no plus, so one leading plus is removed here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return fallback;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Checking the end rejects trailing characters such as "12a"; a number beyond 32 bits sets the
  // error and also gives the fallback.
  if (error != std::errc() || end != text.data() + text.size()) return fallback;
  return value;
}

std::uint8_t readDecimalCell(std::string_view text) {
  // 300 wraps to 44, and -1 gives 255, the same byte as an empty cell.
  return static_cast<std::uint8_t>(readDecimalNumber(text) & 0xFF);
}

std::string hexByte(std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string hexBytes(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += hexByte(b);
  }
  return out;
}

std::string showHexCell(std::uint8_t value) {
  if (value == 0xFF) return {};
  return hexByte(value);
}

std::string showDecimalCell(std::uint8_t value) {
  if (value == 0xFF) return {};
  return std::to_string(value);
}

std::string keyNameText(std::uint8_t value) {
  if (value == 0xFF) return {};
  const std::string_view name = nameOfCode(value);
  // A name wins over the character of the same code: 112 shows as "F1", not "p", while 65 has no
  // name and shows as "A".
  if (!name.empty()) return std::string(name);
  return std::string(1, static_cast<char>(value));
}

std::optional<std::uint8_t> keyNameCode(std::string_view text) {
  // One byte is always a plain character, never a name; the arrows pass because each takes two
  // bytes.
  if (text.size() < 2) return std::nullopt;
  for (const KeyName& name : kKeyNames)
    if (name.text == text) return name.code;
  return std::nullopt;
}

std::uint8_t readAsciiCell(std::string_view text) {
  if (text.size() == 1) return static_cast<std::uint8_t>(text[0]);
  return keyNameCode(text).value_or(0xFF);
}

std::optional<std::string_view> keyNameForVirtualKey(int virtualKey) {
  // The range check must come before the narrowing: 269 would otherwise become 13 and match
  // "Enter". 255 is excluded as the empty value.
  if (virtualKey < 0 || virtualKey >= 0xFF) return std::nullopt;
  const std::string_view name = nameOfCode(static_cast<std::uint8_t>(virtualKey));
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace kpx::cells
