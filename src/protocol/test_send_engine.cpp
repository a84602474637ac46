// The test transmission's press, repeat, value step and release, stepped by the time handed in.
#include "protocol/test_send_engine.h"

#include <algorithm>

#include "serial/serial_channel.h"
#include "serial/wire_time.h"

namespace kpx::protocol {

std::uint64_t valueStepReplyWaitMs(const std::optional<serial::LineSettings>& settings) {
  const auto base = static_cast<std::uint64_t>(kValueStepReplyWaitMs);
  return settings ? base + serial::wireTimeMs(kValueStepFrameSize, *settings) : base;
}

TestSendEngine::TestSendEngine(serial::ByteChannel& channel, TestSendOwner& owner) : channel_(channel), owner_(owner) {}

void TestSendEngine::press(std::uint64_t /*nowMs*/, const std::optional<serial::LineSettings>& settings,
                           int sendModeItem) {
  gestures_.push_back({true, settings, sendModeItem});
}

void TestSendEngine::release(std::uint64_t /*nowMs*/) {
  // The repeat ends at once unless a press is still waiting to run before this release: no tick
  // may press the key again while the release is under way.
  if (std::none_of(gestures_.begin(), gestures_.end(), [](const Gesture& g) { return g.press; })) {
    held_ = false;
    repeatDue_.reset();
  }
  gestures_.push_back({false, std::nullopt, -1});
}

std::uint64_t TestSendEngine::pauseStart(std::uint64_t nowMs) const {
  // The pause after a frame that has left starts there, and never before now.
  return std::max(nowMs, channel_.lastSendEndMs());
}

void TestSendEngine::sendThenWait(std::span<const std::uint8_t> frame, std::uint64_t nowMs, std::uint64_t waitMs) {
  frame_.queue(channel_, frame, nowMs);
  waitAfterMs_ = waitMs;
  sendEnd_ = frame_.endMs();
  due_ = sendEnd_ + waitMs;
}

void TestSendEngine::setResult(TestSendResult result) {
  result_ = std::move(result);
  ++resultRevision_;
}

std::vector<std::uint8_t> TestSendEngine::replyBy(std::uint64_t timeMs) const {
  const auto arrived = static_cast<std::size_t>(std::clamp<std::int32_t>(
      channel_.receivedBy(timeMs), 0, static_cast<std::int32_t>(serial::kReceiveBufferSize)));
  std::vector<std::uint8_t> reply(arrived);
  reply.resize(channel_.copyReceived(reply));
  return reply;
}

void TestSendEngine::startGesture(const Gesture& gesture, std::uint64_t nowMs) {
  if (!gesture.press) {
    held_ = false;
    repeatDue_.reset();
    startRelease(nowMs);
    return;
  }
  held_ = true;
  repeatDue_.reset();
  lineSettings_ = gesture.settings;
  owner_.reopenLine(gesture.settings);
  const RepeatPlan plan = repeatPlan(gesture.sendModeItem);
  if (plan.sendNow) {
    startSend(true, nowMs);
  } else if (plan.periodMs > 0) {
    // The first repeated send comes one period after the press, not at it.
    repeatPeriodMs_ = plan.periodMs;
    repeatDue_ = nowMs + static_cast<std::uint64_t>(plan.periodMs);
  }
}

void TestSendEngine::startSend(bool fromPress, std::uint64_t nowMs) {
  keyPressSent_ = false;
  input_ = owner_.currentInput();
  if (!input_.entrySelected) return;
  setResult({});
  std::vector<std::uint8_t> bytes = input_.bytes;
  if (bytes.empty()) return;
  fromPress_ = fromPress;
  // Each send shows the reply to that send: what came before it (an earlier tick's reply, bytes
  // that arrived while the button was held) is not part of it.
  channel_.resetReceived();
  if (input_.stepUp || input_.stepDown) {
    // The reply can only start once the TX has left the line, and a whole one takes its own time
    // on the line after that: the wait covers both.
    sendThenWait(bytes, nowMs, valueStepReplyWaitMs(lineSettings_));
    step_ = Step::ValueReplyWait;
  } else if (isKeyPress(bytes, input_.asciiMode)) {
    bytes.push_back(kFrameEnd);
    sendThenWait(bytes, nowMs, kKeyFrameWaitMs);
    step_ = Step::KeyFrameWait;
  } else {
    sendThenWait(bytes, nowMs, kSingleSendWaitMs);
    step_ = Step::ReplyWait;
  }
}

void TestSendEngine::startRelease(std::uint64_t nowMs) {
  if (keyPressSent_) {
    sendThenWait(kKeyReleaseFrame, nowMs, kKeyFrameWaitMs);
    // Released: a later press that sends no key press ends with no release frame.
    keyPressSent_ = false;
    step_ = Step::ReleaseWait;
    return;
  }
  setResult({});
  owner_.reopenLine(kNormalLineSettings);
}

void TestSendEngine::endSend() {
  step_ = Step::Idle;
  // Ticks that fell due while the send was under way are dropped, as a message timer's are while
  // its handler runs; one that falls due later (a late look) still comes, once.
  if (repeatDue_)
    while (*repeatDue_ <= due_) *repeatDue_ += static_cast<std::uint64_t>(repeatPeriodMs_);
}

std::optional<std::uint64_t> TestSendEngine::advance(std::uint64_t nowMs) {
  for (;;) {
    // No step runs while a frame is on its way out (a tick, a release or the next press follows
    // it); the wait after it starts when it has left.
    if (frame_.pending()) {
      if (const std::optional<std::uint64_t> again = frame_.lookAgainAt(channel_)) return *again;
      if (step_ != Step::Idle) {
        sendEnd_ = frame_.endMs();
        due_ = sendEnd_ + waitAfterMs_;
      }
    }
    switch (step_) {
      case Step::Idle: {
        if (!gestures_.empty()) {
          const Gesture gesture = gestures_.front();
          gestures_.pop_front();
          startGesture(gesture, nowMs);
          continue;
        }
        if (!repeatDue_) return std::nullopt;
        if (nowMs < *repeatDue_) return repeatDue_;
        // Several overdue ticks make one, as a message timer's do.
        const auto period = static_cast<std::uint64_t>(repeatPeriodMs_);
        while (*repeatDue_ <= nowMs) *repeatDue_ += period;
        if (held_) startSend(false, nowMs);
        continue;
      }

      case Step::KeyFrameWait:
        if (nowMs < due_) return due_;
        keyPressSent_ = true;
        due_ += kSingleSendWaitMs;
        step_ = Step::ReplyWait;
        continue;

      case Step::ReplyWait:
        if (nowMs < due_) return due_;
        // The reply is what had arrived when the wait ended, however late this look comes. Nothing
        // reaches a closed port (no test baud rate, or the open failed): then there is no reply.
        if (owner_.lineOpen()) setResult({TestSendResult::Kind::Text, hexText(replyBy(due_)), 0});
        channel_.flush();
        endSend();
        continue;

      case Step::ValueReplyWait: {
        if (nowMs < due_) return due_;
        const std::vector<std::uint8_t> reply = owner_.lineOpen() ? replyBy(due_) : std::vector<std::uint8_t>{};
        channel_.flush();
        const std::optional<ValueStep> stepped = valueStep(reply, input_.stepUp, input_.step);
        if (!stepped) {
          // Nine reply bytes are needed for the write-back: nothing is sent back. What came, and
          // when, is kept for the tooltip.
          TestSendResult shortReply{TestSendResult::Kind::ShortReply, {}, reply.size()};
          shortReply.reply = reply;
          shortReply.waitedMs = due_ - sendEnd_;
          for (std::size_t i = 0; i < reply.size(); ++i) {
            const std::optional<std::uint64_t> at = channel_.arrivalTime(i);
            if (!at) {
              shortReply.replyAfterMs.clear();
              break;
            }
            shortReply.replyAfterMs.push_back(*at > sendEnd_ ? *at - sendEnd_ : 0);
          }
          setResult(std::move(shortReply));
          endSend();
          continue;
        }
        // On a press in ASCII mode the field stays empty; every tick shows the value.
        if (!fromPress_ || !input_.asciiMode)
          setResult({TestSendResult::Kind::Text, std::to_string(stepped->value), 0});
        pendingWriteBack_ = stepped;
        due_ = pauseStart(nowMs) + kWriteBackWaitMs;
        step_ = Step::WriteBackWait;
        continue;
      }

      case Step::WriteBackWait:
        if (nowMs < due_) return due_;
        endSend();
        if (pendingWriteBack_) {
          // Nothing waits after the write-back, but what follows it waits for it to leave.
          frame_.queue(channel_, pendingWriteBack_->frame, nowMs);
          // A tick's clamped value stops the repeat after its write-back.
          if (!fromPress_ && pendingWriteBack_->clamped) repeatDue_.reset();
          pendingWriteBack_.reset();
        }
        continue;

      case Step::ReleaseWait:
        if (nowMs < due_) return due_;
        step_ = Step::Idle;
        setResult({});
        owner_.reopenLine(kNormalLineSettings);
        continue;
    }
  }
}

}  // namespace kpx::protocol
