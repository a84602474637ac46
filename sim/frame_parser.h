// Splits the bytes the editor sends into the frames the keypad understands, and everything else.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kpx::sim {

enum class FrameKind { IdentityRequest, RecordWrite, KeyPress, KeyRelease, LoadOther, Other };

struct Frame {
  FrameKind kind;
  std::vector<std::uint8_t> bytes;
};

inline constexpr std::size_t kKeyFrameSize = 9;

class FrameParser {
 public:
  // Adds received bytes and returns the frames (and runs of other bytes) now complete.
  std::vector<Frame> feed(std::span<const std::uint8_t> bytes);
  // Gives up on a frame that stopped arriving: its bytes come back as other bytes.
  std::vector<Frame> expire();
  std::size_t pending() const { return buffer_.size(); }

 private:
  std::vector<std::uint8_t> buffer_;
};

}  // namespace kpx::sim
