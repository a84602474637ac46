// The keys of the on-screen keyboard picker: where each key lies on the picture, what it shows,
// and the text or code it writes. The picture is drawn from this table and clicks are looked up
// in it, so the drawing and the hit test cannot disagree.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kpx::picker {

// The keyboard picture: columns 0..421, rows 0..169.
inline constexpr int kPictureWidth = 422;
inline constexpr int kPictureHeight = 170;

// The six key rows, top and bottom inclusive; the lines between them are gaps.
struct KeyRow {
  int top;
  int bottom;
};
inline constexpr int kRowCount = 6;
inline constexpr std::array<KeyRow, kRowCount> kRows{{
    {0, 26},     // Esc, F1..F12, Pause, Print
    {32, 56},    // digits
    {60, 84},    // Tab, Q..P
    {88, 112},   // Caps, A..L
    {116, 140},  // Shift, Z..M
    {144, 169},  // Ctrl, Alt, space bar, arrows
}};

// One key: its columns (inclusive) in its row; its texts and codes in the upper-case and the
// lower-case picture (the same for keys without case). Texts are UTF-8.
struct PickerKey {
  int row;
  int left;
  int right;
  std::string_view upperText;
  std::string_view lowerText;
  std::uint8_t upperCode;
  std::uint8_t lowerCode;
  std::string_view caption;  // what the key shows when that differs from its text; empty: the text
  bool pickable;             // false for a key that is drawn but writes nothing ("Print")
};

// Every key of the picture, row by row, left to right.
std::span<const PickerKey> keys();

// The pickable key whose area holds (x, y) in picture coordinates; nullptr in a gap, on "Print",
// or outside the picture.
const PickerKey* keyAt(int x, int y);

// What a click writes into the current cell: in ASCII mode the key's text, else its code as two
// upper-case hex digits; the lower-case picture gives the lower-case text and code of letters.
std::string cellTextFor(const PickerKey& key, bool asciiMode, bool lowerCasePicture);

// What the key shows on the upper- or lower-case picture.
std::string_view captionFor(const PickerKey& key, bool lowerCasePicture);

}  // namespace kpx::picker
