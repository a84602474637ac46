// Fuzz target: the simulator's frame parser fed any bytes in pieces of any size.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "frame_parser.h"
#include "fuzz_check.h"
#include "protocol/frames.h"

namespace sim = kpx::sim;
namespace proto = kpx::protocol;

namespace {

void checkFrame(const sim::Frame& frame) {
  const auto& b = frame.bytes;
  KPX_FUZZ_CHECK(!b.empty());
  switch (frame.kind) {
    case sim::FrameKind::IdentityRequest:
    case sim::FrameKind::RecordWrite:
    case sim::FrameKind::LoadOther:
      KPX_FUZZ_CHECK(b.size() == proto::kLoadFrameSize);
      KPX_FUZZ_CHECK(std::equal(proto::kFrameMark.begin(), proto::kFrameMark.end(), b.begin()));
      KPX_FUZZ_CHECK(b[3] == proto::kLoadByte3 && b[4] == proto::kLoadByte4);
      if (frame.kind == sim::FrameKind::IdentityRequest) KPX_FUZZ_CHECK(b[proto::kFrameCommand] == proto::kIdentityCommand);
      if (frame.kind == sim::FrameKind::RecordWrite) KPX_FUZZ_CHECK(b[proto::kFrameCommand] == proto::kWriteRecordCommand);
      break;
    case sim::FrameKind::KeyPress:
    case sim::FrameKind::KeyRelease:
      KPX_FUZZ_CHECK(b.size() == sim::kKeyFrameSize);
      KPX_FUZZ_CHECK(std::equal(proto::kFrameMark.begin(), proto::kFrameMark.end(), b.begin()));
      KPX_FUZZ_CHECK(b[8] == 0xFF);
      KPX_FUZZ_CHECK(b[6] == (frame.kind == sim::FrameKind::KeyPress ? 0xFE : 0xFC));
      break;
    case sim::FrameKind::Other:
      break;
  }
}

}  // namespace

// Input: pieces, each a length byte and that many bytes; a length byte of 0 lets a frame expire.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sim::FrameParser parser;
  std::vector<std::uint8_t> fed;
  std::vector<std::uint8_t> out;
  const auto collect = [&](const std::vector<sim::Frame>& frames) {
    for (const sim::Frame& frame : frames) {
      checkFrame(frame);
      out.insert(out.end(), frame.bytes.begin(), frame.bytes.end());
    }
  };
  std::size_t at = 0;
  while (at < size) {
    const std::size_t length = data[at++];
    if (length == 0) {
      collect(parser.expire());
      KPX_FUZZ_CHECK(parser.pending() == 0);
      continue;
    }
    const std::size_t n = std::min(length, size - at);
    const std::span<const std::uint8_t> piece(data + at, n);
    at += n;
    fed.insert(fed.end(), piece.begin(), piece.end());
    collect(parser.feed(piece));
    // Only the beginning of one frame can be waiting for more bytes.
    KPX_FUZZ_CHECK(parser.pending() < proto::kLoadFrameSize);
  }
  collect(parser.expire());
  // Nothing lost, nothing made up, nothing out of order.
  KPX_FUZZ_CHECK(out == fed);
  return 0;
}
