// Who this editor is: the window title, the default project name, the device identity and the
// model tag taken from it, and the size of the keypad.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kpx {

inline constexpr std::string_view kTitlePrefix = "KSV R-7B52K Editor V1.0 - ";
inline constexpr std::string_view kDefaultFileName = "NU.kpx";
inline constexpr std::string_view kApplicationTitle = "KSV R-7B52K";
// Identity the device returns in its handshake; characters 7..10 (1-based) are the model tag.
inline constexpr std::string_view kDeviceIdentity = "KSV R-7B52";
inline constexpr std::size_t kModelTagFirst = 6;  // 0-based start of the tag inside the identity
inline constexpr std::size_t kModelTagSize = 4;
inline constexpr std::size_t kKeypadKeyCount = 12;

using ModelTag = std::array<std::uint8_t, kModelTagSize>;

// The model tag of this build: characters 7..10 of the identity.
ModelTag buildModelTag(std::string_view identity = kDeviceIdentity);

}  // namespace kpx
