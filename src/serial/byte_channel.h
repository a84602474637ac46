// The byte channel the device protocols talk to: send, flush, and a receive buffer read from index 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kpx::serial {

class ByteChannel {
 public:
  virtual ~ByteChannel() = default;
  // True when the write was accepted (also when it timed out part-way); false when it did not start.
  virtual bool send(std::span<const std::uint8_t> bytes) = 0;
  // Returns when everything queued for output has been sent.
  virtual void flush() = 0;
  // Number of bytes received since the last reset; never more than the buffer holds.
  virtual std::int32_t receivedLength() const = 0;
  virtual void resetReceived() = 0;
  // Copies the received bytes from index 0 into `out`; returns how many were copied.
  virtual std::size_t copyReceived(std::span<std::uint8_t> out) const = 0;
};

}  // namespace kpx::serial
