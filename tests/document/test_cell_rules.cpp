// Cell text rules and code page 950 text.
#include "document/cell_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/cp950.h"

using namespace kpx::cells;
namespace text = kpx::text;

TEST(CellRules, CountAndHexReadings) {
  struct Case {
    const char* text;
    int count;
    std::uint8_t hex;
    bool wellFormed;
  };
  const Case cases[] = {
      {"", 0, 0xFF, true},      {"0", 0, 0x00, true},      {"F", 15, 0x0F, true},
      {"2D", 45, 0x2D, true},   {"2E", 46, 0x2E, true},    {"FF", 255, 0xFF, true},
      {"0F", 15, 0x0F, true},   {"10", 16, 0x10, true},    {"1A", 26, 0x1A, true},
      {"1a", 15, 0x0F, false},  // lower case is not a hex digit: 16 x 1 + (-1)
      {"G", -1, 0xFF, false},   {"-1", -15, 0xF1, false},  {"XY", -17, 0xEF, false},
      {"123", 18, 0x12, false},  // characters after the second are ignored
      {" 5", -11, 0xF5, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readCountText(c.text), c.count) << '"' << c.text << '"';
    EXPECT_EQ(readHexCell(c.text), c.hex) << '"' << c.text << '"';
    EXPECT_EQ(isWellFormedHexCell(c.text), c.wellFormed) << '"' << c.text << '"';
  }
}

