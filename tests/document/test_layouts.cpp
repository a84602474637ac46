// Keypad layouts and the advanced settings mappings.
#include "document/layouts.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "document/advanced_settings.h"

using namespace kpx;

TEST(Layouts, TemplatesByteForByte) {
  // Bytes common to all five templates.
  const std::vector<std::uint8_t> common0to23{0x01, 0x00, 0x3F, 0x58, 0x00, 0x01, 0x00, 0xFF, 0x0A, 'K', 'S', 'V',
                                              ' ',  'T',  '-',  'M',  '6',  '4',  '0',  0xFF, 'K',  'S', 'V', '-'};
  const std::vector<std::uint8_t> common96to113{0x14, 0x0A, 0x04, 0x0A, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                                0x00, 0xFF, 0xFF, 0x00, 0x01, 0x01, 0xFF, 0x01, 0x01};
  // Each key takes four bytes from byte 24 on, so 3 keys use 12 bytes and 12 keys use 48, which
  // fills the area up to byte 71 exactly.
  const std::map<int, std::vector<std::uint8_t>> areas{
      {3, {0x4D, 0xBF, 0xBF, 0xEE, 0x4D, 0x76, 0xBF, 0x9F, 0x4D, 0x26, 0xBF, 0x5A}},
      {6, {0x28, 0xBF, 0x7F, 0xEE, 0x28, 0x76, 0x7F, 0x9F, 0x28, 0x26, 0x7F, 0x5A,
           0x93, 0xBF, 0xE9, 0xEE, 0x93, 0x76, 0xE9, 0x9A, 0x93, 0x26, 0xE9, 0x5A}},
      {8, {0x28, 0xCA, 0x79, 0xEA, 0x28, 0x94, 0x79, 0xB3, 0x28, 0x63, 0x79, 0x84, 0x28, 0x26, 0x79, 0x50,
           0x95, 0xCA, 0xE9, 0xEA, 0x95, 0x94, 0xE9, 0xB3, 0x95, 0x63, 0xE9, 0x84, 0x95, 0x26, 0xE9, 0x50}},
      {9, {0x28, 0xBF, 0x53, 0xEE, 0x28, 0x76, 0x53, 0x9F, 0x28, 0x26, 0x53, 0x5A, 0x72, 0xBF, 0x9F, 0xEE,
           0x72, 0x76, 0x9F, 0x9F, 0x72, 0x26, 0x9F, 0x5A, 0xB5, 0xBF, 0xE9, 0xEE, 0xB5, 0x76, 0xE9, 0x9F,
           0xB5, 0x26, 0xE9, 0x5A}},
      {12, {0x28, 0xCA, 0x53, 0xEA, 0x28, 0x94, 0x53, 0xB3, 0x28, 0x63, 0x53, 0x84, 0x28, 0x26, 0x53, 0x50,
            0x72, 0xCA, 0x9F, 0xEA, 0x72, 0x94, 0x9F, 0xB3, 0x72, 0x63, 0x9F, 0x84, 0x72, 0x26, 0x9F, 0x50,
            0xB5, 0xCA, 0xE9, 0xEA, 0xB5, 0x94, 0xE9, 0xB3, 0xB5, 0x63, 0xE9, 0x84, 0xB5, 0x26, 0xE9, 0x50}},
  };
  for (const auto& [keys, groups] : areas) {
    // The expected record is built front to back, and each resize pads up to a fixed offset: FF to
    // byte 95, the common bytes from 96, the name from 114, then zeros to the end. Changing the
    // order would shift everything behind it.
    std::vector<std::uint8_t> expected = common0to23;
    expected.insert(expected.end(), groups.begin(), groups.end());
    expected.resize(72, 0xFF);
    expected.resize(96, 0xFF);
    expected.insert(expected.end(), common96to113.begin(), common96to113.end());
    for (char c : std::string("KSV640")) expected.push_back(static_cast<std::uint8_t>(c));
    expected.resize(214, 0x00);
    const auto t = layouts::templateFor(keys);
    EXPECT_EQ(std::vector<std::uint8_t>(t.begin(), t.end()), expected) << keys << " keys";
  }
}

TEST(Layouts, MarkerOffsetsAndPictureKeys) {
  const auto eight = layouts::layoutFor(8);
  ASSERT_TRUE(eight);
  // Index 4 is the fifth key, the top of the second column in a layout with four rows: x is 56 and
  // y is 41, so the marker origin is 503, 45.
  EXPECT_EQ(eight->x[4] + layouts::kMarkerLeft, 559);
  EXPECT_EQ(eight->y[4] + layouts::kMarkerTop, 86);
  EXPECT_EQ(eight->markerWidth, 42);
  EXPECT_EQ(eight->markerHeight, 28);
  // A key count without a layout gives an empty result, so callers must test it before use.
  EXPECT_FALSE(layouts::layoutFor(7));

  const auto three = layouts::layoutFor(3);
  // Key 2's area on the picture: (11 + 42, 43 + 11 + 77) to +82 x +32.
  EXPECT_EQ(layouts::keyAt(*three, 53, 131), 1);
  // The right and bottom edges still belong to the key: 53 + 82 and 131 + 32 are hits, while 52,
  // one step left of the area, is not.
  EXPECT_EQ(layouts::keyAt(*three, 53 + 82, 131 + 32), 1);
  EXPECT_EQ(layouts::keyAt(*three, 52, 131), std::nullopt);
  const auto twelve = layouts::layoutFor(12);
  // Key 12 (k = 11): X = 35 x 2, Y = 35 x 3.
  EXPECT_EQ(layouts::keyAt(*twelve, 70 + 42 + 10, 105 + 77 + 10), 11);
  EXPECT_EQ(layouts::keyAt(*twelve, 5, 5), std::nullopt);
}

