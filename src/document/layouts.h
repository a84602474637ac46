// The five keypad layouts: key areas of their record-63 templates, marker offsets and sizes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "document/key_table.h"

namespace kpx::layouts {

inline constexpr std::array<int, 5> kKeyCounts{3, 6, 8, 9, 12};
inline constexpr int kPictureLeft = 460;  // the keypad pictures lie at (460, 0) in the window
inline constexpr int kPictureTop = 0;
inline constexpr int kMarkerLeft = 503;  // marker position = offset + (503, 78) in the window
inline constexpr int kMarkerTop = 78;
inline constexpr int kPictureKeyLeft = 42;  // key area on the picture = offset + (42, 77)
inline constexpr int kPictureKeyTop = 77;
inline constexpr int kHiddenMarkerLeft = 1503;
inline constexpr int kHiddenMarkerTop = 1078;

struct Layout {
  int keys;
  std::array<std::int32_t, 12> x;
  std::array<std::int32_t, 12> y;
  int markerWidth;
  int markerHeight;
};

// The layout with n keys (3, 6, 8, 9, 12); nullopt for any other n.
std::optional<Layout> layoutFor(int keys);
// The 214-byte record-63 template of the layout with n keys.
std::array<std::uint8_t, kRecordSize> templateFor(int keys);
// The key (0..keys-1) whose area on the layout's picture holds the point, bounds included;
// at most the 12 keys the offsets describe are looked at.
std::optional<int> keyAt(const Layout& layout, int x, int y);

}  // namespace kpx::layouts
