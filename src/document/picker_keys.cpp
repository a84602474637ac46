// The key areas, texts and codes of the keyboard picker's two pictures.
#include "document/picker_keys.h"

#include "document/cell_rules.h"

namespace kpx::picker {
namespace {

// A key without case: the same text and code in both pictures.
constexpr PickerKey plain(int row, int left, int right, std::string_view text, std::uint8_t code,
                          std::string_view caption = {}) {
  return {row, left, right, text, text, code, code, caption, true};
}

// A letter: upper-case text and virtual-key code, lower-case text and character code.
constexpr PickerKey letter(int row, int left, int right, std::string_view upper, std::string_view lower,
                           std::uint8_t upperCode, std::uint8_t lowerCode) {
  return {row, left, right, upper, lower, upperCode, lowerCode, {}, true};
}

// Codes are the virtual-key codes of the keys; lower-case letters use their character codes.
constexpr PickerKey kKeys[] = {
    // Row 0: Esc, F1..F12, Pause and "Print", which is drawn but writes nothing.
    plain(0, 0, 25, "Esc", 0x1B),
    plain(0, 27, 52, "F1", 0x70),
    plain(0, 54, 78, "F2", 0x71),
    plain(0, 80, 104, "F3", 0x72),
    plain(0, 106, 130, "F4", 0x73),
    plain(0, 132, 156, "F5", 0x74),
    plain(0, 158, 182, "F6", 0x75),
    plain(0, 184, 208, "F7", 0x76),
    plain(0, 210, 234, "F8", 0x77),
    plain(0, 236, 260, "F9", 0x78),
    plain(0, 262, 286, "F10", 0x79),
    plain(0, 288, 312, "F11", 0x7A),
    plain(0, 314, 338, "F12", 0x7B),
    plain(0, 340, 380, "Pause", 0x13),
    {0, 382, 420, {}, {}, 0, 0, "Print", false},
    // Row 1: digits.
    plain(1, 0, 25, "`", 0xC0),
    plain(1, 27, 52, "1", 0x31),
    plain(1, 54, 78, "2", 0x32),
    plain(1, 80, 104, "3", 0x33),
    plain(1, 106, 130, "4", 0x34),
    plain(1, 132, 156, "5", 0x35),
    plain(1, 158, 182, "6", 0x36),
    plain(1, 184, 208, "7", 0x37),
    plain(1, 210, 234, "8", 0x38),
    plain(1, 236, 260, "9", 0x39),
    plain(1, 262, 286, "0", 0x30),
    plain(1, 288, 312, "-", 0xBD),
    plain(1, 314, 338, "=", 0xBB),
    plain(1, 340, 380, "Back", 0x08, "\u27F5"),
    plain(1, 382, 420, "Scroll", 0x91),
    // Row 2: Tab, Q..P.
    plain(2, 0, 42, "Tab", 0x09),
    letter(2, 44, 68, "Q", "q", 0x51, 0x71),
    letter(2, 70, 94, "W", "w", 0x57, 0x77),
    letter(2, 96, 120, "E", "e", 0x45, 0x65),
    letter(2, 122, 146, "R", "r", 0x52, 0x72),
    letter(2, 148, 172, "T", "t", 0x54, 0x74),
    letter(2, 174, 198, "Y", "y", 0x59, 0x79),
    letter(2, 200, 224, "U", "u", 0x55, 0x75),
    letter(2, 226, 250, "I", "i", 0x49, 0x69),
    letter(2, 252, 276, "O", "o", 0x4F, 0x6F),
    letter(2, 278, 302, "P", "p", 0x50, 0x70),
    plain(2, 304, 328, "[", 0xDB),
    plain(2, 330, 354, "]", 0xDD),
    plain(2, 356, 380, "\\", 0xDC),
    plain(2, 382, 420, "Home", 0x24),
    // Row 3: Caps, A..L.
    plain(3, 0, 52, "Caps", 0x14),
    letter(3, 54, 78, "A", "a", 0x41, 0x61),
    letter(3, 80, 104, "S", "s", 0x53, 0x73),
    letter(3, 106, 130, "D", "d", 0x44, 0x64),
    letter(3, 132, 156, "F", "f", 0x46, 0x66),
    letter(3, 158, 182, "G", "g", 0x47, 0x67),
    letter(3, 184, 208, "H", "h", 0x48, 0x68),
    letter(3, 210, 234, "J", "j", 0x4A, 0x6A),
    letter(3, 236, 260, "K", "k", 0x4B, 0x6B),
    letter(3, 262, 286, "L", "l", 0x4C, 0x6C),
    plain(3, 288, 312, ";", 0xBA),
    plain(3, 314, 338, "'", 0xDE),
    plain(3, 340, 380, "Enter", 0x0D),
    plain(3, 382, 420, "PgUp", 0x21),
    // Row 4: Shift, Z..M; nothing between the up arrow and PgDn.
    plain(4, 0, 68, "Shift", 0x10),
    letter(4, 70, 94, "Z", "z", 0x5A, 0x7A),
    letter(4, 96, 120, "X", "x", 0x58, 0x78),
    letter(4, 122, 146, "C", "c", 0x43, 0x63),
    letter(4, 148, 172, "V", "v", 0x56, 0x76),
    letter(4, 174, 198, "B", "b", 0x42, 0x62),
    letter(4, 200, 224, "N", "n", 0x4E, 0x6E),
    letter(4, 226, 250, "M", "m", 0x4D, 0x6D),
    plain(4, 252, 276, ",", 0xBC),
    plain(4, 278, 302, ".", 0xBE),
    plain(4, 304, 328, "/", 0xBF),
    plain(4, 330, 354, "\u2191", 0x26),
    plain(4, 382, 420, "PgDn", 0x22),
    // Row 5: the key names are those that typing in a cell writes ("Crtl", " Space").
    plain(5, 0, 25, "Crtl", 0x11, "Ctrl"),
    plain(5, 27, 52, "Alt", 0x12),
    plain(5, 54, 78, "Ins", 0x2D),
    plain(5, 80, 104, "Del", 0x2E),
    plain(5, 106, 302, " Space", 0x20, "Space"),
    plain(5, 304, 328, "\u2190", 0x25),
    plain(5, 330, 354, "\u2193", 0x28),
    plain(5, 356, 380, "\u2192", 0x27),
    plain(5, 382, 420, "End", 0x23),
};

}  // namespace

std::span<const PickerKey> keys() { return kKeys; }

const PickerKey* keyAt(int x, int y) {
  if (x < 0 || x >= kPictureWidth || y < 0 || y >= kPictureHeight) return nullptr;
  for (const PickerKey& key : kKeys) {
    const KeyRow& row = kRows[static_cast<std::size_t>(key.row)];
    if (key.pickable && y >= row.top && y <= row.bottom && x >= key.left && x <= key.right) return &key;
  }
  return nullptr;
}

std::string cellTextFor(const PickerKey& key, bool asciiMode, bool lowerCasePicture) {
  if (asciiMode) return std::string(lowerCasePicture ? key.lowerText : key.upperText);
  return cells::hexByte(lowerCasePicture ? key.lowerCode : key.upperCode);
}

std::string_view captionFor(const PickerKey& key, bool lowerCasePicture) {
  if (!key.caption.empty()) return key.caption;
  return lowerCasePicture ? key.lowerText : key.upperText;
}

}  // namespace kpx::picker
