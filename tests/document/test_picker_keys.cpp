// The keyboard picker's key table: areas inside the picture, no two keys on one point, and what a
// key writes.
#include "document/picker_keys.h"

#include <gtest/gtest.h>

using namespace kpx::picker;

TEST(PickerKeys, AreasLieInTheirRowsInsideThePictureWithoutOverlap) {
  const auto all = keys();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const PickerKey& a = all[i];
    ASSERT_GE(a.row, 0);
    ASSERT_LT(a.row, kRowCount);
    EXPECT_LE(a.left, a.right);
    EXPECT_GE(a.left, 0);
    EXPECT_LT(a.right, kPictureWidth);
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      const PickerKey& b = all[j];
      if (a.row != b.row) continue;
      // Both edges belong to an area, so right 40 beside left 41 passes and 40 beside 40 fails.
      EXPECT_TRUE(a.right < b.left || b.right < a.left) << a.caption << a.upperText << " / " << b.upperText;
    }
  }
  // At least one pixel line stays free between rows: after bottom 10 the next top is 12 or more.
  for (std::size_t r = 0; r + 1 < kRows.size(); ++r) EXPECT_LT(kRows[r].bottom + 1, kRows[r + 1].top);
  EXPECT_EQ(kRows.back().bottom, kPictureHeight - 1);
}

TEST(PickerKeys, OutsideThePictureThereIsNoKey) {
  const struct {
    int x, y;
  } outside[] = {{-1, 0}, {0, -1}, {kPictureWidth, 100}, {100, kPictureHeight}, {-100000, -100000}, {1 << 30, 5}};
  for (const auto& p : outside) EXPECT_EQ(keyAt(p.x, p.y), nullptr) << p.x << "," << p.y;
  ASSERT_NE(keyAt(0, 0), nullptr);
  EXPECT_EQ(keyAt(kPictureWidth - 2, kPictureHeight - 1)->upperCode, 0x23);  // End
}

TEST(PickerKeys, TextsAndCodes) {
  // The second argument chooses the character instead of the hex code, the third the lower-case
  // form.
  const PickerKey* q = keyAt(56, 72);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(cellTextFor(*q, false, false), "51");
  EXPECT_EQ(cellTextFor(*q, false, true), "71");
  EXPECT_EQ(cellTextFor(*q, true, false), "Q");
  EXPECT_EQ(cellTextFor(*q, true, true), "q");
  const PickerKey* ctrl = keyAt(0, 150);
  ASSERT_NE(ctrl, nullptr);
  // The cell text is Crtl though the caption reads Ctrl. The ASCII-mode store turns Crtl into 17,
  // the 11 hex expected below, so changing the spelling here would break that match.
  EXPECT_EQ(cellTextFor(*ctrl, true, true), "Crtl");
  EXPECT_EQ(captionFor(*ctrl, false), "Ctrl");
  EXPECT_EQ(cellTextFor(*ctrl, false, true), "11");
}
