// The load: identity handshake, then 64 record writes each acknowledged with "OK", as a state
// machine that the caller advances with the current time. It never sleeps, so a window stays live.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "document/key_table.h"
#include "protocol/frame_in_flight.h"
#include "protocol/frames.h"
#include "serial/byte_channel.h"

namespace kpx::protocol {

inline constexpr std::uint64_t kHandshakePauseMs = 2000;
inline constexpr std::uint64_t kRecordPauseMs = 30;
inline constexpr std::uint64_t kAcknowledgeLimitMs = 1000;
inline constexpr int kAttemptsPerRecord = 2;

enum class LoadOutcome { Running, Success, NoAnswer, WrongIdentity, Refused };
enum class LoadPhase { NotStarted, Handshake, Download, Finished };

class LoadEngine {
 public:
  LoadEngine(serial::ByteChannel& channel, KeyTable& table, std::string identity, WriteValues values);

  // Sends the identity request; the handshake pause starts now.
  void start(std::uint64_t nowMs);
  // Does every step that is due at `nowMs`. Returns when to call again, or nullopt once finished.
  std::optional<std::uint64_t> advance(std::uint64_t nowMs);

  LoadOutcome outcome() const { return outcome_; }
  LoadPhase phase() const;
  // Records acknowledged so far (64 after a complete load).
  int recordsDone() const { return recordIndex_; }
  // The record being written (0..63) during the download.
  int currentRecord() const { return recordIndex_; }
  int attempt() const { return attempt_; }
  // Frames written so far, resends included.
  int framesSent() const { return framesSent_; }

  // How often the engine wants to look at the receive buffer while it waits for an acknowledgement.
  void setPollIntervalMs(std::uint64_t ms) { pollMs_ = ms == 0 ? 1 : ms; }

 private:
  enum class Step { Idle, HandshakeWait, SendRecord, RecordPause, RecordWait, Done };
  void finish(LoadOutcome outcome);
  // Queues a frame; the pause of `pauseMs` after it starts when it has left the line.
  void sendThenPause(std::span<const std::uint8_t> frame, std::uint64_t nowMs, std::uint64_t pauseMs);
  bool identityMatches(const std::uint8_t* reply, std::size_t length) const;
  void acceptHandshake(const std::uint8_t* reply, std::size_t length);

  serial::ByteChannel& channel_;
  KeyTable& table_;
  std::string identity_;
  WriteValues values_;
  Step step_ = Step::Idle;
  LoadOutcome outcome_ = LoadOutcome::Running;
  std::uint64_t due_ = 0;
  FrameInFlight frame_;
  std::uint64_t pauseAfterMs_ = 0;
  std::uint64_t noted_ = 0;
  std::uint64_t pollMs_ = 1;
  int recordIndex_ = 0;
  int attempt_ = 1;
  int framesSent_ = 0;
};

}  // namespace kpx::protocol
