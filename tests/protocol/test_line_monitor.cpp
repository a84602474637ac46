// The line monitor on a fake clock: where blocks are cut, the gap's floor, the cap, two ports in
// order, and the entry each block equals.
#include "protocol/line_monitor.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/key_table.h"
#include "protocol/monitor_log_format.h"

using namespace kpx;
using namespace kpx::protocol;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr serial::LineSettings k9600{9600, 8, serial::kParityNone, serial::kStopOne, 0};

// Feeds one byte per stamp.
void feed(LineMonitor& m, std::size_t port, const Bytes& bytes, const std::vector<std::uint64_t>& at) {
  m.receive(port, bytes, at);
}

std::vector<std::size_t> lengths(const std::vector<MonitorBlock>& blocks) {
  std::vector<std::size_t> out;
  for (const auto& b : blocks) out.push_back(b.bytes.size());
  return out;
}

}  // namespace

TEST(LineMonitor, AGapOfExactlyTheSettingKeepsTheBlockOneMoreMillisecondCutsIt) {
  LineMonitor m;
  m.addPort("ttyUSB0", k9600);
  m.start(0, 0);
  feed(m, 0, {0x01, 0x02, 0x03}, {1000, 1100, 1201});
  // 1000 -> 1100 is 100 ms idle, not longer than the gap: one block; 1100 -> 1201 is 101: cut.
  auto blocks = m.takeBlocks();
  EXPECT_TRUE(blocks.empty());  // the first block waits for advance()
  EXPECT_EQ(m.advance(1201), std::optional<std::uint64_t>(1302));
  blocks = m.takeBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].bytes, (Bytes{0x01, 0x02}));
  EXPECT_EQ(blocks[0].firstArrivalMs, 1000u);
  // The open block of 03 closes once the line was idle longer than 100 ms after 1201.
  EXPECT_EQ(m.advance(1301), std::optional<std::uint64_t>(1302));
  EXPECT_TRUE(m.takeBlocks().empty());
  EXPECT_EQ(m.advance(1302), std::nullopt);
  blocks = m.takeBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].bytes, (Bytes{0x03}));
  EXPECT_EQ(blocks[0].spacingMs, 201u);
  EXPECT_FALSE(blocks[0].continued);
  EXPECT_EQ(m.releasedCount(), 2u);
}

TEST(LineMonitor, TheGapIsClampedAndNeverBelowTwoCharacters) {
  struct Row {
    serial::LineSettings line;
    int gap;
    std::uint64_t effective;
  };
  const Row rows[] = {
      {k9600, 100, 100},
      {k9600, 1, 3},                                                       // 20 bits at 9600: 2.08 ms
      {{1200, 8, serial::kParityNone, serial::kStopOne, 0}, 1, 17},        // 20 bits: 16.7 ms
      {{1200, 8, serial::kParityNone, serial::kStopOne, 0}, 17, 17},
      {{1200, 8, serial::kParityNone, serial::kStopOne, 0}, 18, 18},
      {{1200, 8, serial::kParityEven, serial::kStopTwo, 0}, 1, 20},        // 24 bits: 20 ms
      {{110, 8, serial::kParityNone, serial::kStopOne, 0}, 100, 182},      // 20 bits: 181.8 ms
      {{115200, 8, serial::kParityNone, serial::kStopOne, 0}, 0, 1},       // below 1: 1
      {{115200, 8, serial::kParityNone, serial::kStopOne, 0}, 10000, 10000},
      {{115200, 8, serial::kParityNone, serial::kStopOne, 0}, 10001, 10000},
  };
  for (const Row& r : rows) {
    LineMonitor m;
    m.addPort("p", r.line);
    m.setGapMs(r.gap);
    EXPECT_EQ(m.effectiveGapMs(0), r.effective) << r.line.baud << " gap " << r.gap;
  }
}

