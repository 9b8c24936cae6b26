// The built-in 8 x 8 bitmap font: all 256 CP866 glyphs, top row first, the
// leftmost pixel in the most significant bit. The table is generated at build
// time from the console-cyrillic package's 866_8x8.psf (tools/psf_to_table).
#pragma once

#include <array>
#include <cstdint>

namespace pc {

using BitmapGlyph = std::array<std::uint8_t, 8>;
extern const std::array<BitmapGlyph, 256> kBitmapFont8x8;

}  // namespace pc
