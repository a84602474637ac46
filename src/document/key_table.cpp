// Start-up contents of the key table and the record-name accessors.
#include "document/key_table.h"

#include <algorithm>
#include <cstring>

namespace kpx {

// Sets start-up contents and reads or writes names inside fixed-size records. A range that is
// reversed or passes the record's end is ignored entirely, not clipped.
void fillRecord(RecordSpan record, std::size_t first, std::size_t last, std::uint8_t value) {
  if (first > last || last >= kRecordSize) return;
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(first),
            record.begin() + static_cast<std::ptrdiff_t>(last) + 1, value);
}

void resetToStartUp(KeyTable& table) {
  // Zeroing comes first, since it would erase the FF fill; byte 0 stays 0, so no record is in use.
  table.fill(0);
  for (std::size_t i = 0; i < kRecordCount; ++i)
    fillRecord(table.record(i), rec::kStartUpFillFirst, rec::kStartUpFillLast, kEmptyByte);
}

std::string_view recordName(ConstRecordSpan record) {
  const auto* start = reinterpret_cast<const char*>(record.data() + rec::kRecordName);
  const void* zero = std::memchr(start, 0, rec::kRecordNameMaxLength);
  const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - start)
                                  : rec::kRecordNameMaxLength;
  // The view points into the record, so later writes there change it.
  return {start, length};
}

void setRecordName(RecordSpan record, std::string_view text) {
  const std::size_t length = std::min(text.size(), rec::kRecordNameMaxLength);
  std::memcpy(record.data() + rec::kRecordName, text.data(), length);
  // At most 99 bytes precede the zero, which then lands on byte 213, the record's last.
  record[rec::kRecordName + length] = 0;
}

}  // namespace kpx
