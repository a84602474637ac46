// Fuzz target: the test console's watch over the line, fed blocks of any length at any times
// (late looks, time jumps, floods past the receive buffer), with a key table built from the input.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "document/key_table.h"
#include "fuzz_channel.h"
#include "fuzz_check.h"
#include "protocol/console_engine.h"
#include "protocol/console_match.h"

namespace proto = kpx::protocol;
using kpx::fuzz::FuzzChannel;
using kpx::fuzz::Script;

namespace {

constexpr std::size_t kBufferSize = 4096;  // the receive buffer
constexpr std::size_t kShownFinished = 96;
constexpr std::size_t kShownGrowing = 80;
constexpr std::size_t kLongestAnswer = 16;
constexpr std::size_t kRxFirst = kpx::rec::kCellBytes + 48;  // RX bytes from cell 48 on
constexpr std::uint64_t kGapMs = 100;

// What the line delivered, as the receive buffer should hold it: bytes leave only from the front,
// by as many as a finished block's length.
struct Mirror {
  struct Byte {
    std::uint8_t value;
    std::uint64_t at;
  };
  std::deque<Byte> bytes;
  void deliver(std::span<const std::uint8_t> in, std::uint64_t at) {
    for (const std::uint8_t b : in) {
      if (bytes.size() >= kBufferSize) break;
      bytes.push_back({b, at});
    }
  }
  std::size_t arrivedBy(std::uint64_t t) const {
    return static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [&](const Byte& b) { return b.at <= t; }));
  }
  bool startsWith(std::span<const std::uint8_t> shown) const {
    if (shown.size() > bytes.size()) return false;
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (bytes[i].value != shown[i]) return false;
    return true;
  }
};

// The answer of an entry, from the rule: its RX bytes up to the first empty one, at most 16.
std::vector<std::uint8_t> rxOf(const kpx::KeyTable& table, int entry) {
  const auto record = table.record(static_cast<std::size_t>(entry));
  std::vector<std::uint8_t> rx;
  for (std::size_t j = 0; j < kLongestAnswer && record[kRxFirst + j] != kpx::kEmptyByte; ++j) rx.push_back(record[kRxFirst + j]);
  return rx;
}

bool entryMatches(const kpx::KeyTable& table, int entry, std::span<const std::uint8_t> block, bool pending) {
  const auto record = table.record(static_cast<std::size_t>(entry));
  if (record[kpx::rec::kInUse] != 1) return false;
  std::size_t start = 0;
  if (pending && record[kpx::rec::kCheckOption] == 1) start = 16;
  if (pending && record[kpx::rec::kCheckOption] == 2) start = 32;
  const std::size_t n = std::min(block.size(), kShownFinished);
  if (n == 0 || kpx::rec::kCellBytes + start + n > kpx::kRecordSize) return false;
  return std::equal(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n),
                    record.begin() + static_cast<std::ptrdiff_t>(kpx::rec::kCellBytes + start));
}

struct Checker {
  const kpx::KeyTable& table;
  FuzzChannel& line;
  Mirror mirror;
  std::size_t answersSeen = 0;

  // Every show of one advance(now), in order, against what the line had delivered.
  void check(const std::vector<proto::ConsoleShow>& shows, std::uint64_t now) {
    for (const proto::ConsoleShow& show : shows) {
      KPX_FUZZ_CHECK(show.blockLength > 0);
      // Only bytes that had arrived by the look, and only as many as had arrived.
      KPX_FUZZ_CHECK(show.blockLength <= mirror.arrivedBy(now));
      const std::size_t cap = show.growing ? kShownGrowing : kShownFinished;
      KPX_FUZZ_CHECK(show.block.size() <= cap);
      KPX_FUZZ_CHECK(show.block.size() == std::min(show.blockLength, cap));
      KPX_FUZZ_CHECK(mirror.startsWith(show.block));
      KPX_FUZZ_CHECK(show.answer.size() <= kLongestAnswer);
      if (show.growing) {
        KPX_FUZZ_CHECK(show.entry == -1 && show.answer.empty() && !show.withinAnswerWindow);
        continue;
      }
      // A finished block has no pause longer than the gap inside it.
      for (std::size_t i = 1; i < show.blockLength; ++i)
        KPX_FUZZ_CHECK(mirror.bytes[i].at - mirror.bytes[i - 1].at <= kGapMs);
      KPX_FUZZ_CHECK(show.entry >= -1 && show.entry < static_cast<int>(kpx::kRecordCount));
      if (show.entry >= 0) KPX_FUZZ_CHECK(entryMatches(table, show.entry, show.block, show.withinAnswerWindow));
      if (show.withinAnswerWindow || show.entry < 0) KPX_FUZZ_CHECK(show.answer.empty());
      if (!show.withinAnswerWindow && show.entry >= 0) KPX_FUZZ_CHECK(show.answer == rxOf(table, show.entry));
      if (!show.answer.empty()) {
        // The answer shown is the answer sent, in the order sent.
        KPX_FUZZ_CHECK(answersSeen < line.sent.size());
        KPX_FUZZ_CHECK(line.sent[answersSeen].bytes == show.answer);
        ++answersSeen;
      }
      mirror.bytes.erase(mirror.bytes.begin(), mirror.bytes.begin() + static_cast<std::ptrdiff_t>(show.blockLength));
    }
    // Nothing else went out, and the buffer holds exactly what was not taken.
    KPX_FUZZ_CHECK(answersSeen == line.sent.size());
    KPX_FUZZ_CHECK(static_cast<std::size_t>(line.receivedLength()) == mirror.bytes.size());
  }
};

