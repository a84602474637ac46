// The byte channel the device protocols talk to: send, flush, and a receive buffer read from index 0,
// each received byte stamped with its arrival time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kpx::serial {

// Milliseconds on the steady clock: the time base of arrival stamps and of the protocols' waits.
std::uint64_t monotonicMs();

// Whether the bytes of the last queued send have left the line. Once `left`, `atMs` is the moment
// they had left; before that it is when to look again.
struct SendProgress {
  bool left = true;
  std::uint64_t atMs = 0;
};

class ByteChannel {
 public:
  virtual ~ByteChannel() = default;
  // True when the write was accepted (also when it timed out part-way); false when it did not start.
  // Returns once the bytes have left the line.
  virtual bool send(std::span<const std::uint8_t> bytes) = 0;
  // Queues the bytes and returns at once with the moment they will have left the line; nothing when
  // the write did not start. Whether they really left then is for sendProgress() to say. A channel
  // whose sends take no time of the caller's needs nothing more than send().
  virtual std::optional<std::uint64_t> queueSend(std::span<const std::uint8_t> bytes) {
    if (!send(bytes)) return std::nullopt;
    return lastSendEndMs();
  }
  // Goes on with the last queued send (the rest of a write the driver took only in part) and says
  // whether its bytes have left. Never waits.
  virtual SendProgress sendProgress() { return {true, lastSendEndMs()}; }
  // Returns when everything queued for output has been sent.
  virtual void flush() = 0;
  // When the last accepted send had left the line, on the monotonicMs() clock; 0 before any send.
  // While a queued send is still under way, the moment it will have left. Every pause that follows
  // a frame starts from here, not from when the caller last looked.
  virtual std::uint64_t lastSendEndMs() const { return 0; }
  // Number of bytes received since the last reset; never more than the buffer holds.
  virtual std::int32_t receivedLength() const = 0;
  virtual void resetReceived() = 0;
  // Copies the received bytes from index 0 into `out`; returns how many were copied.
  virtual std::size_t copyReceived(std::span<std::uint8_t> out) const = 0;

  // Arrival times, stamped where the bytes are received, so that a rule about when a reply came
  // holds however late a reader looks. A channel without stamps takes every byte as arrived now.
  // How many of the received bytes had arrived at `timeMs` (inclusive).
  virtual std::int32_t receivedBy(std::uint64_t /*timeMs*/) const { return receivedLength(); }
  // Drops the received bytes that arrived at or before `timeMs`; later ones move to index 0.
  virtual void discardReceivedThrough(std::uint64_t /*timeMs*/) { resetReceived(); }
  // When received byte `index` arrived; nothing when there is no such byte.
  virtual std::optional<std::uint64_t> arrivalTime(std::size_t /*index*/) const { return std::nullopt; }
  // Drops the first `count` received bytes (all of them when fewer are there) in one step with
  // respect to the receiver, so bytes that arrive meanwhile stay; later ones move to index 0.
  // This fallback is only as exact as the arrival stamps allow; a channel that can should do better.
  virtual void dropReceived(std::size_t count) {
    const auto length = static_cast<std::size_t>(std::max<std::int32_t>(receivedLength(), 0));
    if (count == 0) return;
    const auto last = count < length ? arrivalTime(count - 1) : std::nullopt;
    if (last) discardReceivedThrough(*last);
    else resetReceived();
  }
};

}  // namespace kpx::serial
