// A received block stored into an entry's byte string, as the record editor's store would.
#include "document/block_store.h"

#include <algorithm>

#include "document/entry_fields.h"
#include "document/record_editing.h"
#include "text/ui_text.h"

namespace kpx::editing {
namespace {

// Works out the record that results from putting a block into an entry, on a copy, so the caller's
// bytes stay as they are. storeBlock fills the copy, gets the limit from blockRoom, and either
// writes the count cell and data or refuses. A refusal clears the copy again, so the record bytes
// mean something only when the outcome is Stored. blockStoreReason then words the outcome, using
// the room kept in the result.
constexpr const char* kContext = "BlockStore";

int countCellOf(BlockTarget target) {
  switch (target) {
    case BlockTarget::Rx1: return cell::kRx1Count;
    case BlockTarget::Rx2: return cell::kRx2Count;
    case BlockTarget::Tx: break;
  }
  return cell::kTxCount;
}

}  // namespace

const char* blockTargetName(BlockTarget target) {
  switch (target) {
    case BlockTarget::Rx1: return "RX1";
    case BlockTarget::Rx2: return "RX2";
    case BlockTarget::Tx: break;
  }
  return "TX";
}

int blockRoom(ConstRecordSpan record, BlockTarget target) {
  if (target != BlockTarget::Tx) return cell::kRxMaxBytes;
  // With a second TX string the first one ends before the second's count cell.
  if (record[rec::kInUse] == kInUseMark)
    if (const int second = fields::secondTxCell(record[rec::kCheckOption]); second > 0) return second - 1;
  return cell::kTxMaxBytes;
}

BlockStoreResult storeBlock(ConstRecordSpan source, int index, BlockTarget target, std::span<const std::uint8_t> block,
                            int testBaudItem) {
  BlockStoreResult result;
  // The default outcome is NotAnEntry, so a bad index needs no further setting.
  if (index < 0 || index >= static_cast<int>(kEntryCount)) return result;
  std::copy(source.begin(), source.end(), result.record.begin());
  const RecordSpan record(result.record);
  if (record[rec::kInUse] != kInUseMark) {
    // A record that is not in use holds no option that counts: it is prepared afresh.
    record[rec::kInUse] = 0;
    prepareRecord(record, testBaudItem);
    record[rec::kCheckOption] = 0;
  }
  // Measured before the refusals, since the TooLong text names it. A record not in use gets the
  // full TX room here because blockRoom ignores its option byte.
  result.room = blockRoom(record, target);
  if (block.empty()) {
    result.outcome = BlockStoreOutcome::Empty;
    result.record = {};
    return result;
  }
  if (block.size() > static_cast<std::size_t>(result.room)) {
    result.outcome = BlockStoreOutcome::TooLong;
    result.record = {};
    return result;
  }
  // Has to be read before the mark is set on the next line. Otherwise name bytes left in an unused
  // record would count as a name and "OK" would not be written.
  const bool named = record[rec::kInUse] == kInUseMark && !recordName(record).empty();
  record[rec::kInUse] = kInUseMark;
  if (!named) setRecordName(record, "OK");
  record[rec::kRecordIndex] = static_cast<std::uint8_t>(index);
  const int count = countCellOf(target);
  record[cell::byteOffset(count)] = static_cast<std::uint8_t>(block.size());
  // Runs to the room, not to the block's length, so a longer old string leaves nothing behind: 3
  // bytes in a room of 15 fill cells 1 to 3 and put FF in 4 to 15. Stopping at the room keeps a
  // second TX string intact.
  for (int k = 1; k <= result.room; ++k)
    record[cell::byteOffset(count + k)] = static_cast<std::size_t>(k) <= block.size() ? block[k - 1] : kEmptyByte;
  result.outcome = BlockStoreOutcome::Stored;
  return result;
}

std::string blockStoreReason(const BlockStoreResult& result, std::size_t blockLength, BlockTarget target) {
  switch (result.outcome) {
    case BlockStoreOutcome::Stored: return {};
    case BlockStoreOutcome::NotAnEntry: return text::translate(kContext, QT_TRANSLATE_NOOP("BlockStore", "沒有選取按鍵"));
    case BlockStoreOutcome::Empty: return text::translate(kContext, QT_TRANSLATE_NOOP("BlockStore", "區塊是空的"));
    case BlockStoreOutcome::TooLong: break;
  }
  return text::arg(text::translate(kContext, QT_TRANSLATE_NOOP("BlockStore", "區塊有 %1 個位元組，%2 最多只能放 %3 個")),
                   {std::to_string(blockLength), blockTargetName(target), std::to_string(result.room)});
}

}  // namespace kpx::editing
