// Fuzz target: the test console's block matching with arbitrary tables and blocks of any length.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "document/key_table.h"
#include "fuzz_check.h"
#include "protocol/console_match.h"

namespace proto = kpx::protocol;

namespace {

bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Whether entry `i` matches, written out plainly from the rule: every byte of the block (at most
// the work area) equals the stored cell from the entry's start cell on, inside the record, and the
// entry is in use.
bool entryMatches(const kpx::KeyTable& table, std::size_t i, std::span<const std::uint8_t> block, bool pending) {
  const auto record = table.record(i);
  if (record[kpx::rec::kInUse] != 1) return false;
  std::size_t start = 0;
  if (pending && record[kpx::rec::kCheckOption] == 1) start = 16;
  if (pending && record[kpx::rec::kCheckOption] == 2) start = 32;
  const std::size_t n = std::min<std::size_t>(block.size(), 96);
  if (n == 0) return false;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t at = kpx::rec::kCellBytes + start + k;
    if (at >= kpx::kRecordSize || record[at] != block[k]) return false;
  }
  return true;
}

}  // namespace

// Input: a flags byte, the block length (two bytes), the block, then bytes for the table. The
// table is that rest repeated, so short inputs still fill all 64 records; a flag plants the block
// in one entry so that matches are common.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint8_t flags = data[0];
  const bool pending = flags & 1;
  const bool ascii = flags & 2;
  const std::size_t wanted = static_cast<std::size_t>(data[1]) | static_cast<std::size_t>(data[2]) << 8;
  const std::span<const std::uint8_t> rest(data + 3, size - 3);
  const std::span<const std::uint8_t> block = rest.first(std::min(wanted, rest.size()));
  const std::span<const std::uint8_t> fill = rest.subspan(block.size());

  kpx::KeyTable table;
  table.fill(kpx::kEmptyByte);
  if (!fill.empty())
    for (std::size_t b = 0; b < kpx::kTableSize; ++b) table.bytes()[b] = fill[b % fill.size()];
  if (flags & 4) {
    const std::size_t entry = (flags >> 3) % kpx::kRecordCount;
    auto record = table.record(entry);
    record[kpx::rec::kInUse] = 1;
    const std::size_t start = proto::compareStartCell(record, pending);
    const std::size_t room = kpx::kRecordSize - kpx::rec::kCellBytes - start;
    std::copy_n(block.begin(), std::min(block.size(), room), record.begin() + static_cast<std::ptrdiff_t>(kpx::rec::kCellBytes + start));
  }

  const proto::BlockMatch match = proto::matchBlock(table, block, pending);
  KPX_FUZZ_CHECK(match.entry >= -1 && match.entry < static_cast<int>(kpx::kRecordCount));
  // The lowest matching entry, or none.
  int expected = -1;
  for (std::size_t i = 0; i < kpx::kRecordCount && expected < 0; ++i)
    if (entryMatches(table, i, block, pending)) expected = static_cast<int>(i);
  KPX_FUZZ_CHECK(match.entry == expected);

  // The answer: the entry's RX cells up to the first empty one, at most 16, never while pending.
  KPX_FUZZ_CHECK(match.answer.size() <= proto::kMaxAnswer);
  if (pending || match.entry < 0) KPX_FUZZ_CHECK(match.answer.empty());
  if (!pending && match.entry >= 0) {
    const auto record = table.record(static_cast<std::size_t>(match.entry));
    std::size_t n = 0;
    while (n < proto::kMaxAnswer && record[proto::kAnswerFirstByte + n] != kpx::kEmptyByte) ++n;
    KPX_FUZZ_CHECK(match.answer.size() == n);
    KPX_FUZZ_CHECK(std::equal(match.answer.begin(), match.answer.end(), record.begin() + proto::kAnswerFirstByte));
  }

  // What the console shows of the block: three characters a byte in hex, valid text in ASCII mode.
  const std::string shown = proto::consoleBytesText(block, ascii);
  KPX_FUZZ_CHECK(validUtf8(shown));
  if (!ascii) KPX_FUZZ_CHECK(shown.size() == 3 * block.size());
  if (ascii) KPX_FUZZ_CHECK(static_cast<std::size_t>(std::count(shown.begin(), shown.end(), ' ')) >= block.size());
  return 0;
}
