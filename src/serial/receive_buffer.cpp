// The receive buffer's bounded append, reset, copy and the rules that go by arrival time.
#include "serial/receive_buffer.h"

#include <algorithm>
#include <cstring>

namespace kpx::serial {

std::size_t ReceiveBuffer::append(std::span<const std::uint8_t> bytes, std::uint64_t arrivedMs) {
  const std::size_t room = kReceiveBufferSize - length_;
  const std::size_t take = std::min(room, bytes.size());
  if (length_ > 0) arrivedMs = std::max(arrivedMs, arrived_[length_ - 1]);
  if (take > 0) {
    std::memcpy(bytes_.data() + length_, bytes.data(), take);
    std::fill_n(arrived_.begin() + static_cast<std::ptrdiff_t>(length_), take, arrivedMs);
  }
  dropped_ += bytes.size() - take;
  length_ += take;
  return take;
}

std::size_t ReceiveBuffer::copy(std::span<std::uint8_t> out) const {
  const std::size_t count = std::min(out.size(), length_);
  if (count > 0) std::memcpy(out.data(), bytes_.data(), count);  // an empty span may have no storage
  return count;
}

std::size_t ReceiveBuffer::receivedBy(std::uint64_t timeMs) const {
  // Stamps never decrease along the buffer: count the leading ones not after `timeMs`.
  const auto end = std::upper_bound(arrived_.begin(), arrived_.begin() + static_cast<std::ptrdiff_t>(length_), timeMs);
  return static_cast<std::size_t>(end - arrived_.begin());
}

void ReceiveBuffer::discardThrough(std::uint64_t timeMs) { dropFirst(receivedBy(timeMs)); }

void ReceiveBuffer::dropFirst(std::size_t count) {
  const std::size_t drop = std::min(count, length_);
  const std::size_t keep = length_ - drop;
  if (keep > 0 && drop > 0) {
    std::memmove(bytes_.data(), bytes_.data() + drop, keep);
    std::copy(arrived_.begin() + static_cast<std::ptrdiff_t>(drop),
              arrived_.begin() + static_cast<std::ptrdiff_t>(length_), arrived_.begin());
  }
  length_ = keep;
}

std::optional<std::uint64_t> ReceiveBuffer::arrivalTime(std::size_t index) const {
  if (index >= length_) return std::nullopt;
  return arrived_[index];
}

}  // namespace kpx::serial
