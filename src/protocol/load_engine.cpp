// The load sequence: handshake pause, identity check, record writes with one resend each.
#include "protocol/load_engine.h"

#include <algorithm>
#include <array>
#include <span>

#include "serial/serial_channel.h"

namespace kpx::protocol {

LoadEngine::LoadEngine(serial::ByteChannel& channel, KeyTable& table, std::string identity, WriteValues values)
    : channel_(channel), table_(table), identity_(std::move(identity)), values_(values) {}

LoadPhase LoadEngine::phase() const {
  switch (step_) {
    case Step::Idle: return LoadPhase::NotStarted;
    case Step::HandshakeWait: return LoadPhase::Handshake;
    case Step::Done: return LoadPhase::Finished;
    default: return LoadPhase::Download;
  }
}

void LoadEngine::start(std::uint64_t nowMs) {
  outcome_ = LoadOutcome::Running;
  recordIndex_ = 0;
  attempt_ = 1;
  framesSent_ = 0;
  const LoadFrame request = identityRequest();
  channel_.flush();
  channel_.resetReceived();
  sendThenPause(request, nowMs, kHandshakePauseMs);
  step_ = Step::HandshakeWait;
}

void LoadEngine::sendThenPause(std::span<const std::uint8_t> frame, std::uint64_t nowMs, std::uint64_t pauseMs) {
  frame_.queue(channel_, frame, nowMs);
  ++framesSent_;
  pauseAfterMs_ = pauseMs;
  due_ = frame_.endMs() + pauseMs;
}

void LoadEngine::finish(LoadOutcome outcome) {
  channel_.flush();
  outcome_ = outcome;
  step_ = Step::Done;
}

bool LoadEngine::identityMatches(const std::uint8_t* reply, std::size_t length) const {
  if (length < kIdentityReplyMinimum || identity_.size() < dev::kIdentityLength) return false;
  return std::equal(identity_.begin(), identity_.begin() + dev::kIdentityLength, reply + dev::kIdentityInBlock,
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

void LoadEngine::acceptHandshake(const std::uint8_t* reply, std::size_t length) {
  auto device = table_.deviceSettings();
  // A reply of 17 to 21 bytes leaves the missing block bytes empty (FF).
  for (std::size_t i = 0; i < dev::kDeviceBlockSize; ++i)
    device[dev::kDeviceBlock + i] = i < length ? reply[i] : kEmptyByte;
  const std::string_view name = dev::kModelNameText;
  std::copy(name.begin(), name.end(), device.begin() + dev::kModelName);
  device[dev::kModelName + name.size()] = 0;
  device[rec::kInUse] = kInUseMark;
}

std::optional<std::uint64_t> LoadEngine::advance(std::uint64_t nowMs) {
  for (;;) {
    // No step runs while a frame is on its way out; the pause after it starts when it has left.
    if (step_ != Step::Idle && step_ != Step::Done && frame_.pending()) {
      if (const std::optional<std::uint64_t> again = frame_.lookAgainAt(channel_)) return *again;
      due_ = frame_.endMs() + pauseAfterMs_;
    }
    switch (step_) {
      case Step::Idle:
      case Step::Done:
        return std::nullopt;

      case Step::HandshakeWait: {
        if (nowMs < due_) return due_;
        // The reply is what had arrived when the pause ended, however late this look comes.
        const std::int32_t arrived = channel_.receivedBy(due_);
        if (arrived < 2) {
          finish(LoadOutcome::NoAnswer);
          return std::nullopt;
        }
        std::array<std::uint8_t, serial::kReceiveBufferSize> reply{};
        const std::size_t length =
            channel_.copyReceived(std::span(reply).first(static_cast<std::size_t>(arrived)));
        if (!identityMatches(reply.data(), length)) {
          channel_.resetReceived();
          finish(LoadOutcome::WrongIdentity);
          return std::nullopt;
        }
        acceptHandshake(reply.data(), length);
        step_ = Step::SendRecord;
        continue;
      }

      case Step::SendRecord: {
        const LoadFrame frame = recordWrite(table_, static_cast<std::size_t>(recordIndex_), values_);
        sendThenPause(frame, nowMs, kRecordPauseMs);
        step_ = Step::RecordPause;
        continue;
      }

      case Step::RecordPause:
        if (nowMs < due_) return due_;
        // Whatever arrived during the frame and the pause is not the answer. The rule goes by the
        // bytes' arrival times: what arrived after the pause stays, even when this look comes late
        // (a busy machine), so a genuine answer is never thrown away with the early bytes.
        noted_ = due_;
        channel_.discardReceivedThrough(due_);
        step_ = Step::RecordWait;
        continue;

      case Step::RecordWait: {
        // An answer counts when its first two bytes had arrived within the limit.
        if (channel_.receivedBy(noted_ + kAcknowledgeLimitMs) < 2) {
          if (nowMs - noted_ > kAcknowledgeLimitMs) {
            finish(LoadOutcome::NoAnswer);
            return std::nullopt;
          }
          return std::min(nowMs + pollMs_, noted_ + kAcknowledgeLimitMs + 1);
        }
        std::array<std::uint8_t, 2> answer{};
        channel_.copyReceived(answer);
        if (answer == kAcknowledge) {
          channel_.flush();
          ++recordIndex_;
          attempt_ = 1;
          if (recordIndex_ == static_cast<int>(kRecordCount)) {
            outcome_ = LoadOutcome::Success;
            step_ = Step::Done;
            return std::nullopt;
          }
        } else if (attempt_ < kAttemptsPerRecord) {
          ++attempt_;
        } else {
          finish(LoadOutcome::Refused);
          return std::nullopt;
        }
        step_ = Step::SendRecord;
        continue;
      }
    }
  }
}

}  // namespace kpx::protocol
