// How long bytes take on the line at given settings: the floor of every wait for a frame to leave.
#pragma once

#include <cstddef>
#include <cstdint>

#include "serial/posix_port.h"

namespace kpx::serial {

// Half bits per character: a start bit, the data bits, a parity bit when there is parity, and one,
// one and a half or two stop bits (counted in halves so that 1.5 stays exact).
constexpr std::uint64_t halfBitsPerCharacter(const LineSettings& s) {
  const std::uint64_t stopHalves = s.stopBits == kStopTwo ? 4 : s.stopBits == kStopOneAndHalf ? 3 : 2;
  return 2 * (1 + std::uint64_t{s.byteSize} + (s.parity != kParityNone ? 1 : 0)) + stopHalves;
}

// Milliseconds that `bytes` characters take on the line, rounded up; 0 without a rate.
constexpr std::uint64_t wireTimeMs(std::size_t bytes, const LineSettings& s) {
  if (s.baud == 0) return 0;
  const std::uint64_t halfBitMs = std::uint64_t{bytes} * halfBitsPerCharacter(s) * 1000;
  const std::uint64_t perMs = 2 * std::uint64_t{s.baud};
  return (halfBitMs + perMs - 1) / perMs;
}

// Microseconds that `bytes` characters take on the line, rounded up; 0 without a rate. For a
// program that plays the far end of the line and keeps its own time finer than the millisecond.
constexpr std::uint64_t wireTimeUs(std::size_t bytes, const LineSettings& s) {
  if (s.baud == 0) return 0;
  const std::uint64_t halfBitUs = std::uint64_t{bytes} * halfBitsPerCharacter(s) * 1000000;
  const std::uint64_t perUs = 2 * std::uint64_t{s.baud};
  return (halfBitUs + perUs - 1) / perUs;
}

// How long a send of `bytes` may wait for them to leave before it gives up: twice their time on
// the line and half a second more (a UART that is slow to start, a busy USB bus).
constexpr std::uint64_t sendDeadlineMs(std::size_t bytes, const LineSettings& s) {
  return 2 * wireTimeMs(bytes, s) + 500;
}

}  // namespace kpx::serial
