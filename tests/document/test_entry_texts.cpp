// How the link, schedule and delay cells name another entry.
#include <gtest/gtest.h>

#include "document/entry_texts.h"

namespace {

TEST(LinkTarget, ValueNNamesEntryNumberNAtIndexNMinusOne) {
  struct Case {
    std::uint8_t value;
    kpx::LinkKind kind;
    std::size_t index;
  };
  // Values 1 to 63 name an entry; 63 gives index 62, which stays below record 63 with its device
  // settings. 0 is out of range, not "none": only FF means that.
  const Case cases[] = {
      {0xFF, kpx::LinkKind::None, 0},       {0x00, kpx::LinkKind::OutOfRange, 0}, {1, kpx::LinkKind::Entry, 0},
      {5, kpx::LinkKind::Entry, 4},         {28, kpx::LinkKind::Entry, 27},       {63, kpx::LinkKind::Entry, 62},
      {64, kpx::LinkKind::OutOfRange, 0},   {0xFE, kpx::LinkKind::OutOfRange, 0},
  };
  for (const Case& c : cases) {
    const kpx::LinkTarget target = kpx::linkTarget(c.value);
    EXPECT_EQ(target.kind, c.kind) << int(c.value);
    // For the other kinds the index in the table is just a filler.
    if (c.kind == kpx::LinkKind::Entry) {
      EXPECT_EQ(target.index, c.index) << int(c.value);
    }
  }
}

}  // namespace