// Every key's marker offset of every layout, written out: X[k] and Y[k] for k = 0..11 and the
// marker's size, as the layout table gives them.
struct LayoutPositions {
  int keys;
  // Both arrays have 12 values whatever the key count; a layout with fewer keys has positions for
  // the unused indexes too.
  std::array<std::int32_t, 12> x;
  std::array<std::int32_t, 12> y;
  int width;
  int height;
};

// Keys run down each column before moving right. With 8 keys there are four rows, so k = 5 is
// column 1, row 1: x = 56, y = 41.
const LayoutPositions kPositions[] = {
    {3, {11, 11, 11, 62, 62, 62, 113, 113, 113, 164, 164, 164}, {11, 54, 97, 11, 54, 97, 11, 54, 97, 11, 54, 97}, 82, 32},
    {6, {5, 5, 5, 56, 56, 56, 107, 107, 107, 158, 158, 158}, {11, 54, 97, 11, 54, 97, 11, 54, 97, 11, 54, 97}, 42, 32},
    {8, {5, 5, 5, 5, 56, 56, 56, 56, 107, 107, 107, 107}, {8, 41, 74, 107, 8, 41, 74, 107, 8, 41, 74, 107}, 42, 28},
    {9, {0, 0, 0, 34, 34, 34, 68, 68, 68, 102, 102, 102}, {11, 55, 99, 11, 55, 99, 11, 55, 99, 11, 55, 99}, 34, 32},
    {12, {0, 0, 0, 0, 35, 35, 35, 35, 70, 70, 70, 70}, {0, 35, 70, 105, 0, 35, 70, 105, 0, 35, 70, 105}, 35, 35},
};

TEST(Layouts, EveryKeyPositionOfEveryLayout) {
  for (const LayoutPositions& want : kPositions) {
    SCOPED_TRACE(std::to_string(want.keys) + " keys");
    const auto layout = layouts::layoutFor(want.keys);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->keys, want.keys);
    // The arrays are compared whole, so the positions past the last key are held fixed as well.
    EXPECT_EQ(layout->x, want.x);
    EXPECT_EQ(layout->y, want.y);
    EXPECT_EQ(layout->markerWidth, want.width);
    EXPECT_EQ(layout->markerHeight, want.height);
  }
}

// A click just inside each key's top-left corner on the picture, (X[k] + 43, Y[k] + 78), selects
// that key, and one just inside its bottom-right corner too, for every key the layout has.
TEST(Layouts, EveryKeyOfEveryLayoutIsFoundOnItsPicture) {
  for (const LayoutPositions& want : kPositions) {
    const auto layout = layouts::layoutFor(want.keys);
    ASSERT_TRUE(layout);
    // The loop stops at the key count, because the positions after it belong to no key that a
    // click could select.
    for (int k = 0; k < want.keys; ++k) {
      const int left = want.x[static_cast<std::size_t>(k)] + 42, top = want.y[static_cast<std::size_t>(k)] + 77;
      // One step inside the corner matters: in the 12-key layout the areas touch and their edges
      // count as inside, so x = 35 is both the right edge of column 0 and the left edge of column
      // 1.
      EXPECT_EQ(layouts::keyAt(*layout, left + 1, top + 1), k) << want.keys << " keys, key " << k;
      EXPECT_EQ(layouts::keyAt(*layout, left + want.width - 1, top + want.height - 1), k)
          << want.keys << " keys, key " << k;
    }
  }
}

TEST(AdvancedSettings, Mappings) {
  const std::pair<int, std::uint8_t> models[] = {{0, 0xFF}, {1, 0x60}, {4, 0x45}, {5, 0x4B}, {6, 0x2B}};
  // Each pair is checked both ways, so a code changed in only one of the two mappings fails.
  for (auto [item, code] : models) {
    EXPECT_EQ(advanced::modelCodeOfItem(item), code);
    EXPECT_EQ(advanced::modelItemOfCode(code), item);
  }
  EXPECT_EQ(advanced::modelCodeOfItem(-1), 0xFF);
  // An unknown code falls back to item 0. Writing that item back would store FF and lose the code,
  // so reading and writing undo each other only for codes in the list.
  EXPECT_EQ(advanced::modelItemOfCode(0x00), 0);
  EXPECT_EQ(advanced::idOfItem(0), 0xFF);
  EXPECT_EQ(advanced::idOfItem(32), 31);
  // -1 - 1 is -2, which is FE as a byte.
  EXPECT_EQ(advanced::idOfItem(-1), 0xFE);
  // The way back adds 1 within a byte: FF wraps to 0, and ID 0 becomes item 1.
  EXPECT_EQ(advanced::idItemOfByte(0xFF), 0);
  EXPECT_EQ(advanced::idItemOfByte(0), 1);
  // Loop 6 is bit 8 and loop 10 is bit 12, so the upper loops sit in the high byte; shifting 1 by
  // the loop number minus 1 would give wrong masks here.
  EXPECT_EQ(advanced::loopMaskOfItem(6), 0x0100);
  EXPECT_EQ(advanced::loopMaskOfItem(0), 0xFFFF);
  EXPECT_EQ(advanced::loopMaskOfItem(-1), 0xFFFF);
  EXPECT_EQ(advanced::loopItemOfMask(0x1000), 10);
  // Two bits set match no single loop, so the result is item 0.
  EXPECT_EQ(advanced::loopItemOfMask(0x0003), 0);
  EXPECT_EQ(advanced::loopsOfModel("NV-7142"), 10);
  EXPECT_EQ(advanced::loopsOfModel("QL-E840T"), 2);
  // The list's heading is not a model, yet it gives 1 and not 0.
  EXPECT_EQ(advanced::loopsOfModel("型號"), 1);
}
