// Layout tables: marker offsets by key, and the byte-exact record-63 templates.
#include "document/layouts.h"

#include <algorithm>
#include <string_view>

namespace kpx::layouts {
namespace {

// Turns a key count into picture geometry and record bytes, and a point on the picture back into a
// key. layoutFor expands one formula row into marker offsets, and keyAt tests a point against
// those offsets. templateFor builds its record separately, from fixed bytes and the area table
// that areasFor picks. All of it works from constants, with no state kept between calls. kFormulas
// and the switch in areasFor must list the same key counts, or a layout would exist whose template
// is all zeros.
struct Formula {
  int keys, dx, x0, perColumn, dy, y0, width, height;
};
// X[k] = dx * (k div perColumn) + x0, Y[k] = dy * (k mod perColumn) + y0.
constexpr Formula kFormulas[] = {
    {3, 51, 11, 3, 43, 11, 82, 32}, {6, 51, 5, 3, 43, 11, 42, 32}, {8, 51, 5, 4, 33, 8, 42, 28},
    {9, 34, 0, 3, 44, 11, 34, 32},  {12, 35, 0, 4, 35, 0, 35, 35},
};

using Areas = std::array<std::uint8_t, 48>;
constexpr std::uint8_t F = 0xFF;
// Each key takes four bytes, so three keys fill 12 and FF pads the rest to 48. The padding
// matters: directlyReachable in the project check takes a group with any byte other than FF as an
// existing key.
constexpr Areas kAreas3{0x4D, 0xBF, 0xBF, 0xEE, 0x4D, 0x76, 0xBF, 0x9F, 0x4D, 0x26, 0xBF, 0x5A, F, F, F, F, F, F, F, F,
                        F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F, F, F, F, F, F, F, F,
                        F,    F,    F,    F,    F,    F,    F,    F};
constexpr Areas kAreas6{0x28, 0xBF, 0x7F, 0xEE, 0x28, 0x76, 0x7F, 0x9F, 0x28, 0x26, 0x7F, 0x5A, 0x93, 0xBF, 0xE9, 0xEE,
                        0x93, 0x76, 0xE9, 0x9A, 0x93, 0x26, 0xE9, 0x5A, F,    F,    F,    F,    F,    F,    F,    F,
                        F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F};
constexpr Areas kAreas8{0x28, 0xCA, 0x79, 0xEA, 0x28, 0x94, 0x79, 0xB3, 0x28, 0x63, 0x79, 0x84, 0x28, 0x26, 0x79, 0x50,
                        0x95, 0xCA, 0xE9, 0xEA, 0x95, 0x94, 0xE9, 0xB3, 0x95, 0x63, 0xE9, 0x84, 0x95, 0x26, 0xE9, 0x50,
                        F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F};
constexpr Areas kAreas9{0x28, 0xBF, 0x53, 0xEE, 0x28, 0x76, 0x53, 0x9F, 0x28, 0x26, 0x53, 0x5A, 0x72, 0xBF, 0x9F, 0xEE,
                        0x72, 0x76, 0x9F, 0x9F, 0x72, 0x26, 0x9F, 0x5A, 0xB5, 0xBF, 0xE9, 0xEE, 0xB5, 0x76, 0xE9, 0x9F,
                        0xB5, 0x26, 0xE9, 0x5A, F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F,    F};
constexpr Areas kAreas12{0x28, 0xCA, 0x53, 0xEA, 0x28, 0x94, 0x53, 0xB3, 0x28, 0x63, 0x53, 0x84, 0x28, 0x26, 0x53, 0x50,
                         0x72, 0xCA, 0x9F, 0xEA, 0x72, 0x94, 0x9F, 0xB3, 0x72, 0x63, 0x9F, 0x84, 0x72, 0x26, 0x9F, 0x50,
                         0xB5, 0xCA, 0xE9, 0xEA, 0xB5, 0x94, 0xE9, 0xB3, 0xB5, 0x63, 0xE9, 0x84, 0xB5, 0x26, 0xE9, 0x50};

constexpr std::array<std::uint8_t, 16> kSettingsTail{0x14, 0x0A, 0x04, 0x0A, 0x2C, 0x00, 0x00, 0x00,
                                                     0x00, 0x00, 0xFF, 0xFF, 0x00, 0x01, 0x01, 0xFF};

const Areas* areasFor(int keys) {
  switch (keys) {
    case 3: return &kAreas3;
    case 6: return &kAreas6;
    case 8: return &kAreas8;
    case 9: return &kAreas9;
    case 12: return &kAreas12;
    default: return nullptr;
  }
}

}  // namespace

std::optional<Layout> layoutFor(int keys) {
  for (const Formula& f : kFormulas) {
    if (f.keys != keys) continue;
    Layout layout{keys, {}, {}, f.width, f.height};
    // All 12 slots are filled whatever the key count, so users must stop at layout.keys. With 8
    // keys, k = 5 gives x = 51 * 1 + 5 = 56 and y = 33 * 1 + 8 = 41.
    for (int k = 0; k < 12; ++k) {
      layout.x[k] = f.dx * (k / f.perColumn) + f.x0;
      layout.y[k] = f.dy * (k % f.perColumn) + f.y0;
    }
    return layout;
  }
  return std::nullopt;
}

std::array<std::uint8_t, kRecordSize> templateFor(int keys) {
  std::array<std::uint8_t, kRecordSize> t{};
  t.fill(0);
  const Areas* areas = areasFor(keys);
  // An unknown key count yields a record of zeros, not an error; layoutFor is the one that reports
  // it.
  if (!areas) return t;
  t[0] = 0x01;
  t[1] = 0x00;
  const std::uint8_t head[] = {0x3F, 0x58, 0x00, 0x01, 0x00, 0xFF, 0x0A};
  std::copy(std::begin(head), std::end(head), t.begin() + 2);
  constexpr std::string_view identity = "KSV T-M640";
  // Ten characters fill bytes 9 to 18, right up to the FF at 19. A string_view copies no
  // terminating zero, so a longer text would be overwritten there.
  std::copy(identity.begin(), identity.end(), t.begin() + 9);
  t[19] = 0xFF;
  constexpr std::string_view tail = "KSV-";
  std::copy(tail.begin(), tail.end(), t.begin() + 20);
  std::copy(areas->begin(), areas->end(), t.begin() + dev::kKeyAreas);
  std::fill(t.begin() + 72, t.begin() + 96, 0xFF);
  std::copy(kSettingsTail.begin(), kSettingsTail.end(), t.begin() + 96);
  t[112] = 0x01;
  t[113] = 0x01;
  constexpr std::string_view name = "KSV640";
  std::copy(name.begin(), name.end(), t.begin() + rec::kRecordName);
  return t;
}

std::optional<int> keyAt(const Layout& layout, int x, int y) {
  // Layout is a plain struct that anyone can fill, so the count is held to 0..12 before it indexes
  // the arrays.
  const int keys = std::clamp(layout.keys, 0, static_cast<int>(layout.x.size()));
  for (int k = 0; k < keys; ++k) {
    const int left = layout.x[k] + kPictureKeyLeft;
    const int top = layout.y[k] + kPictureKeyTop;
    // Inclusive bounds let neighbours share an edge, and the lower key wins. With 12 keys, key 0
    // spans x 42..77 and key 4 starts at 77, so x = 77 in the top row gives key 0.
    if (x >= left && x <= left + layout.markerWidth && y >= top && y <= top + layout.markerHeight) return k;
  }
  return std::nullopt;
}

}  // namespace kpx::layouts
