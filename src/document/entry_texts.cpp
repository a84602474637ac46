// Readable forms of an entry's send mode, relay and serial format.
#include "document/entry_texts.h"

#include <algorithm>

#include "document/entry_fields.h"
#include "document/key_table.h"

namespace kpx {
namespace {

// The item of `list` that the `keyword` bits of a SerialFormat byte hold; nullptr for none.
const fields::Item* formatItem(std::string_view keyword, const fields::OptionList& list, std::uint8_t format) {
  return fields::itemOfValue(list, fields::bitsOf(*fields::byKeyword(fields::Scope::Entry, keyword), format));
}

std::string designedOrEmpty(const fields::OptionList& list, std::uint8_t value) {
  const fields::Item* item = fields::itemOfValue(list, value);
  return item ? fields::designedCaption(*item) : std::string();
}

}  // namespace

std::string sendModeText(std::uint8_t v) { return designedOrEmpty(fields::kSendModeList, v); }

LinkTarget linkTarget(std::uint8_t value) {
  // Must precede the range test, which would report FF as out of range.
  if (value == kEmptyByte) return {};
  if (value == 0 || value > kEntryCount) return {LinkKind::OutOfRange, 0};
  return {LinkKind::Entry, static_cast<std::size_t>(value - 1)};
}

std::string relayText(std::uint8_t value) { return designedOrEmpty(fields::kRelayList, value); }

std::uint32_t serialFormatBaud(std::uint8_t format) {
  const fields::Item* baud = formatItem("serial_format.baud", fields::kBaudList, format);
  return baud ? static_cast<std::uint32_t>(baud->number) : 0;
}

int serialFormatParityCode(std::uint8_t format) {
  // The channel's parity codes 0 none, 1 odd, 2 even are the parity list's positions; code 1 of the
  // byte, which no list writes, is none.
  return std::max(fields::positionOfValue(fields::kParityList, fields::bitsOf(*fields::byKeyword(fields::Scope::Entry, "serial_format.parity"), format)), 0);
}

SerialFormatText serialFormatText(std::uint8_t f) {
  SerialFormatText t;
  if (const auto baud = serialFormatBaud(f)) t.baud = std::to_string(baud);
  const fields::Item* parity = formatItem("serial_format.parity", fields::kParityList, f);
  t.parity = parity ? parity->name : "none";
  t.dataBits = formatItem("serial_format.data_bits", fields::kDataBitsList, f)->number;
  t.stopBits = formatItem("serial_format.stop_bits", fields::kStopBitsList, f)->number;
  return t;
}

}  // namespace kpx
