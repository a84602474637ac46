// Fuzz target: the load engine against a device that answers anything at any time: short, long,
// early, late or garbage replies, on a fake clock driven by the input.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "document/identity.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "fuzz_channel.h"
#include "fuzz_check.h"
#include "protocol/frames.h"
#include "protocol/load_engine.h"
#include "serial/serial_channel.h"

namespace proto = kpx::protocol;
using kpx::fuzz::Script;

namespace {

// A receive buffer with the channel's rules: 4096 bytes, what does not fit is dropped.
class FuzzedLine final : public kpx::serial::ByteChannel {
 public:
  std::vector<std::vector<std::uint8_t>> sent;

  bool send(std::span<const std::uint8_t> bytes) override {
    sent.emplace_back(bytes.begin(), bytes.end());
    return true;
  }
  void flush() override {}
  std::int32_t receivedLength() const override { return static_cast<std::int32_t>(length_); }
  void resetReceived() override { length_ = 0; }
  std::size_t copyReceived(std::span<std::uint8_t> out) const override {
    const std::size_t n = std::min(out.size(), length_);
    if (n > 0) std::memcpy(out.data(), buffer_.data(), n);
    return n;
  }
  void deliver(std::span<const std::uint8_t> bytes) {
    const std::size_t take = std::min(bytes.size(), buffer_.size() - length_);
    if (take > 0) std::memcpy(buffer_.data() + length_, bytes.data(), take);
    length_ += take;
  }

 private:
  std::array<std::uint8_t, kpx::serial::kReceiveBufferSize> buffer_{};
  std::size_t length_ = 0;
};


std::vector<std::uint8_t> deviceBlock(std::size_t length, std::uint8_t corruptAt) {
  std::vector<std::uint8_t> block{0x3F, 0x58, 0x01, 0x02, 0x00, 0xFF, 0x0A};
  for (char c : kpx::kDeviceIdentity) block.push_back(static_cast<std::uint8_t>(c));
  const std::uint8_t tail[] = {0xFF, 'K', 'S', 'V', '!'};
  block.insert(block.end(), std::begin(tail), std::end(tail));
  if (corruptAt < block.size()) block[corruptAt] ^= 0x20;
  block.resize(std::min(length, block.size()));
  return block;
}

// What went out must be the identity request, then record writes in order, each at most twice.
void checkFrames(const FuzzedLine& line, const proto::LoadEngine& engine, const kpx::KeyTable& table,
                 const proto::WriteValues& values) {
  KPX_FUZZ_CHECK(static_cast<int>(line.sent.size()) == engine.framesSent());
  KPX_FUZZ_CHECK(!line.sent.empty());
  const proto::LoadFrame request = proto::identityRequest();
  KPX_FUZZ_CHECK(std::ranges::equal(line.sent.front(), request));
  int previous = -1;
  int repeats = 0;
  for (std::size_t f = 1; f < line.sent.size(); ++f) {
    const auto& frame = line.sent[f];
    KPX_FUZZ_CHECK(frame.size() == proto::kLoadFrameSize);
    const int index = frame[proto::kFrameIndex];
    KPX_FUZZ_CHECK(index == previous || index == previous + 1);
    repeats = index == previous ? repeats + 1 : 0;
    KPX_FUZZ_CHECK(repeats < proto::kAttemptsPerRecord);
    KPX_FUZZ_CHECK(index < static_cast<int>(kpx::kRecordCount));
    KPX_FUZZ_CHECK(std::ranges::equal(frame, proto::recordWrite(table, static_cast<std::size_t>(index), values)));
    previous = index;
  }
  KPX_FUZZ_CHECK(engine.recordsDone() >= 0 && engine.recordsDone() <= static_cast<int>(kpx::kRecordCount));
  KPX_FUZZ_CHECK(engine.recordsDone() <= previous + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script{std::span(data, size)};
  kpx::KeyTable table;
  const std::string identity(kpx::kDeviceIdentity);
  kpx::project::clearTable(table);
  kpx::project::fillNewDeviceSettings(table, identity);
  const kpx::KeyTable before = table;
  const proto::WriteValues values{script.next(), script.next(), script.next(), (script.next() & 1) != 0};

  FuzzedLine line;
  proto::LoadEngine engine(line, table, identity, values);
  std::uint64_t now = script.next();
  engine.start(now);
  std::optional<std::uint64_t> due = now + proto::kHandshakePauseMs;

  const auto advance = [&] {
    due = engine.advance(now);
    // A step that is due again is always in the future, so a caller that waits for it moves on.
    if (due) KPX_FUZZ_CHECK(*due > now);
  };

  while (!script.done() && due) {
    switch (script.next() % 8) {
      case 0: now += script.next(); advance(); break;                    // a short while
      case 1: now += 16u * script.next(); advance(); break;              // a long while
      case 2: now = std::max(now, *due - std::min<std::uint64_t>(*due, script.next() % 3)); advance(); break;  // at, or just before, the due time
      case 3: {                                                          // the identity, maybe short or spoilt
        const std::size_t length = script.next() % 23;
        line.deliver(deviceBlock(length, script.next()));
        break;
      }
      case 4: line.deliver(proto::kAcknowledge); break;                  // "OK"
      case 5: line.deliver(script.take(script.next() % 8)); break;       // a few bytes of anything
      case 6: line.deliver(script.take(script.next())); break;           // more bytes of anything
      case 7: {                                                          // a flood
        const std::vector<std::uint8_t> flood(256u * (1 + script.next() % 20), script.next());
        line.deliver(flood);
        break;
      }
    }
    checkFrames(line, engine, table, values);
  }

  // Left alone, every load ends: the device stays silent from here on.
  for (int steps = 0; due; ++steps) {
    KPX_FUZZ_CHECK(steps < 10000);
    now = *due;
    advance();
  }
  checkFrames(line, engine, table, values);
  KPX_FUZZ_CHECK(engine.phase() == proto::LoadPhase::Finished);
  KPX_FUZZ_CHECK(engine.outcome() != proto::LoadOutcome::Running);
  KPX_FUZZ_CHECK((engine.outcome() == proto::LoadOutcome::Success) ==
                 (engine.recordsDone() == static_cast<int>(kpx::kRecordCount)));

  // Only the handshake writes the table, and only into record 63, and only once it passed.
  const bool passed = line.sent.size() > 1;
  for (std::size_t i = 0; i < kpx::kDeviceSettingsIndex; ++i)
    KPX_FUZZ_CHECK(std::ranges::equal(before.record(i), table.record(i)));
  if (!passed) KPX_FUZZ_CHECK(std::ranges::equal(before.bytes(), table.bytes()));
  if (passed) KPX_FUZZ_CHECK(table.deviceSettings()[kpx::rec::kInUse] == kpx::kInUseMark);
  return 0;
}
