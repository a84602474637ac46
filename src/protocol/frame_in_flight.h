// A frame on its way out of the channel: the engines queue their frames without waiting and take
// the pause after one from the moment the channel says it had left the line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "serial/byte_channel.h"

namespace kpx::protocol {

class FrameInFlight {
 public:
  // Queues `bytes` on `channel` at `nowMs`; false when the write did not start (then nothing is in
  // flight and the end is `nowMs`, as after a send that failed at once).
  bool queue(serial::ByteChannel& channel, std::span<const std::uint8_t> bytes, std::uint64_t nowMs) {
    sentAtMs_ = nowMs;
    const std::optional<std::uint64_t> leaves = channel.queueSend(bytes);
    pending_ = leaves.has_value();
    endMs_ = std::max(nowMs, pending_ ? *leaves : channel.lastSendEndMs());
    return pending_;
  }
  // Nothing once the frame has left the line (its end is then endMs()); while it has not, when to
  // look again.
  std::optional<std::uint64_t> lookAgainAt(serial::ByteChannel& channel) {
    if (!pending_) return std::nullopt;
    const serial::SendProgress progress = channel.sendProgress();
    if (!progress.left) return std::max(progress.atMs, sentAtMs_);
    pending_ = false;
    // Never before the frame was queued: a pause starts no earlier than its frame.
    endMs_ = std::max(sentAtMs_, progress.atMs);
    return std::nullopt;
  }
  bool pending() const { return pending_; }
  // When the frame had left the line; while it is in flight, when it will have.
  std::uint64_t endMs() const { return endMs_; }

 private:
  bool pending_ = false;
  std::uint64_t sentAtMs_ = 0;
  std::uint64_t endMs_ = 0;
};

}  // namespace kpx::protocol
