// Colours and pages of pixels: what the graphics adapter gives out and the
// front-ends show (platform/frame.h). Plain data, no state.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pc {

struct Rgb {
  std::uint8_t r, g, b;
};

// The PC's 16 standard colours: the text mode's, and the graphics palette's
// after a mode set.
inline constexpr std::array<Rgb, 16> kStandardColours = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The colour numbers of a page, one byte a pixel, rows top to bottom (640 x
// 350 in mode 1).
struct PageImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

}  // namespace pc
