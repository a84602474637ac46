// The test transmission of one entry as a state machine driven by the time handed in: the press
// (one send, a value step, or a repeat), the repeat's ticks and the release, with their fixed
// waits. It never sleeps and never owns the port: line settings are asked of its owner.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/frame_in_flight.h"
#include "protocol/test_send.h"
#include "serial/byte_channel.h"
#include "serial/posix_port.h"

namespace kpx::protocol {

// The port settings of normal operation, restored at the release.
inline constexpr serial::LineSettings kNormalLineSettings{19200, 8, serial::kParityNone, serial::kStopOne, 0};

// What the entry holds at the moment of a send (its cells as they stand on the screen).
struct TestSendInput {
  bool entrySelected = false;
  std::vector<std::uint8_t> bytes;  // the bytes built from the TX cells; empty when cell 0 is empty
  bool asciiMode = false;
  bool stepUp = false;    // the value step's increase box
  bool stepDown = false;  // the value step's decrease box
  int step = 0;           // the value step's list index
};

// What the engine needs of the window that owns the port.
class TestSendOwner {
 public:
  // Closes the port and opens it with `settings`; with nullopt it stays closed.
  virtual void reopenLine(const std::optional<serial::LineSettings>& settings) = 0;
  // True while the port is open, so that a reply can come.
  virtual bool lineOpen() const = 0;
  // The selected entry's bytes and boxes as they stand now.
  virtual TestSendInput currentInput() const = 0;

 protected:
  ~TestSendOwner() = default;
};

// How long the value step waits for its reply once the TX has left the line: 50 ms plus the time
// the nine bytes of a reply take on the line at the test settings, rounded up to the millisecond,
// so that a device that answers at once is read whole at every rate (125 ms at 1200 8N1, 100 at
// 1800, 60 at 9600, 55 at 19200). Without settings (the port stays closed) 50 ms.
std::uint64_t valueStepReplyWaitMs(const std::optional<serial::LineSettings>& settings);

// What the result field shows.
struct TestSendResult {
  enum class Kind { Empty, Text, ShortReply };
  Kind kind = Kind::Empty;
  std::string text;             // Text: the reply in hex, or the stepped value in decimal
  std::size_t replyLength = 0;  // ShortReply: how many reply bytes came (fewer than nine)
  // ShortReply: the bytes that came within the wait, when each came (ms after the TX had left the
  // line; empty when the channel keeps no arrival times), and how long the wait was.
  std::vector<std::uint8_t> reply = {};
  std::vector<std::uint64_t> replyAfterMs = {};
  std::uint64_t waitedMs = 0;
  bool operator==(const TestSendResult&) const = default;
};

class TestSendEngine {
 public:
  TestSendEngine(serial::ByteChannel& channel, TestSendOwner& owner);

  // The button went down: the port is reopened at `settings` (nullopt: no test baud rate, it stays
  // closed) and the entry goes out once, or repeats, as the send-mode list item says. A press that
  // comes while an earlier release is still under way runs after it.
  void press(std::uint64_t nowMs, const std::optional<serial::LineSettings>& settings, int sendModeItem);
  // The button came up: after any send in progress, the release frame (after a key press) and its
  // wait, the result emptied, the port back at 19200 8N1.
  void release(std::uint64_t nowMs);

  // Does every step due at `nowMs`. Returns when to call again, or nullopt when idle.
  std::optional<std::uint64_t> advance(std::uint64_t nowMs);

  const TestSendResult& result() const { return result_; }
  // Counts every change of the result, so a caller shows only what changed.
  std::uint64_t resultRevision() const { return resultRevision_; }
  // True from a key-press frame's wait until the release frame went out.
  bool keyPressSent() const { return keyPressSent_; }
  // True while the repeat runs (it stops at the release, or after a clamped value step of a tick).
  bool repeating() const { return repeatDue_.has_value(); }
  // Idle once nothing is due and no frame is on its way out (a write-back still leaving is not).
  bool idle() const { return step_ == Step::Idle && !repeatDue_ && gestures_.empty() && !frame_.pending(); }

 private:
  enum class Step { Idle, KeyFrameWait, ReplyWait, ValueReplyWait, WriteBackWait, ReleaseWait };
  struct Gesture {
    bool press = false;
    std::optional<serial::LineSettings> settings;
    int sendModeItem = -1;
  };

  void startGesture(const Gesture& gesture, std::uint64_t nowMs);
  void startSend(bool fromPress, std::uint64_t nowMs);
  void startRelease(std::uint64_t nowMs);
  void endSend();
  void setResult(TestSendResult result);
  std::uint64_t pauseStart(std::uint64_t nowMs) const;
  // Queues a frame; the wait of `waitMs` after it starts when it has left the line.
  void sendThenWait(std::span<const std::uint8_t> frame, std::uint64_t nowMs, std::uint64_t waitMs);
  std::vector<std::uint8_t> replyBy(std::uint64_t timeMs) const;

  serial::ByteChannel& channel_;
  TestSendOwner& owner_;
  std::deque<Gesture> gestures_;
  Step step_ = Step::Idle;
  std::uint64_t due_ = 0;
  std::uint64_t replyDue_ = 0;
  FrameInFlight frame_;
  std::uint64_t waitAfterMs_ = 0;
  std::uint64_t sendEnd_ = 0;                       // when the value step's TX had left the line
  std::optional<serial::LineSettings> lineSettings_;  // the press's test settings
  bool held_ = false;
  bool fromPress_ = false;
  TestSendInput input_;  // what the send in progress was built from
  std::optional<std::uint64_t> repeatDue_;
  int repeatPeriodMs_ = 0;
  bool keyPressSent_ = false;
  std::optional<ValueStep> pendingWriteBack_;
  TestSendResult result_;
  std::uint64_t resultRevision_ = 0;
};

}  // namespace kpx::protocol
