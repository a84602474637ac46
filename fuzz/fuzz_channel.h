// A byte channel on a fake clock for the fuzz targets of the protocol engines, with the serial
// channel's receive rules: the channel's own 4096-byte receive buffer (what does not fit is
// dropped, arrival stamps never go back), read and dropped from index 0 as the serial channel does.
// A send takes a wire time given by the input; lastSendEndMs() says when it had left the line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "serial/byte_channel.h"
#include "serial/receive_buffer.h"

namespace kpx::fuzz {

class FuzzChannel final : public serial::ByteChannel {
 public:
  std::uint64_t now = 0;     // the fake clock: sends start and deliveries are stamped here
  std::uint64_t wireMs = 0;  // how long a send takes to leave the line
  bool open = true;          // a closed line takes no send
  struct Send {
    std::vector<std::uint8_t> bytes;
    std::uint64_t at = 0;
    bool accepted = false;
  };
  std::vector<Send> sent;  // every send asked for, taken or not
  std::function<void()> onSend;  // called after each send is logged

  bool send(std::span<const std::uint8_t> bytes) override {
    sent.push_back({std::vector<std::uint8_t>(bytes.begin(), bytes.end()), now, open});
    if (open) lastSendEnd_ = now + wireMs;
    if (onSend) onSend();
    return open;
  }
  void flush() override {}
  std::uint64_t lastSendEndMs() const override { return lastSendEnd_; }
  std::int32_t receivedLength() const override { return static_cast<std::int32_t>(buffer_.length()); }
  void resetReceived() override { buffer_.reset(); }
  std::size_t copyReceived(std::span<std::uint8_t> out) const override { return buffer_.copy(out); }
  std::int32_t receivedBy(std::uint64_t timeMs) const override {
    return static_cast<std::int32_t>(buffer_.receivedBy(timeMs));
  }
  void discardReceivedThrough(std::uint64_t timeMs) override { buffer_.discardThrough(timeMs); }
  std::optional<std::uint64_t> arrivalTime(std::size_t index) const override { return buffer_.arrivalTime(index); }
  void dropReceived(std::size_t count) override { buffer_.dropFirst(count); }

  // Bytes arriving now; returns how many fitted.
  std::size_t deliver(std::span<const std::uint8_t> bytes) { return buffer_.append(bytes, now); }

 private:
  serial::ReceiveBuffer buffer_;
  std::uint64_t lastSendEnd_ = 0;
};

// Reads the input one byte at a time; zeros once it is used up.
struct Script {
  std::span<const std::uint8_t> data;
  std::size_t at = 0;
  bool done() const { return at >= data.size(); }
  std::uint8_t next() { return at < data.size() ? data[at++] : 0; }
  std::span<const std::uint8_t> take(std::size_t n) {
    n = std::min(n, data.size() - std::min(at, data.size()));
    const auto part = data.subspan(at, n);
    at += n;
    return part;
  }
};

}  // namespace kpx::fuzz
