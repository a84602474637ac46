// Building the load frames from the key table.
#include "protocol/frames.h"

#include <algorithm>

namespace kpx::protocol {
namespace {

LoadFrame frameWithHeader(std::uint8_t command, std::uint8_t index) {
  LoadFrame frame;
  // Bytes not set later go out as FF; in the identity request, whose text fills bytes 7..13, these
  // are 14..115.
  frame.fill(0xFF);
  std::copy(kFrameMark.begin(), kFrameMark.end(), frame.begin());
  frame[3] = kLoadByte3;
  frame[4] = kLoadByte4;
  frame[kFrameCommand] = command;
  frame[kFrameIndex] = index;
  return frame;
}

}  // namespace

LoadFrame identityRequest() {
  LoadFrame frame = frameWithHeader(kIdentityCommand, 0x00);
  std::copy(kIdentityRequestText.begin(), kIdentityRequestText.end(), frame.begin() + kFrameData);
  return frame;
}

LoadFrame recordWrite(const KeyTable& table, std::size_t index, const WriteValues& values) {
  LoadFrame frame = frameWithHeader(kWriteRecordCommand, static_cast<std::uint8_t>(index));
  const auto record = table.record(index);
  const bool inUse = record[rec::kInUse] == kInUseMark;
  if (inUse) {
    // The end is exclusive, so record bytes 3..107 fill frame bytes 7..111 and stop just short of
    // byte 112, set next.
    std::copy(record.begin() + rec::kSerialFormat, record.begin() + rec::kOnValue1Copy, frame.begin() + kFrameData);
    frame[kFrameOnValue1] = record[rec::kOnValue1Copy];
    frame[kFrameReserved] = record[rec::kReserved111];
  } else {
    // A record not in use still gets a full frame, its data and reserved byte left at FF.
    frame[kFrameOnValue1] = values.onValue1;
  }
  // With no advanced file open both bytes are 01, whatever the values hold.
  frame[kFrameOffValue] = values.advancedFileOpen ? values.offValue : 0x01;
  frame[kFrameOnValue2] = values.advancedFileOpen ? values.onValue2 : 0x01;
  return frame;
}

}  // namespace kpx::protocol
