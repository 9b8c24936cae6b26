// The graphics page as colour block characters, for terminals that show no
// images. No I/O: a picture of cells is made from the page's colour numbers,
// and the bytes that bring the terminal from one picture to the next.
//
// Each cell stands for the pixels under it (8 x 14 of the 640 x 350 page on
// 80 x 25 cells), split into quadrants (2 x 2) or, for terminals whose fonts
// lack quadrant characters (the Linux console), halves (top and bottom). Its
// background is the colour most of its pixels have, its foreground the most
// frequent other colour. A part shows the foreground when at least as many
// of its pixels have the foreground as the background; and, so that fine
// detail (the idle effect's one-pixel stars, thin lines) does not vanish,
// also when it holds any foreground pixel while the foreground covers less
// than a quarter of the cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/terminal/terminal_colours.h"
#include "platform/graph/graph.h"

namespace pc::term {

enum class BlockShapes { kQuadrants, kHalves };

// One cell: the parts in the foreground (bit 0 top left, 1 top right, 2
// bottom left, 3 bottom right; halves use 0 | 1 and 2 | 3) and the colours.
// Kept in one form for one look: an empty mask has fg == bg, a full mask is
// turned into an empty one in the foreground colour.
struct BlockCell {
  std::uint8_t mask = 0;
  std::uint8_t fg = 0;
  std::uint8_t bg = 0;
  constexpr bool operator==(const BlockCell&) const = default;
};

struct BlockPicture {
  int columns = 0;
  int rows = 0;
  std::vector<BlockCell> cells;  // row by row
  const BlockCell& At(int column, int row) const {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
  bool operator==(const BlockPicture&) const = default;
};

// The page (colour numbers 0..15) on columns x rows cells.
BlockPicture MakeBlockPicture(const PageImage& page, int columns, int rows, BlockShapes shapes);

// The character of a mask (U+2580.. block elements; a blank for 0).
char32_t BlockGlyph(std::uint8_t mask);

// The nearest of the PC's 16 standard colours to each colour number's RGB,
// so that a changed palette register still shows in the terminal's colours.
std::array<std::uint8_t, 16> StandardColours(const std::array<Rgb, 16>& palette);

// Bytes that draw `next` with its top left at the terminal's top left: only
// the cells that differ from `shown` (all of them when shown is nullptr or
// of another size), each run of changed cells after one cursor move, colours
// only when they change, and the attributes reset at the end. Colour numbers
// go through `standard` (StandardColours) to the terminal's colours of that
// depth (the fixed 256-colour indices, or the ANSI colours).
std::string BlockBytes(const BlockPicture& next, const BlockPicture* shown,
                       const std::array<std::uint8_t, 16>& standard, ColourDepth depth);

}  // namespace pc::term
