// The window front-end's text-mode font: all 256 CP866 glyphs of 8 x 16
// pixels, top row first, the leftmost pixel in the most significant bit. The
// table is generated at build time from the console-cyrillic package's
// 866_8x16.psf (tools/psf16_to_table).
#pragma once

#include <array>
#include <cstdint>

namespace pc::win {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
using Glyph8x16 = std::array<std::uint8_t, kGlyphHeight>;
extern const std::array<Glyph8x16, 256> kFont8x16;

}  // namespace pc::win