TEST(LineMonitor, AtASlowRateTheFloorKeepsBytesTwoCharactersApartTogether) {
  LineMonitor m;
  m.addPort("ttyS0", {1200, 8, serial::kParityNone, serial::kStopOne, 0});
  m.setGapMs(1);
  m.start(0, 0);
  // 17 ms apart stays one block (the floor), 18 ms apart is cut.
  feed(m, 0, {0x10, 0x11, 0x12}, {500, 517, 535});
  m.advance(535 + 18);
  const auto blocks = m.takeBlocks();
  ASSERT_EQ(lengths(blocks), (std::vector<std::size_t>{2, 1}));
  EXPECT_EQ(blocks[1].bytes, (Bytes{0x12}));
  EXPECT_EQ(blocks[1].spacingMs, 35u);
}

TEST(LineMonitor, ABlockStopsAt4096BytesAndTheRestContinuesItWithoutLosingAByte) {
  LineMonitor m;
  m.addPort("ttyUSB0", k9600);
  m.start(0, 0);
  Bytes flood(4096 * 2 + 10);
  for (std::size_t i = 0; i < flood.size(); ++i) flood[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint64_t> at(flood.size(), 2000);
  m.receive(0, flood, at);
  // The two full blocks are out at once: the cap, not the gap, closed them.
  auto blocks = m.takeBlocks();
  EXPECT_TRUE(blocks.empty());
  m.advance(2000);
  blocks = m.takeBlocks();
  ASSERT_EQ(lengths(blocks), (std::vector<std::size_t>{4096, 4096}));
  EXPECT_FALSE(blocks[0].continued);
  EXPECT_TRUE(blocks[1].continued);
  m.advance(2101);
  auto rest = m.takeBlocks();
  ASSERT_EQ(lengths(rest), (std::vector<std::size_t>{10}));
  EXPECT_TRUE(rest[0].continued);
  Bytes joined;
  for (const auto* part : {&blocks[0], &blocks[1], &rest[0]}) joined.insert(joined.end(), part->bytes.begin(), part->bytes.end());
  EXPECT_EQ(joined, flood);

  // Exactly 4096 bytes, then a silence: what comes after is a block of its own, not a continuation.
  LineMonitor n;
  n.addPort("ttyUSB0", k9600);
  n.start(0, 0);
  n.receive(0, Bytes(4096, 0x55), std::vector<std::uint64_t>(4096, 100));
  n.receive(0, Bytes{0x66}, std::vector<std::uint64_t>{201});
  n.advance(302);
  const auto two = n.takeBlocks();
  ASSERT_EQ(lengths(two), (std::vector<std::size_t>{4096, 1}));
  EXPECT_FALSE(two[1].continued);
}

TEST(LineMonitor, TwoPortsComeOutInTheOrderTheirBlocksBegan) {
  LineMonitor m;
  m.addPort("ttyUSB0", k9600);
  m.addPort("ttyUSB1", k9600);
  m.start(500, 1'700'000'000'000);
  feed(m, 0, {0xA0, 0xA1}, {1000, 1050});
  feed(m, 1, {0xB0}, {1020});
  feed(m, 0, {0xA2}, {1150});
  // Port 1's block is finished at 1121, but port 0's began earlier and is still open.
  m.advance(1121);
  EXPECT_TRUE(m.takeBlocks().empty());
  feed(m, 1, {0xB1}, {1300});
  m.advance(1251);
  const auto blocks = m.takeBlocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].port, 0u);
  EXPECT_EQ(blocks[0].bytes, (Bytes{0xA0, 0xA1, 0xA2}));
  EXPECT_EQ(blocks[0].wallMs, 1'700'000'000'500);
  EXPECT_EQ(blocks[0].spacingMs, 0u);
  EXPECT_EQ(blocks[1].port, 1u);
  EXPECT_EQ(blocks[1].bytes, (Bytes{0xB0}));
  EXPECT_EQ(blocks[1].spacingMs, 20u);
  EXPECT_EQ(blocks[1].wallMs, 1'700'000'000'520);
  // The end of a run closes what is open.
  m.finish();
  const auto last = m.takeBlocks();
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].port, 1u);
  EXPECT_EQ(last[0].spacingMs, 280u);
  EXPECT_EQ(m.portName(1), "ttyUSB1");
}