TEST(CellRules, DecimalReadings) {
  struct Case {
    const char* text;
    std::uint8_t value;
  };
  const Case cases[] = {{"", 255},   {"0", 0},     {"7", 7},     {"255", 255}, {"256", 0},
                        {"300", 44}, {"-1", 255},  {"+12", 12},  {"abc", 255}, {"12a", 255},
                        {" 3", 255}, {"99999999999", 255}};
  for (const Case& c : cases) EXPECT_EQ(readDecimalCell(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(readDecimalNumber("300"), 300);
  EXPECT_EQ(readDecimalNumber(""), 255);
}

TEST(CellRules, ShowTexts) {
  EXPECT_EQ(showHexCell(0x00), "00");
  EXPECT_EQ(showHexCell(0x0A), "0A");
  EXPECT_EQ(showHexCell(0xAB), "AB");
  EXPECT_EQ(showHexCell(0xFF), "");
  // Byte strings as the command line prints them: FF spelt out, one space between pairs.
  EXPECT_EQ(hexBytes(std::vector<std::uint8_t>{0x41, 0x0A, 0xFF}), "41 0A FF");
  EXPECT_EQ(hexBytes(std::vector<std::uint8_t>{0x00}), "00");
  EXPECT_EQ(hexBytes({}), "");
  EXPECT_EQ(showDecimalCell(0), "0");
  EXPECT_EQ(showDecimalCell(254), "254");
  EXPECT_EQ(showDecimalCell(0xFF), "");
}

TEST(CellRules, KeyNamesBothWays) {
  struct Case {
    std::uint8_t code;
    std::string text;
  };
  const Case cases[] = {
      {8, "Back"},    {9, "Tab"},     {13, "Enter"},  {16, "Shift"},      {17, "Crtl"},
      {18, "Alt"},    {19, "Pause"},  {20, "Caps"},   {27, "Esc"},        {32, " Space"},
      {33, "PgUp"},   {34, "PgDn"},   {35, "End"},    {36, "Home"},       {37, "\xA1\xF6"},
      {38, "\xA1\xF4"}, {39, "\xA1\xF7"}, {40, "\xA1\xF5"}, {45, "Ins"},   {46, "Del"},
      {112, "F1"},    {116, "F5"},    {123, "F12"},   {145, "Scroll"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyNameText(c.code), c.text) << int(c.code);
    EXPECT_EQ(keyNameCode(c.text), c.code) << c.text;
    EXPECT_EQ(readAsciiCell(c.text), c.code) << c.text;
    EXPECT_EQ(keyNameForVirtualKey(c.code), c.text) << int(c.code);
  }
  EXPECT_EQ(text::fromCp950(keyNameText(37)), "←");
  EXPECT_EQ(text::fromCp950(keyNameText(38)), "↑");
  EXPECT_EQ(text::fromCp950(keyNameText(39)), "→");
  EXPECT_EQ(text::fromCp950(keyNameText(40)), "↓");
}

TEST(CellRules, AsciiModeOtherValues) {
  EXPECT_EQ(keyNameText(0x41), "A");
  EXPECT_EQ(keyNameText(0xFF), "");
  EXPECT_EQ(keyNameText(0x00), std::string(1, '\0'));
  EXPECT_EQ(readAsciiCell("A"), 0x41);
  EXPECT_EQ(readAsciiCell("F5"), 0x74);
  EXPECT_EQ(readAsciiCell("AB"), 0xFF);
  EXPECT_EQ(readAsciiCell(""), 0xFF);
  EXPECT_EQ(readAsciiCell("crtl"), 0xFF);  // names are case-sensitive
  EXPECT_EQ(readAsciiCell("Space"), 0xFF);  // the name has its leading blank
  EXPECT_FALSE(keyNameForVirtualKey(0x41).has_value());
  EXPECT_FALSE(keyNameForVirtualKey(255).has_value());
  EXPECT_FALSE(keyNameForVirtualKey(-1).has_value());
}

TEST(Cp950, RoundTripAndRefusal) {
  const auto encoded = text::toCp950("中文OK");
  ASSERT_TRUE(encoded.has_value());
  EXPECT_EQ(*encoded, "\xA4\xA4\xA4\xE5OK");
  EXPECT_EQ(text::fromCp950(*encoded), "中文OK");
  EXPECT_FALSE(text::toCp950("😀").has_value());
  EXPECT_TRUE(text::toCp950("Ω你好").has_value());
  EXPECT_EQ(text::fromCp950("A\xA1"), "A\xEF\xBF\xBD");   // a lead byte cut at the end
}

// What an ASCII-mode cell shows for each byte value reads back as the same bytes, the single
// bytes from 80 hex on (no character by themselves in code page 950) included.
TEST(Cp950, CellTextsReadBackAsTheirBytes) {
  for (int value = 0; value < 256; ++value) {
    const std::string bytes = kpx::cells::keyNameText(static_cast<std::uint8_t>(value));
    EXPECT_EQ(text::cellBytes(text::cellText(bytes)), bytes) << value;
  }
  EXPECT_EQ(text::cellText("\xA1\xF6"), "←");
  EXPECT_EQ(text::cellBytes("←"), "\xA1\xF6");
  EXPECT_EQ(text::cellBytes("中"), "\xA4\xA4");
  EXPECT_EQ(text::cellBytes("é"), "\xE9");      // one Latin-1 character is its own byte
  EXPECT_EQ(text::cellBytes("😀"), "??");        // nothing code page 950 can hold
  EXPECT_EQ(text::cellBytes("1😀"), "??");
}

TEST(Cp950, CutNeverSplitsATwoByteCharacter) {
  const std::string two = "\xA4\xA4";
  std::string name = "A";
  for (int i = 0; i < 60; ++i) name += two;  // 121 bytes: "A" then 60 two-byte characters
  const auto cut = text::cutCp950(name, 99);
  EXPECT_EQ(cut.size(), 99u);  // "A" + 49 characters
  EXPECT_EQ(text::fromCp950(cut).size(), 1u + 49u * 3u);
  const auto cut2 = text::cutCp950(name.substr(1), 99);
  EXPECT_EQ(cut2.size(), 98u);  // the 50th character would need bytes 99 and 100
  EXPECT_EQ(text::cutCp950("abc", 99), "abc");
  EXPECT_EQ(text::cutCp950("", 99), "");
}
