// The receive buffer: up to 4096 received bytes from index 0, each stamped with its arrival time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kpx::serial {

inline constexpr std::size_t kReceiveBufferSize = 4096;

// Not guarded on its own: the serial channel holds it under its lock, so that an append with its
// count and a reader's reset never interleave.
class ReceiveBuffer {
 public:
  // Appends what fits behind the bytes held; the rest is counted as dropped, never written past
  // the end. Stamps along the buffer never go back in time, even from a clock that stepped back.
  // Returns how many bytes were taken.
  std::size_t append(std::span<const std::uint8_t> bytes, std::uint64_t arrivedMs);
  // Empties the buffer (the bytes themselves stay behind, meaning nothing).
  void reset() { length_ = 0; }
  // Copies the held bytes from index 0 into `out`; returns how many were copied.
  std::size_t copy(std::span<std::uint8_t> out) const;
  // How many of the held bytes had arrived at `timeMs` (inclusive).
  std::size_t receivedBy(std::uint64_t timeMs) const;
  // Drops the held bytes that arrived at or before `timeMs`; later ones move to index 0.
  void discardThrough(std::uint64_t timeMs);
  // Drops the first `count` held bytes (all when fewer are held); later ones move to index 0.
  void dropFirst(std::size_t count);
  // When held byte `index` arrived; nothing when there is no such byte.
  std::optional<std::uint64_t> arrivalTime(std::size_t index) const;
  std::size_t length() const { return length_; }
  // Bytes thrown away because they arrived while the buffer was full.
  std::uint64_t dropped() const { return dropped_; }

 private:
  std::array<std::uint8_t, kReceiveBufferSize> bytes_{};
  std::array<std::uint64_t, kReceiveBufferSize> arrived_{};
  std::size_t length_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace kpx::serial
