// Frame recognition: 116-byte load frames and 9-byte key frames behind the frame mark.
#include "frame_parser.h"

#include <algorithm>

#include "protocol/frames.h"

namespace kpx::sim {
namespace {

using protocol::kFrameMark;

constexpr std::uint8_t kKeyByte3 = 0x05, kKeyByte4 = 0x0C, kKeyByte5 = 0x00;
constexpr std::uint8_t kKeyPressed = 0xFE, kKeyReleased = 0xFC, kKeyEnd = 0xFF;

// How many bytes a frame that starts at the front needs: 0 when the front starts no frame we know,
// SIZE_MAX when more bytes must arrive to tell.
std::size_t frameLength(std::span<const std::uint8_t> b) {
  const std::size_t n = b.size();
  for (std::size_t i = 0; i < kFrameMark.size(); ++i) {
    if (i >= n) return SIZE_MAX;
    if (b[i] != kFrameMark[i]) return 0;
  }
  if (n < 5) return SIZE_MAX;
  if (b[3] == protocol::kLoadByte3 && b[4] == protocol::kLoadByte4) return protocol::kLoadFrameSize;
  if (b[3] == kKeyByte3 && b[4] == kKeyByte4) {
    if (n < 7) return SIZE_MAX;
    if (b[5] == kKeyByte5 && (b[6] == kKeyPressed || b[6] == kKeyReleased)) return kKeyFrameSize;
  }
  return 0;
}

FrameKind kindOf(std::span<const std::uint8_t> f) {
  if (f.size() == protocol::kLoadFrameSize) {
    if (f[protocol::kFrameCommand] == protocol::kIdentityCommand) return FrameKind::IdentityRequest;
    if (f[protocol::kFrameCommand] == protocol::kWriteRecordCommand) return FrameKind::RecordWrite;
    return FrameKind::LoadOther;
  }
  if (f.size() == kKeyFrameSize && f[8] == kKeyEnd) return f[6] == kKeyPressed ? FrameKind::KeyPress : FrameKind::KeyRelease;
  return FrameKind::Other;
}

void appendOther(std::vector<Frame>& out, std::uint8_t byte) {
  if (out.empty() || out.back().kind != FrameKind::Other) out.push_back({FrameKind::Other, {}});
  out.back().bytes.push_back(byte);
}

}  // namespace

std::vector<Frame> FrameParser::feed(std::span<const std::uint8_t> bytes) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  std::vector<Frame> out;
  std::size_t start = 0;
  while (start < buffer_.size()) {
    const std::span<const std::uint8_t> rest = std::span<const std::uint8_t>(buffer_).subspan(start);
    const std::size_t length = frameLength(rest);
    if (length == SIZE_MAX || (length != 0 && rest.size() < length)) break;
    // A key frame must end in FF; anything else at the front is a plain byte.
    if (length == 0 || (length == kKeyFrameSize && rest[kKeyFrameSize - 1] != kKeyEnd)) {
      appendOther(out, rest.front());
      ++start;
      continue;
    }
    const auto frame = rest.first(length);
    out.push_back({kindOf(frame), std::vector<std::uint8_t>(frame.begin(), frame.end())});
    start += length;
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
  return out;
}

std::vector<Frame> FrameParser::expire() {
  std::vector<Frame> out;
  if (!buffer_.empty()) out.push_back({FrameKind::Other, std::move(buffer_)});
  buffer_.clear();
  return out;
}

}  // namespace kpx::sim
