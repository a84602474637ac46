// Readable forms of an entry's send mode, relay and serial format.
#include "document/entry_texts.h"

#include <iterator>

#include "document/key_table.h"

namespace kpx {
namespace {

constexpr std::uint32_t kBaudRates[] = {1200, 1800, 2400, 4800, 7200, 9600, 14400, 19200, 38400};
constexpr const char* kRelayModes[] = {
    QT_TRANSLATE_NOOP("EntryTexts", "無"),          QT_TRANSLATE_NOOP("EntryTexts", "一 ON"),
    QT_TRANSLATE_NOOP("EntryTexts", "一 OFF"),      QT_TRANSLATE_NOOP("EntryTexts", "二 ON"),
    QT_TRANSLATE_NOOP("EntryTexts", "二 OFF"),      QT_TRANSLATE_NOOP("EntryTexts", "一 ON 二 OFF"),
    QT_TRANSLATE_NOOP("EntryTexts", "一 OFF 二 ON"), QT_TRANSLATE_NOOP("EntryTexts", "連動式 ON"),
    QT_TRANSLATE_NOOP("EntryTexts", "連動式 OFF")};
constexpr int kParityOdd = 2, kParityEven = 3;  // parity bits of a SerialFormat byte

}  // namespace

std::string sendModeText(std::uint8_t v) {
  if (v == 0) return "DBCLICK";
  if (v == 1) return "一次碼";
  if (v >= 2 && v <= 21) return std::to_string((v - 1) * 5) + "ms連續碼";
  if (v >= 26 && v <= 201 && (v - 26) % 5 == 0) return std::to_string((v - 1) * 5) + "ms連續碼";
  return "";
}

std::string sendModeCaption(std::uint8_t v) {
  if (v == 1) return text::translate("EntryTexts", "一次碼");
  const std::string designed = sendModeText(v);
  if (v < 2 || designed.empty()) return designed;
  return text::arg(text::translate("EntryTexts", "%1ms連續碼"), {std::to_string((v - 1) * 5)});
}

LinkTarget linkTarget(std::uint8_t value) {
  if (value == kEmptyByte) return {};
  if (value == 0 || value > kEntryCount) return {LinkKind::OutOfRange, 0};
  return {LinkKind::Entry, static_cast<std::size_t>(value - 1)};
}

std::string relayText(std::uint8_t value) { return value < std::size(kRelayModes) ? kRelayModes[value] : ""; }

std::string relayCaption(std::uint8_t value) {
  return value < std::size(kRelayModes) ? text::translate("EntryTexts", kRelayModes[value]) : "";
}

std::uint32_t serialFormatBaud(std::uint8_t format) {
  const unsigned index = format >> 4;
  return index < std::size(kBaudRates) ? kBaudRates[index] : 0;
}

int serialFormatParityCode(std::uint8_t format) {
  const int parity = format & 3;
  return parity == kParityOdd ? 1 : parity == kParityEven ? 2 : 0;
}

SerialFormatText serialFormatText(std::uint8_t f) {
  SerialFormatText t;
  if (const auto baud = serialFormatBaud(f)) t.baud = std::to_string(baud);
  const int parity = f & 3;
  t.parity = parity == kParityOdd ? "odd" : parity == kParityEven ? "even" : "none";
  t.dataBits = (f & 4) ? 7 : 8;
  t.stopBits = (f & 8) ? 1 : 2;
  return t;
}

}  // namespace kpx
