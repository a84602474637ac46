// Fuzz target: the test transmission with presses, releases and replies of any length at any time,
// an owner whose line opens and fails as the input says, and entries that change between sends.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fuzz_channel.h"
#include "fuzz_check.h"
#include "protocol/test_send_engine.h"

namespace proto = kpx::protocol;
using kpx::fuzz::FuzzChannel;
using kpx::fuzz::Script;
using kpx::serial::LineSettings;

namespace {

constexpr std::array<std::uint8_t, 7> kPressHead{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE};
constexpr std::array<std::uint8_t, 9> kReleaseFrame{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF};
constexpr std::uint64_t kFrameWaitMs = 30;

bool isNormal(const std::optional<LineSettings>& s) {
  return s && s->baud == 19200 && s->byteSize == 8 && s->parity == 0 && s->stopBits == 0 && s->flowControl == 0;
}

int hexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What the owner saw, in order, with the channel's sends put between.
struct Event {
  enum class Kind { Input, Send, Reopen } kind;
  std::uint64_t at = 0;
  std::size_t send = 0;  // Send: index into the channel's log
  proto::TestSendInput input;
  std::optional<LineSettings> settings;
};

class Owner final : public proto::TestSendOwner {
 public:
  FuzzChannel& line;
  std::vector<Event>& events;
  proto::TestSendInput input;
  explicit Owner(FuzzChannel& l, std::vector<Event>& e) : line(l), events(e) {}

  void reopenLine(const std::optional<LineSettings>& settings) override {
    events.push_back({Event::Kind::Reopen, line.now, 0, {}, settings});
    line.open = settings.has_value();
  }
  bool lineOpen() const override { return line.open; }
  proto::TestSendInput currentInput() const override {
    events.push_back({Event::Kind::Input, line.now, 0, input, std::nullopt});
    return input;
  }
};

// Follows the events and sends as they come and checks each against the rules of the test send.
struct Checker {
  FuzzChannel& line;
  std::vector<Event>& events;
  std::size_t eventsSeen = 0;
  bool keyPressOut = false;                       // a key press went out and was not released
  std::optional<proto::TestSendInput> sendNext{};  // the input whose bytes go out next
  bool writeBackNext = false;                     // a value step went out: a write-back may follow
  std::optional<std::uint64_t> releaseEnd{};      // a release frame left the line then
  int releases = 0;                               // reopens at 19200 8N1

  void onSend(const FuzzChannel::Send& send) {
    KPX_FUZZ_CHECK(!releaseEnd);  // nothing goes out between the release frame and the reopen
    if (sendNext) {
      const proto::TestSendInput& in = *sendNext;
      std::vector<std::uint8_t> expected = in.bytes;
      const bool keyPress = !in.asciiMode && in.bytes.size() == 8 && !in.stepUp && !in.stepDown &&
                            std::equal(kPressHead.begin(), kPressHead.end(), in.bytes.begin());
      if (keyPress) expected.push_back(0xFF);
      KPX_FUZZ_CHECK(send.bytes == expected);
      keyPressOut = keyPress;
      writeBackNext = in.stepUp || in.stepDown;
      sendNext.reset();
      return;
    }
    if (writeBackNext) {
      // The write-back: nine bytes, the write mark, the new value in two hex digits.
      KPX_FUZZ_CHECK(send.bytes.size() == 9);
      KPX_FUZZ_CHECK(send.bytes[3] == 'W');
      const int high = hexDigit(send.bytes[6]);
      const int low = hexDigit(send.bytes[7]);
      KPX_FUZZ_CHECK(high >= 0 && low >= 0);
      const int value = 16 * high + low;
      KPX_FUZZ_CHECK(value >= 0 && value <= 255);
      writeBackNext = false;
      return;
    }
    // Anything else is the release frame, and only for a key press still out.
    KPX_FUZZ_CHECK(std::ranges::equal(send.bytes, kReleaseFrame));
    KPX_FUZZ_CHECK(keyPressOut);
    keyPressOut = false;
    releaseEnd = send.accepted ? line.lastSendEndMs() : send.at;
  }

  void onEvent(const Event& e) {
    KPX_FUZZ_CHECK(!sendNext);  // an entry's bytes go out at once after they were read
    writeBackNext = false;
    if (e.kind == Event::Kind::Input) {
      KPX_FUZZ_CHECK(!releaseEnd);
      keyPressOut = false;  // every send and value step starts afresh
      if (e.input.entrySelected && !e.input.bytes.empty()) sendNext = e.input;
      return;
    }
    if (isNormal(e.settings)) {
      // The release's reopen: a key press still out was released first, and 30 ms before.
      KPX_FUZZ_CHECK(!keyPressOut);
      if (releaseEnd) KPX_FUZZ_CHECK(e.at >= *releaseEnd + kFrameWaitMs);
      releaseEnd.reset();
      ++releases;
      return;
    }
    KPX_FUZZ_CHECK(!releaseEnd);
  }

