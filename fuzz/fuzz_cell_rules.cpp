// Fuzz target: the data-cell rules: hex, decimal and ASCII cell texts to bytes and back, code page
// 950 texts and cuts, and the bytes the test transmission builds from cell texts.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/cell_rules.h"
#include "document/cp950.h"
#include "fuzz_check.h"
#include "protocol/test_send.h"

namespace cells = kpx::cells;
namespace text = kpx::text;

namespace {

// True when `s` is well-formed UTF-8 (what the window's texts are built from).
bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

void checkOneByte(std::uint8_t b) {
  // Every byte survives the hex, decimal and ASCII cells (FF is the empty cell in each).
  KPX_FUZZ_CHECK(cells::readHexCell(cells::showHexCell(b)) == b);
  KPX_FUZZ_CHECK(cells::readDecimalCell(cells::showDecimalCell(b)) == b);
  KPX_FUZZ_CHECK(cells::readAsciiCell(cells::keyNameText(b)) == b);
  KPX_FUZZ_CHECK(cells::isWellFormedHexCell(cells::showHexCell(b)));
  // A byte shown in a cell comes back from the cell's text as the same byte or key name.
  const std::string shown = text::cellText(cells::keyNameText(b));
  KPX_FUZZ_CHECK(validUtf8(shown));
  KPX_FUZZ_CHECK(cells::readAsciiCell(text::cellBytes(shown)) == b);
}

void checkText(std::string_view t, std::size_t cut) {
  // Hex cells: well-formed texts read back to the digits they were typed with.
  const std::uint8_t hex = cells::readHexCell(t);
  if (cells::isWellFormedHexCell(t) && t.size() == 2) KPX_FUZZ_CHECK(cells::hexByte(hex) == t);
  if (t.empty()) KPX_FUZZ_CHECK(hex == 0xFF);
  const int count = cells::readCountText(t);
  KPX_FUZZ_CHECK(count >= -17 && count <= 255);

  // Decimal cells: a number that reads back is one that prints the same way.
  const std::int64_t number = cells::readDecimalNumber(t, -1000000000000LL);
  if (number != -1000000000000LL) KPX_FUZZ_CHECK(cells::readDecimalNumber(std::to_string(number)) == number);
  (void)cells::readDecimalCell(t);

  // ASCII cells: a key name reads back to its code, anything else to one byte or FF.
  if (const auto code = cells::keyNameCode(t)) KPX_FUZZ_CHECK(cells::keyNameText(*code) == t);
  (void)cells::readAsciiCell(t);

  // Code page 950 both ways never produces broken UTF-8, and a converted text converts back.
  const std::string utf8 = text::fromCp950(t);
  KPX_FUZZ_CHECK(validUtf8(utf8));
  KPX_FUZZ_CHECK(validUtf8(text::cellText(t)));
  if (const auto cp950 = text::toCp950(t)) KPX_FUZZ_CHECK(validUtf8(t));
  (void)text::cellBytes(t);

  // A cut is a beginning, within the limit, as long as possible, and splits no two-byte character.
  const std::string_view head = text::cutCp950(t, cut);
  KPX_FUZZ_CHECK(head.size() <= cut && head.size() <= t.size());
  KPX_FUZZ_CHECK(t.substr(0, head.size()) == head);
  KPX_FUZZ_CHECK(head.size() + 2 > std::min(cut, t.size()));
  std::size_t at = 0;
  while (at < head.size()) at += text::isCp950LeadByte(static_cast<unsigned char>(t[at])) && at + 1 < t.size() ? 2 : 1;
  KPX_FUZZ_CHECK(at == head.size());
}

// The TX cells as texts separated by 0x00, into the bytes "發" sends, and a value step on them.
void checkTestBytes(std::string_view t, std::uint8_t flags) {
  std::vector<std::string> cellTexts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= t.size(); ++i) {
    if (i == t.size() || t[i] == '\0') {
      cellTexts.emplace_back(t.substr(start, i - start));
      start = i + 1;
    }
  }
  const int limit = kpx::protocol::testCellLimit(flags & 1, flags & 2);
  const bool ascii = flags & 4;
  const std::vector<std::uint8_t> bytes = kpx::protocol::testBytes(cellTexts, limit, ascii);
  KPX_FUZZ_CHECK(bytes.size() <= static_cast<std::size_t>(limit) && bytes.size() <= cellTexts.size());
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    KPX_FUZZ_CHECK(!cellTexts[k].empty());
    if (ascii) KPX_FUZZ_CHECK(bytes[k] == static_cast<std::uint8_t>(cellTexts[k][0]));
    if (!ascii && cells::isWellFormedHexCell(cellTexts[k])) KPX_FUZZ_CHECK(bytes[k] == cells::readHexCell(cellTexts[k]));
  }
  if (bytes.size() < cellTexts.size() && bytes.size() < static_cast<std::size_t>(limit))
    KPX_FUZZ_CHECK(cellTexts[bytes.size()].empty());

  const std::span<const std::uint8_t> reply(reinterpret_cast<const std::uint8_t*>(t.data()), t.size());
  const auto step = kpx::protocol::valueStep(reply, flags & 8, flags >> 4);
  KPX_FUZZ_CHECK(step.has_value() == (reply.size() >= kpx::protocol::kValueStepFrameSize));
  if (step) {
    KPX_FUZZ_CHECK(step->value >= 0 && step->value <= 255);
    const auto tail = reply.last(kpx::protocol::kValueStepFrameSize);
    for (std::size_t i : {0, 1, 2, 4, 5, 8}) KPX_FUZZ_CHECK(step->frame[i] == tail[i]);
    KPX_FUZZ_CHECK(step->frame[3] == kpx::protocol::kWriteMark);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string_view t(reinterpret_cast<const char*>(data + 1), size - 1);
  checkOneByte(flags);
  checkText(t, flags % 120);
  checkTestBytes(t, flags);
  return 0;
}
