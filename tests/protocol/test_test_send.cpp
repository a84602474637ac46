// Test transmission rules: cell bytes, key frames, repeat table, value step.
#include "protocol/test_send.h"

#include <gtest/gtest.h>

using namespace kpx::protocol;

namespace {
// Texts fill the cells from the front and the remaining cells stay empty strings. The index is
// unchecked, so pass at most kTestCellCount texts.
std::vector<std::string> cells(std::initializer_list<const char*> texts) {
  std::vector<std::string> out(kTestCellCount);
  std::size_t i = 0;
  for (const char* t : texts) out[i++] = t;
  return out;
}
}  // namespace

// The second flag decides first: with it set the limit is 32 whatever the first one says. The
// first flag lowers 48 to 16 only when the second is clear.
TEST(TestSend, CellLimit) {
  EXPECT_EQ(testCellLimit(false, false), 48);
  EXPECT_EQ(testCellLimit(true, false), 16);
  EXPECT_EQ(testCellLimit(false, true), 32);
  EXPECT_EQ(testCellLimit(true, true), 32);
}

TEST(TestSend, BytesFromCells) {
  // A single digit counts as the low one, so "5" gives 05. The empty cell ends the string, and the
  // "11" behind it is left out.
  EXPECT_EQ(testBytes(cells({"0A", "AA", "A0", "5", "", "11"}), 48, false),
            (std::vector<std::uint8_t>{0x0A, 0xAA, 0xA0, 0x05}));
  // A character that is no hex digit is worth 0 but keeps its place: "1G" gives 10, "G1" gives 01.
  EXPECT_EQ(testBytes(cells({"1G", "G1", "ZZ", " 1"}), 48, false), (std::vector<std::uint8_t>{0x10, 0x01, 0x00, 0x01}));
  EXPECT_TRUE(testBytes(cells({"", "11"}), 48, false).empty());
  // ASCII mode: the first byte of the text; key names give their first character.
  EXPECT_EQ(testBytes(cells({"Enter", " Space", "\xA1\xF6", "a"}), 48, true),
            (std::vector<std::uint8_t>{0x45, 0x20, 0xA1, 0x61}));
  std::vector<std::string> full(kTestCellCount, "11");
  EXPECT_EQ(testBytes(full, 16, false).size(), 16u);
  EXPECT_EQ(testBytes(full, 48, false).size(), 48u);
}

TEST(TestSend, KeyPressFrames) {
  const std::vector<std::uint8_t> press{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x03};
  EXPECT_TRUE(isKeyPress(press, false));
  EXPECT_FALSE(isKeyPress(press, true));
  auto other = press;
  other[6] = 0xFD;
  EXPECT_FALSE(isKeyPress(other, false));
  // The length must be exactly eight; a matching start with one byte more is no key press.
  auto nine = press;
  nine.push_back(0x00);
  EXPECT_FALSE(isKeyPress(nine, false));
}

TEST(TestSend, RepeatTableAndBaud) {
  const std::pair<int, int> periods[] = {{3, 100}, {4, 200}, {5, 300}, {6, 500}, {7, 1000},
                                         {8, 2000}, {9, 3000}, {10, 5000}, {11, 10000}};
  for (auto [item, ms] : periods) {
    EXPECT_FALSE(repeatPlan(item).sendNow);
    EXPECT_EQ(repeatPlan(item).periodMs, ms);
  }
  for (int item : {-1, 0, 1, 2}) EXPECT_TRUE(repeatPlan(item).sendNow);
  // Items past the table neither send at once nor repeat: their period is 0.
  for (int item : {12, 57}) {
    EXPECT_FALSE(repeatPlan(item).sendNow);
    EXPECT_EQ(repeatPlan(item).periodMs, 0);
  }
  EXPECT_EQ(baudOfItem(2), 2400u);
  EXPECT_EQ(baudOfItem(8), 38400u);
  EXPECT_FALSE(baudOfItem(-1));
  EXPECT_FALSE(baudOfItem(9));
}

TEST(TestSend, ValueStep) {
  // The value is the two hex digits at bytes 6 and 7, here "7F" = 127.
  const std::vector<std::uint8_t> reply{'R', 'D', '0', 'V', '1', '2', '7', 'F', 0x0D};
  struct Case { bool up; int step; int value; bool clamped; const char* digits; };
  // Clamped means the sum left 0..255, not that it reached an end: 127 + 128 = 255 is unclamped,
  // 127 + 129 = 256 is cut to 255.
  const Case cases[] = {{true, 16, 143, false, "8F"}, {false, 0, 127, false, "7F"},
                        {true, 128, 255, false, "FF"}, {true, 129, 255, true, "FF"},
                        {false, 128, 0, true, "00"}, {false, 127, 0, false, "00"}};
  for (const Case& c : cases) {
    const auto r = valueStep(reply, c.up, c.step);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value, c.value);
    EXPECT_EQ(r->clamped, c.clamped);
    EXPECT_EQ(r->frame[3], 'W');
    EXPECT_EQ(r->frame[6], c.digits[0]);
    EXPECT_EQ(r->frame[7], c.digits[1]);
    // Apart from the 'W' and the two new digits, the frame repeats the reply, its closing 0D
    // included.
    for (std::size_t i : {0u, 1u, 2u, 4u, 5u, 8u}) EXPECT_EQ(r->frame[i], reply[i]);
  }
  // A longer reply: the last nine bytes.
  std::vector<std::uint8_t> longer{1, 2, 3};
  longer.insert(longer.end(), reply.begin(), reply.end());
  EXPECT_EQ(valueStep(longer, true, 1)->frame[0], 'R');
  // Digits that are not upper-case hex are worth 0.
  const std::vector<std::uint8_t> odd{0, 0, 0, 0, 0, 0, 'z', 'f', 0};
  // Step 0 shows the parsed value itself; a lower-case 'f' read as hex would give 15.
  EXPECT_EQ(valueStep(odd, true, 0)->value, 0);
  // The bytes are valid digits, so the length alone, under nine, leaves no result.
  for (std::size_t n : {0u, 1u, 8u}) EXPECT_FALSE(valueStep(std::vector<std::uint8_t>(n, '1'), true, 1)) << n;
}

TEST(TestSend, HexText) {
  EXPECT_EQ(hexText(std::vector<std::uint8_t>{0x4F, 0x4B}), "4F4B");
  EXPECT_EQ(hexText(std::vector<std::uint8_t>{}), "");
}
