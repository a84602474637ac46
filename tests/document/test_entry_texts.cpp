// How the link, schedule and delay cells name another entry.
#include <gtest/gtest.h>

#include "document/entry_texts.h"

namespace {

TEST(LinkTarget, ValueNNamesEntryNumberNAtIndexNMinusOne) {
  struct Case {
    std::uint8_t value;
    kpx::LinkKind kind;
    std::size_t index;
  };
  // Values 1 to 63 name an entry; 63 gives index 62, which stays below record 63 with its device
  // settings. 0 is out of range, not "none": only FF means that.
  const Case cases[] = {
      {0xFF, kpx::LinkKind::None, 0},       {0x00, kpx::LinkKind::OutOfRange, 0}, {1, kpx::LinkKind::Entry, 0},
      {5, kpx::LinkKind::Entry, 4},         {28, kpx::LinkKind::Entry, 27},       {63, kpx::LinkKind::Entry, 62},
      {64, kpx::LinkKind::OutOfRange, 0},   {0xFE, kpx::LinkKind::OutOfRange, 0},
  };
  for (const Case& c : cases) {
    const kpx::LinkTarget target = kpx::linkTarget(c.value);
    EXPECT_EQ(target.kind, c.kind) << int(c.value);
    // For the other kinds the index in the table is just a filler.
    if (c.kind == kpx::LinkKind::Entry) {
      EXPECT_EQ(target.index, c.index) << int(c.value);
    }
  }
}

// The designed send-mode texts by SendMode byte, at both edges of the two runs of the list.
TEST(SendModeText, DesignedTextsByValue) {
  const std::pair<int, const char*> cases[] = {
      {0, "DBCLICK"},        {1, "一次碼"},         {2, "5ms連續碼"},      {3, "10ms連續碼"},
      {21, "100ms連續碼"},   {22, ""},              {25, ""},              {26, "125ms連續碼"},
      {27, ""},              {31, "150ms連續碼"},   {196, "975ms連續碼"},  {201, "1000ms連續碼"},
      {202, ""},             {206, ""},             {255, ""},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(kpx::sendModeText(static_cast<std::uint8_t>(value)), text) << value;
}

TEST(RelayText, DesignedTextsByValue) {
  const char* const texts[] = {"無", "一 ON", "一 OFF", "二 ON", "二 OFF", "一 ON 二 OFF", "一 OFF 二 ON", "連動式 ON", "連動式 OFF"};
  for (int v = 0; v < 9; ++v) EXPECT_EQ(kpx::relayText(static_cast<std::uint8_t>(v)), texts[v]) << v;
  for (int v : {9, 0x10, 0xFF}) EXPECT_EQ(kpx::relayText(static_cast<std::uint8_t>(v)), "") << v;
}

// A SerialFormat byte's fields: the rate of the high nibble (none from 9 on), parity bits 0 none,
// 1 (which no list writes) none, 2 odd, 3 even; bit 2 set 7 data bits; bit 3 set 1 stop bit.
TEST(SerialFormatText, FieldsOfTheByte) {
  struct Case {
    std::uint8_t format;
    const char* baud;
    std::uint32_t rate;
    const char* parity;
    int parityCode, dataBits, stopBits;
  };
  const Case cases[] = {
      {0x58, "9600", 9600, "none", 0, 8, 1},  {0x00, "1200", 1200, "none", 0, 8, 2},
      {0x17, "1800", 1800, "even", 2, 7, 2},  {0x7A, "19200", 19200, "odd", 1, 8, 1},
      {0x8F, "38400", 38400, "even", 2, 7, 1}, {0x41, "7200", 7200, "none", 0, 8, 2},
      {0x90, "", 0, "none", 0, 8, 2},          {0xFE, "", 0, "odd", 1, 7, 1},
  };
  for (const Case& c : cases) {
    const kpx::SerialFormatText t = kpx::serialFormatText(c.format);
    EXPECT_EQ(t.baud, c.baud) << int(c.format);
    EXPECT_EQ(t.parity, c.parity) << int(c.format);
    EXPECT_EQ(t.dataBits, c.dataBits) << int(c.format);
    EXPECT_EQ(t.stopBits, c.stopBits) << int(c.format);
    EXPECT_EQ(kpx::serialFormatBaud(c.format), c.rate) << int(c.format);
    EXPECT_EQ(kpx::serialFormatParityCode(c.format), c.parityCode) << int(c.format);
  }
}

}  // namespace
