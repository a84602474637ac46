// A byte channel on a fake clock for the protocol engines' tests: bytes are scheduled to arrive at
// given times and carry those times as arrival stamps; a send takes a fixed wire time, after which
// lastSendEndMs() says it had left the line. Sends and the owner's requests go into one log.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "serial/byte_channel.h"

namespace kpx::test {

// "0A AA A0" for three bytes: how the tests write expected frames.
inline std::string hexWords(std::span<const std::uint8_t> bytes) {
  std::string text;
  char word[4];
  for (const std::uint8_t b : bytes) {
    std::snprintf(word, sizeof word, "%02X", b);
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

class ScriptedChannel final : public serial::ByteChannel {
 public:
  std::uint64_t now = 0;     // the fake clock; bytes stamped later have not arrived yet
  std::uint64_t wireMs = 0;  // how long every send takes to leave the line
  bool open = true;          // a closed line accepts no send
  int flushes = 0;
  int resets = 0;
  std::vector<std::string>* log = nullptr;  // "send <hex> @<time>" for each send
  // Called for each accepted send with the time it left the line: may schedule replies.
  std::function<void(const std::vector<std::uint8_t>&, std::uint64_t sendEnd)> respond;

  // Bytes that arrive at `atMs`, one stamp for all.
  void arrive(std::vector<std::uint8_t> bytes, std::uint64_t atMs) {
    for (const std::uint8_t b : bytes) pending_.push_back({b, atMs});
    std::stable_sort(pending_.begin(), pending_.end(), [](const Byte& a, const Byte& b) { return a.at < b.at; });
  }
  std::vector<std::uint8_t> buffered() const {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < arrivedCount(); ++i) bytes.push_back(pending_[i].value);
    return bytes;
  }
  std::vector<std::vector<std::uint8_t>> sent;

  bool send(std::span<const std::uint8_t> bytes) override {
    if (!open) return false;
    sent.emplace_back(bytes.begin(), bytes.end());
    lastSendEnd_ = now + wireMs;
    if (log) log->push_back("send " + hexWords(bytes) + " @" + std::to_string(now));
    if (respond) respond(sent.back(), lastSendEnd_);
    return true;
  }
  void flush() override { ++flushes; }
  std::uint64_t lastSendEndMs() const override { return lastSendEnd_; }
  std::int32_t receivedLength() const override { return static_cast<std::int32_t>(arrivedCount()); }
  void resetReceived() override {
    ++resets;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(arrivedCount()));
  }
  std::size_t copyReceived(std::span<std::uint8_t> out) const override {
    const std::size_t n = std::min(out.size(), arrivedCount());
    for (std::size_t i = 0; i < n; ++i) out[i] = pending_[i].value;
    return n;
  }
  std::int32_t receivedBy(std::uint64_t timeMs) const override {
    const std::uint64_t limit = std::min(timeMs, now);
    return static_cast<std::int32_t>(std::count_if(pending_.begin(), pending_.end(), [&](const Byte& b) { return b.at <= limit; }));
  }
  void discardReceivedThrough(std::uint64_t timeMs) override {
    pending_.erase(pending_.begin(), pending_.begin() + receivedBy(timeMs));
  }
  std::optional<std::uint64_t> arrivalTime(std::size_t index) const override {
    if (index >= arrivedCount()) return std::nullopt;
    return pending_[index].at;
  }
  void dropReceived(std::size_t count) override {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(std::min(count, arrivedCount())));
  }

 private:
  struct Byte {
    std::uint8_t value;
    std::uint64_t at;
  };
  std::size_t arrivedCount() const {
    return static_cast<std::size_t>(std::count_if(pending_.begin(), pending_.end(), [&](const Byte& b) { return b.at <= now; }));
  }
  std::deque<Byte> pending_;
  std::uint64_t lastSendEnd_ = 0;
};

}  // namespace kpx::test