  void catchUp() {
    for (; eventsSeen < events.size(); ++eventsSeen) {
      const Event& e = events[eventsSeen];
      if (e.kind == Event::Kind::Send) onSend(line.sent[e.send]);
      else onEvent(e);
    }
  }
};

LineSettings pressSettings(std::uint8_t pick) {
  // Never 19200 8N1: that is the release's reopen.
  constexpr std::uint32_t bauds[] = {1200, 2400, 4800, 9600, 38400, 19200};
  LineSettings s{bauds[pick % 6], 8, kpx::serial::kParityNone, kpx::serial::kStopOne, 0};
  if (s.baud == 19200) s.parity = kpx::serial::kParityEven;
  if (pick & 0x40) s.byteSize = 7;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script{std::span(data, size)};
  FuzzChannel line;
  std::vector<Event> events;
  Owner owner(line, events);
  Checker checker{line, events};
  proto::TestSendEngine engine(line, owner);

  std::uint64_t now = script.next();
  std::optional<std::uint64_t> due;
  line.now = now;

  line.onSend = [&] { events.push_back({Event::Kind::Send, line.now, line.sent.size() - 1, {}, std::nullopt}); };

  const auto advance = [&](std::uint64_t at) {
    now = std::max(now, at);
    line.now = now;
    due = engine.advance(now);
    if (due) KPX_FUZZ_CHECK(*due > now);
    checker.catchUp();
  };

  while (!script.done()) {
    switch (script.next() % 12) {
      case 0: now += script.next(); advance(now); break;
      case 1: now += 32u * script.next(); advance(now); break;
      case 2: if (due) advance(*due); break;
      case 3: {                                                      // the button goes down
        line.now = now;
        const std::uint8_t pick = script.next();
        const std::optional<LineSettings> settings = (pick & 0x80) ? std::nullopt : std::optional(pressSettings(pick));
        engine.press(now, settings, static_cast<int>(script.next() % 16) - 2);
        advance(now);
        break;
      }
      case 4: line.now = now; engine.release(now); advance(now); break;  // the button comes up
      case 5: line.now = now; line.deliver(script.take(script.next() % 16)); break;  // a reply
      case 6: line.now = now; line.deliver(script.take(script.next())); break;       // a long reply
      case 7: {                                                      // a flood
        const std::vector<std::uint8_t> flood(256u * (1 + script.next() % 20), script.next());
        line.now = now;
        line.deliver(flood);
        break;
      }
      case 8: {                                                      // the entry as it stands now
        const std::uint8_t flags = script.next();
        owner.input.entrySelected = (flags & 1) == 0 || (flags & 2) != 0;
        owner.input.asciiMode = (flags & 4) != 0;
        owner.input.stepUp = (flags & 0x18) == 0x08;
        owner.input.stepDown = (flags & 0x18) == 0x10;
        owner.input.step = script.next();
        const auto bytes = script.take(script.next() % 49);
        owner.input.bytes.assign(bytes.begin(), bytes.end());
        break;
      }
      case 9: {                                                      // a key press, so that they are common
        const std::uint8_t flags = script.next();
        owner.input = {};
        owner.input.entrySelected = true;
        owner.input.asciiMode = (flags & 1) != 0;
        owner.input.bytes.assign(kPressHead.begin(), kPressHead.end());
        owner.input.bytes.push_back(script.next());
        break;
      }
      case 10: line.open = !line.open; break;                       // the line fails or comes back
      case 11: line.wireMs = script.next() % 64; break;
    }
  }

  // Released and left alone, the engine ends idle with the line back at 19200 8N1.
  line.now = now;
  const int releasesBefore = checker.releases;
  engine.release(now);
  advance(now);
  for (int steps = 0; due; ++steps) {
    KPX_FUZZ_CHECK(steps < 100000);
    advance(*due);
  }
  KPX_FUZZ_CHECK(engine.idle());
  KPX_FUZZ_CHECK(!engine.keyPressSent());
  KPX_FUZZ_CHECK(!checker.keyPressOut);
  KPX_FUZZ_CHECK(checker.releases > releasesBefore);
  KPX_FUZZ_CHECK(!events.empty() && events.back().kind == Event::Kind::Reopen && isNormal(events.back().settings));
  KPX_FUZZ_CHECK(engine.result().kind == proto::TestSendResult::Kind::Empty);
  return 0;
}
