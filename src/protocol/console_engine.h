// The test console's watch over the line as a state machine driven by the time handed in: blocks
// are cut from the received bytes, shown, matched with the stored entries and answered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/key_table.h"
#include "protocol/frame_in_flight.h"
#include "serial/byte_channel.h"
#include "text/ui_text.h"

namespace kpx::protocol {

// What the answer field shows for a block that matches no entry; the window shows it in the chosen
// language (context kConsoleTextContext).
inline constexpr const char* kConsoleTextContext = "ConsoleEngine";
inline constexpr const char* kConsoleNoMatchText = QT_TRANSLATE_NOOP("ConsoleEngine", "测试数据正确     ");

// One thing for the console to show, as values: the window (or the command line) puts them where
// they belong.
struct ConsoleShow {
  // A block still arriving: shown alone (key and answer fields emptied), not matched.
  bool growing = false;
  // A finished block that came within the answer window: shown below a "," line, never answered.
  bool withinAnswerWindow = false;
  std::vector<std::uint8_t> block;  // the block's bytes as shown (at most 80 growing, 96 finished)
  std::size_t blockLength = 0;      // the block's length before that cut
  std::string blockText;            // display form of `block`
  int entry = -1;                   // the lowest matching entry; -1 for none
  std::vector<std::uint8_t> answer; // the bytes sent back (empty: nothing was sent)
  std::string answerText;           // display form of `answer`
};

class ConsoleEngine {
 public:
  // Blocks are matched with `table` as stored when they are handled.
  ConsoleEngine(serial::ByteChannel& channel, const KeyTable& table);

  // How bytes are shown: two hex digits each, or in ASCII mode one character each.
  void setAsciiMode(bool asciiMode) { asciiMode_ = asciiMode; }

  // Starts watching at `nowMs` with no answer pending.
  void start(std::uint64_t nowMs);
  // Stops watching: nothing is shown, matched, answered or dropped any more.
  void stop() { step_ = Step::Idle; }
  bool running() const { return step_ != Step::Idle; }

  // Does every step due at `nowMs` (steps that fell due earlier run as of their own time, so a late
  // call cuts and judges blocks as a watcher in real time would). Returns when to call again, or
  // nullopt once stopped.
  std::optional<std::uint64_t> advance(std::uint64_t nowMs);

  // What became due to show since the last call, oldest first.
  std::vector<ConsoleShow> takeShows();

  // True while a block arriving now would fall within the answer window.
  bool answerPending(std::uint64_t nowMs) const;

 private:
  enum class Step { Idle, Sample, Settle, Grow };
  void showGrowing(std::size_t length);
  void handleBlock(std::size_t length, std::uint64_t handledAt);

  serial::ByteChannel& channel_;
  const KeyTable& table_;
  bool asciiMode_ = false;
  Step step_ = Step::Idle;
  std::uint64_t due_ = 0;
  std::size_t sampled_ = 0;  // the received count at the last sample
  std::optional<std::uint64_t> answerEnd_;  // when the last answer had left the line
  FrameInFlight answer_;                     // the answer on its way out
  std::vector<ConsoleShow> shows_;
};

}  // namespace kpx::protocol
