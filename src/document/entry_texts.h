// Readable forms of an entry's one-byte fields (send mode, relay, serial format) and the cells that
// hold its links, schedule and delay; used by the JSON dump and the commissioning sheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/ui_text.h"

namespace kpx {

namespace cell {
inline constexpr int kRx1Link = 65;
inline constexpr int kRx2Link = 83;
inline constexpr int kScheduleTime = 84;
inline constexpr int kScheduleLink = 85;
inline constexpr int kDelayLink = 87;
inline constexpr int kDelayTime = 94;
}  // namespace cell

// What a link, schedule or delay cell points to. Its value N is read as entry number N, the record
// at index N - 1, the numbering the link area's labels use ("5" over the record at index 4) and the
// one `dump` gives entries. FF (an empty cell) is no link; 0 and values above 63 name no entry.
// The keypad's manual does not say how it counts, so every text that names a linked entry also
// states this numbering (kLinkNumberingNote).
enum class LinkKind { None, Entry, OutOfRange };
struct LinkTarget {
  LinkKind kind = LinkKind::None;
  std::size_t index = 0;  // the record, when kind is Entry
};
LinkTarget linkTarget(std::uint8_t value);
// Marked for translation in the context "EntryTexts"; look it up with text::translate there.
inline constexpr const char* kLinkNumberingNote = QT_TRANSLATE_NOOP("EntryTexts", "連結值 N 指第 N 號按鍵 (記錄索引 N−1)");

// "DBCLICK", "一次碼", "5ms連續碼" ... "1000ms連續碼"; empty for a value the list does not hold.
std::string sendModeText(std::uint8_t value);
// The relay list's item, empty for a value beyond it.
std::string relayText(std::uint8_t value);
// The two above are the designed texts, which the JSON form holds; for people in the chosen
// language, fields::caption gives the list's item.

struct SerialFormatText {
  std::string baud;    // "9600"; empty for a baud index beyond the list
  std::string parity;  // "none", "odd", "even"
  int dataBits = 8;
  int stopBits = 1;
};
// The fields of a SerialFormat byte (not FF).
SerialFormatText serialFormatText(std::uint8_t format);
// Baud rate of a SerialFormat byte's baud index; 0 beyond the list.
std::uint32_t serialFormatBaud(std::uint8_t format);
// Parity code of the serial channel (0 none, 1 odd, 2 even) for a SerialFormat byte.
int serialFormatParityCode(std::uint8_t format);

}  // namespace kpx
