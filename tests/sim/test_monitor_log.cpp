// Reading a monitor log back for the simulator's replay: both line forms, times from the
// spacings, one port's blocks, and lines that are no block.
#include "monitor_log.h"

#include <gtest/gtest.h>

using kpx::sim::LoggedBlock;
using Bytes = std::vector<std::uint8_t>;

TEST(MonitorLog, TextAndJsonLinesGiveTheirBlocksAtTheSumOfTheSpacings) {
  const std::string log =
      "14:03:12.345 +0.000 ttyUSB0 4 03 41 42 43 |.ABC| = 按鍵 6 TX\n"
      "\n"
      "{\"format\": \"r7b52k-monitor\", \"format_version\": 1, \"time\": \"2027-01-03T14:03:12.545+08:00\", "
      "\"port\": \"ttyUSB1\", \"length\": 2, \"bytes\": \"4F 4B\", \"spacing_ms\": 200, \"continued\": false, "
      "\"match\": {\"entry\": 6, \"field\": \"rx1\"}}\r\n"
      "14:03:13.845 +1.300 ttyUSB0 3 7C 20 7C ||| || (續)\n";
  std::vector<LoggedBlock> blocks;
  std::string error;
  ASSERT_TRUE(kpx::sim::readMonitorLog(log, blocks, error)) << error;
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].port, "ttyUSB0");
  EXPECT_EQ(blocks[0].atMs, 0u);
  EXPECT_EQ(blocks[0].bytes, (Bytes{0x03, 0x41, 0x42, 0x43}));
  EXPECT_EQ(blocks[1].port, "ttyUSB1");
  EXPECT_EQ(blocks[1].atMs, 200u);
  EXPECT_EQ(blocks[1].bytes, (Bytes{0x4F, 0x4B}));
  EXPECT_EQ(blocks[2].atMs, 1500u);
  EXPECT_EQ(blocks[2].bytes, (Bytes{0x7C, 0x20, 0x7C}));

  // One port's blocks, at their times in the whole log.
  const auto ttyUSB0 = kpx::sim::blocksOfPort(blocks, "ttyUSB0");
  ASSERT_EQ(ttyUSB0.size(), 2u);
  EXPECT_EQ(ttyUSB0[0].atMs, 0u);
  EXPECT_EQ(ttyUSB0[1].atMs, 1500u);
  const auto ttyUSB1 = kpx::sim::blocksOfPort(blocks, "ttyUSB1");
  ASSERT_EQ(ttyUSB1.size(), 1u);
  EXPECT_EQ(ttyUSB1[0].atMs, 200u);
  EXPECT_EQ(ttyUSB1[0].bytes, (Bytes{0x4F, 0x4B}));
  EXPECT_TRUE(kpx::sim::blocksOfPort(blocks, "ttyS0").empty());
  EXPECT_EQ(kpx::sim::blocksOfPort(blocks, "").size(), 3u);
}

TEST(MonitorLog, ALineThatIsNoBlockIsRefusedWithItsNumber) {
  const struct {
    const char* line;
  } rows[] = {
      {"14:03:12.345 +0.000 ttyUSB0 4 03 41 42 |.AB|"},    // fewer bytes than the length
      {"14:03:12.345 +0.000 ttyUSB0 0 |.|"},               // an empty block
      {"14:03:12.345 +0.2 ttyUSB0 1 03 |.|"},              // spacing without its milliseconds
      {"14:03:12 +0.000 ttyUSB0 1 03 |.|"},                // time without milliseconds
      {"14:03:12.345 +0.000 ttyUSB0 1 0G |.|"},            // not hex
      {"14:03:12.345 +0.000 ttyUSB0 99999999999999999 03"},  // a length beyond any block
      {"{\"port\": \"a\", \"bytes\": \"03\"}"},              // no spacing
      {"{\"port\": \"a\", \"bytes\": \"\", \"spacing_ms\": 0}"},  // no bytes
      {"{\"port\": \"a\\q\", \"bytes\": \"03\", \"spacing_ms\": 0}"},  // an escape JSON has not
      {"hello"},
  };
  for (const auto& r : rows) {
    std::vector<LoggedBlock> blocks;
    std::string error;
    EXPECT_FALSE(kpx::sim::readMonitorLog(std::string("14:00:00.000 +0.000 p 1 01 |.|\n") + r.line + "\n", blocks, error)) << r.line;
    EXPECT_EQ(error, "line 2: not a block of a monitor log") << r.line;
  }
}
