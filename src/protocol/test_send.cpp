// Test transmission rules without widgets or ports.
#include "protocol/test_send.h"

#include <algorithm>

#include "document/cell_rules.h"
#include "document/entry_fields.h"

namespace kpx::protocol {
namespace {

constexpr int kRepeatPeriods[] = {100, 200, 300, 500, 1000, 2000, 3000, 5000, 10000};  // items 3..11

int digitOrZero(char c) { return std::max(cells::hexDigitValue(c), 0); }

int digitValue(std::uint8_t c) { return std::max(cells::hexDigitValue(static_cast<char>(c)), 0); }

}  // namespace

int testCellLimit(bool checkBox2, bool checkBox3) {
  int rule = 0;
  if (checkBox2) rule = 2;
  // Tested last, so it wins when both boxes are ticked: rule 1 gives 48 - 16 = 32 cells.
  if (checkBox3) rule = 1;
  return kTestCellCount - 16 * rule;
}

std::vector<std::uint8_t> testBytes(std::span<const std::string> cellTexts, int limit, bool asciiMode) {
  std::vector<std::uint8_t> bytes;
  // A negative limit becomes 0 before the cast; cast directly it would turn into a huge count.
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(limit, 0)), cellTexts.size());
  for (std::size_t k = 0; k < count; ++k) {
    const std::string& text = cellTexts[k];
    if (text.empty()) break;
    if (asciiMode) {
      bytes.push_back(static_cast<std::uint8_t>(text[0]));
    } else if (text.size() == 1) {
      // A lone digit is the low one: "A" gives 0x0A, not 0xA0.
      bytes.push_back(static_cast<std::uint8_t>(digitOrZero(text[0])));
    } else {
      bytes.push_back(static_cast<std::uint8_t>((16 * digitOrZero(text[0]) + digitOrZero(text[1])) & 0xFF));
    }
  }
  return bytes;
}

bool isKeyPress(std::span<const std::uint8_t> bytes, bool asciiMode) {
  // The size test comes first, so the comparison never reads past a short input; the eighth byte
  // may be anything.
  return !asciiMode && bytes.size() == 8 && std::equal(kKeyPressHead.begin(), kKeyPressHead.end(), bytes.begin());
}

RepeatPlan repeatPlan(int item) {
  if (item <= 2) return {true, 0};
  // Items 3..11 map to indexes 0..8, so this bound and the table must change together.
  if (item <= 11) return {false, kRepeatPeriods[item - 3]};
  return {false, 0};
}

std::optional<std::uint32_t> baudOfItem(int item) {
  // The test baud list is the field table's baud list.
  const fields::Item* baud = fields::itemAt(fields::kBaudList, item);
  if (!baud) return std::nullopt;
  return static_cast<std::uint32_t>(baud->number);
}

std::optional<ValueStep> valueStep(std::span<const std::uint8_t> reply, bool up, int step) {
  const std::size_t m = reply.size();
  // Guards the indexing from the end below as well as the nine-byte copy.
  if (m < kValueStepFrameSize) return std::nullopt;
  ValueStep result;
  int v = 16 * digitValue(reply[m - 3]) + digitValue(reply[m - 2]);
  v = up ? v + step : v - step;
  // Landing exactly on a limit does not count as clamped: 250 + 5 gives 255 and the engine's
  // repeat goes on, while 250 + 10 gives 255 with the flag set, which ends it.
  if (v > 255) {
    v = 255;
    result.clamped = true;
  } else if (v < 0) {
    v = 0;
    result.clamped = true;
  }
  result.value = v;
  // Only the last nine bytes are kept, so extra bytes ahead of them do no harm. Frame indexes 6
  // and 7 are then the places the value's digits were read from.
  std::copy(reply.end() - kValueStepFrameSize, reply.end(), result.frame.begin());
  const std::string digits = cells::hexByte(static_cast<std::uint8_t>(v));
  result.frame[3] = kWriteMark;
  result.frame[6] = static_cast<std::uint8_t>(digits[0]);
  result.frame[7] = static_cast<std::uint8_t>(digits[1]);
  return result;
}

std::string hexText(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) out += cells::hexByte(b);
  return out;
}

}  // namespace kpx::protocol