namespace {

// Entry 3 (record 2): TX 03 41 42 43, RX1 02 4F 4B, RX2 02 4E 47.
// Entry 6 (record 5): TX 02 4F 4B (the same bytes as entry 3's RX1).
// Record 9 not in use, with TX 01 99. Record 63 (the device settings) marked in use with 01 77.
KeyTable matchTable() {
  KeyTable table;
  resetToStartUp(table);
  const auto put = [&](std::size_t record, int cellIndex, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), table.record(record).begin() + 8 + cellIndex);
  };
  table.record(2)[0] = 1;
  put(2, 0, {0x03, 0x41, 0x42, 0x43});
  put(2, 48, {0x02, 0x4F, 0x4B});
  put(2, 66, {0x02, 0x4E, 0x47});
  table.record(5)[0] = 1;
  put(5, 0, {0x02, 0x4F, 0x4B});
  put(9, 0, {0x01, 0x99});
  table.record(63)[0] = 1;
  put(63, 0, {0x01, 0x77});
  return table;
}

}  // namespace

TEST(LineMonitor, BlocksMatchTxFirstThenRx1ThenRx2OfEntriesOnly) {
  const KeyTable table = matchTable();
  struct Row {
    Bytes block;
    std::optional<MonitorMatch> match;
  };
  const Row rows[] = {
      {{0x03, 0x41, 0x42, 0x43}, MonitorMatch{2, BlockField::Tx}},
      {{0x02, 0x4F, 0x4B}, MonitorMatch{5, BlockField::Tx}},  // also entry 3's RX1: TX first
      {{0x02, 0x4E, 0x47}, MonitorMatch{2, BlockField::Rx2}},
      {{0x03, 0x41, 0x42, 0x44}, std::nullopt},
      {{0x01, 0x99}, std::nullopt},  // not in use
      {{0x01, 0x77}, std::nullopt},  // the device settings are never an entry
      {{}, std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(LineMonitor::matchEntry(table, r.block), r.match);

  // RX1 when no TX equals it: entry 6 taken out of use.
  KeyTable rx1 = table;
  rx1.record(5)[0] = 0;
  EXPECT_EQ(LineMonitor::matchEntry(rx1, Bytes{0x02, 0x4F, 0x4B}), (MonitorMatch{2, BlockField::Rx1}));

  // The monitor stamps each block it cuts with its match.
  LineMonitor m(&table);
  m.addPort("ttyUSB0", k9600);
  m.start(0, 0);
  m.receive(0, Bytes{0x02, 0x4E, 0x47, 0x09}, std::vector<std::uint64_t>{10, 10, 10, 300});
  m.finish();
  const auto blocks = m.takeBlocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].match, (MonitorMatch{2, BlockField::Rx2}));
  EXPECT_EQ(blocks[1].match, std::nullopt);
  EXPECT_STREQ(blockFieldName(BlockField::Rx1), "RX1");
  EXPECT_STREQ(blockFieldKey(BlockField::Rx2), "rx2");
}

// The CSV row of a block: each column from its own field; a text that a spreadsheet would take for
// a formula is kept as text.
TEST(MonitorCsv, EachColumnFromItsFieldAndNoFormulaFromTheLine) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* row;
  };
  const Case cases[] = {
      {{0x03, 0x41, 0x42}, "0,ttyUSB0,3,03 41 42,.AB,0,,\r\n"},
      {{0x3D, 0x31, 0x2B, 0x31}, "0,ttyUSB0,4,3D 31 2B 31,'=1+1,0,,\r\n"},
      {{0x2B, 0x31}, "0,ttyUSB0,2,2B 31,'+1,0,,\r\n"},
      {{0x2D, 0x31}, "0,ttyUSB0,2,2D 31,'-1,0,,\r\n"},
      {{0x40, 0x41}, "0,ttyUSB0,2,40 41,'@A,0,,\r\n"},
      {{0x41, 0x3D}, "0,ttyUSB0,2,41 3D,A=,0,,\r\n"},
      {{0x3D, 0x2C}, "0,ttyUSB0,2,3D 2C,\"'=,\",0,,\r\n"},
  };
  for (const Case& c : cases) {
    kpx::protocol::MonitorBlock block;
    block.bytes = c.bytes;
    const std::string row = kpx::protocol::monitorBlockCsv(block, "ttyUSB0");
    const std::size_t afterTime = row.find(',');
    ASSERT_NE(afterTime, std::string::npos);
    EXPECT_EQ(row.substr(afterTime + 1), c.row);
  }
}