// Some entries in use, their TX and RX cells from the input; a few almost in use.
void buildTable(kpx::KeyTable& table, Script& script) {
  table.fill(kpx::kEmptyByte);
  const int entries = script.next() % 8;
  for (int e = 0; e < entries; ++e) {
    auto record = table.record(script.next() % kpx::kRecordCount);
    const std::uint8_t mark = script.next();
    record[kpx::rec::kInUse] = mark < 224 ? 1 : mark;
    record[kpx::rec::kCheckOption] = script.next() % 4;
    const std::size_t txAt = kpx::rec::kCellBytes + 16 * (script.next() % 3);
    const auto tx = script.take(script.next() % 24);
    std::copy(tx.begin(), tx.end(), record.begin() + static_cast<std::ptrdiff_t>(txAt));
    const auto rx = script.take(script.next() % 20);
    std::copy(rx.begin(), rx.end(), record.begin() + static_cast<std::ptrdiff_t>(kRxFirst));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script{std::span(data, size)};
  kpx::KeyTable table;
  buildTable(table, script);

  FuzzChannel line;
  line.wireMs = script.next() % 40;
  proto::ConsoleEngine engine(line, table);
  Checker checker{table, line, {}};
  std::uint64_t now = script.next();
  std::uint64_t looked = now;  // time of the last look; the clock may run ahead of it
  engine.start(now);
  std::optional<std::uint64_t> due = now;

  const auto deliver = [&](std::span<const std::uint8_t> bytes) {
    line.now = now;
    line.deliver(bytes);
    checker.mirror.deliver(bytes, now);
  };
  // A look at `at` (not before the last one, perhaps before bytes stamped later came in).
  const auto advance = [&](std::uint64_t at) {
    at = std::max(at, looked);
    looked = at;
    now = std::max(now, at);
    line.now = now;
    due = engine.advance(at);
    // A step that is due again is always later than the look, so a caller waiting for it moves on.
    if (due) KPX_FUZZ_CHECK(*due > at);
    checker.check(engine.takeShows(), at);
  };

  while (!script.done()) {
    switch (script.next() % 12) {
      case 0: now += script.next(); advance(now); break;                 // a short while
      case 1: now += 16u * script.next(); advance(now); break;           // a long while
      case 2: now += 4096u * script.next(); advance(now); break;         // a jump
      case 3: if (due) advance(*due); break;                             // exactly when due
      case 4: advance(now - std::min<std::uint64_t>(now, script.next() % 64)); break;  // a look that lags
      case 5: now += script.next() % 16; deliver(script.take(script.next() % 8)); break;  // a few bytes
      case 6: deliver(script.take(script.next())); break;                // a longer block
      case 7: {                                                          // an entry's TX string, maybe cut
        const auto record = table.record(script.next() % kpx::kRecordCount);
        const std::size_t from = kpx::rec::kCellBytes + 16 * (script.next() % 3);
        const std::size_t length = std::min<std::size_t>(script.next() % 24, kpx::kRecordSize - from);
        deliver(std::span(record.data() + from, length));
        break;
      }
      case 8: {                                                          // a flood past the buffer
        const std::vector<std::uint8_t> flood(256u * (1 + script.next() % 24), script.next());
        deliver(flood);
        break;
      }
      case 9: {                                                          // bytes one by one, with pauses
        const int count = script.next() % 16;
        for (int i = 0; i < count; ++i) {
          now += script.next() % 160;
          const std::uint8_t b = script.next();
          deliver(std::span(&b, 1));
        }
        break;
      }
      case 10: engine.setAsciiMode((script.next() & 1) != 0); break;
      case 11:                                                           // stopped and started again
        if ((script.next() & 3) == 0) {
          engine.stop();
          KPX_FUZZ_CHECK(!engine.advance(now));
          checker.check(engine.takeShows(), now);
          looked = now;
          engine.start(now);
          due = now;
        }
        line.wireMs = script.next() % 40;
        break;
    }
  }

  // Left alone, the watch takes every block that has arrived, one at least every settle pause.
  for (int steps = 0; steps < 64 && due; ++steps) advance(*due);
  for (int seconds = 0; line.receivedLength() > 0; ++seconds) {
    KPX_FUZZ_CHECK(seconds < 200);
    now += 1000;
    advance(now);
  }
  KPX_FUZZ_CHECK(due.has_value());
  engine.stop();
  KPX_FUZZ_CHECK(!engine.advance(now + 2000));
  return 0;
}
