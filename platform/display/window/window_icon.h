// The window's own icon: the package's icon "kvaliks" as 64 x 64 pixels of
// 0xAARRGGBB, rows top to bottom. The table is generated at build time by
// our icon tool (tools/icons/make_icons) from the same shapes as the icon
// theme's icons.
#pragma once

#include <array>
#include <cstdint>

namespace pc::win {

inline constexpr int kWindowIconSize = 64;
extern const std::array<std::uint32_t, kWindowIconSize * kWindowIconSize> kWindowIcon;

}  // namespace pc::win
