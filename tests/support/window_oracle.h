// The window front-end's picture worked out another way, for its tests: each
// window pixel of the picture is the mean of the screen pixels under it, by
// the part of it each covers, in floating point (for text, within its cell:
// a cell's pixels over the cell's own window pixels); the rest of the window
// is black. The sharp scale gives exactly that wherever a window pixel is no
// larger than a screen pixel, but for its shares in 256ths.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace testsupport {

// Pixels as 0x??RRGGBB, rows top to bottom; the top byte does not count.
struct RgbView {
  int width = 0, height = 0;
  std::span<const std::uint32_t> pixels;
};

// Where the picture lies in the window; cells 0 for graphics.
struct PicturePlace {
  int left = 0, top = 0, width = 0, height = 0;
  int cell_width = 0, cell_height = 0;  // text: window pixels a cell, 80 x 25 of them
};

// How many window pixels stray from the oracle by more than `tolerance` in
// a channel; the first few are described in `report`.
int PixelsOffTheAreaAverage(RgbView screen, const PicturePlace& place, RgbView window,
                            std::string& report, int tolerance = 2);

}  // namespace testsupport
