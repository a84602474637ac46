// A received block made the TX, RX1 or RX2 of an entry: the record bytes as a store leaves them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "document/key_table.h"

namespace kpx::editing {

// The byte string of an entry that a block becomes.
enum class BlockTarget { Tx, Rx1, Rx2 };

enum class BlockStoreOutcome { Stored, NotAnEntry, Empty, TooLong };

struct BlockStoreResult {
  BlockStoreOutcome outcome = BlockStoreOutcome::NotAnEntry;
  int room = 0;                                // the bytes the field takes, for the reason
  std::array<std::uint8_t, kRecordSize> record{};  // the new record bytes when stored
  bool stored() const { return outcome == BlockStoreOutcome::Stored; }
};

// The bytes `target` of an entry takes: TX 45, or with option 1 or 2 its first string 15 or 31;
// RX1 and RX2 15 each.
int blockRoom(ConstRecordSpan record, BlockTarget target);

// The record `index` (an entry, 0..62) with `block` stored as its TX (with option 1 or 2 as its first
// TX string), RX1 or RX2: the count cell set to the length, the bytes after it, the rest of the
// field's room FF. The record is made in use and named as a store names it (a name it has stays, an
// entry without one is named "OK"), its index byte set. An entry not yet in use is first prepared as
// selecting it prepares one (`testBaudItem` its serial format) with no option. A block longer than
// the field's room, an empty block and a record that is no entry are refused and nothing is made.
BlockStoreResult storeBlock(ConstRecordSpan record, int index, BlockTarget target,
                            std::span<const std::uint8_t> block, int testBaudItem);

// The reason of a refusal in the chosen language ("區塊有 46 個位元組，TX 最多只能放 45 個"); empty when stored.
std::string blockStoreReason(const BlockStoreResult& result, std::size_t blockLength, BlockTarget target);

// "TX", "RX1", "RX2".
const char* blockTargetName(BlockTarget target);

}  // namespace kpx::editing
