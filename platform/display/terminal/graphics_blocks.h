// The graphics page as colour block characters, for terminals that show no
// images. No I/O: a picture of cells is made from the page's colour numbers,
// and the bytes that bring the terminal from one picture to the next.
//
// Each cell stands for the pixels under it (8 x 14 of the 640 x 350 page on
// 80 x 25 cells), split into parts: quadrants (2 x 2) or, for terminals whose
// fonts lack quadrant characters (the Linux console), halves (top and
// bottom). A cell has two colours, so each part shows one of them. Which one
// is meant to keep the look of the page at a quarter of a cell:
// - A part shows the colour most of its pixels have (of two as many, the one
//   the cell has less of: it gathers in this part). So a fill pattern whose
//   dots are spread evenly (one pixel in 16, one in 4) keeps the colour under
//   the dots everywhere: a mostly black dotted band stays black, a mostly
//   blue one blue, and a band covering half a cell shows as that half.
// - An even mix, as in a fill of alternating pixels, shows as a checker:
//   the lower colour number on the top left and bottom right quadrants, the
//   other on the rest; halves alternate top and bottom from cell to cell. A
//   mix is even when the part's two most frequent colours are within an
//   eighth of the part of each other and spread over it: the first covers a
//   quarter to three quarters of each quarter of the part (so the two sides
//   of an edge, or a line through the part, are no mix).
// - A detail shows against the majority. A colour covering at most a quarter
//   of the cell takes each part in which some of its pixels touch another
//   pixel of that colour (of their 8 neighbours, across cell borders): thin
//   lines, strokes of text, the outline of a small shape. A pixel with no
//   such neighbour is a dot of a pattern and does not count, unless its
//   colour has at most 2 pixels in the cell and at most 4 in the cell and its
//   8 neighbours together: a lone star, or two, of the idle effect's field.
//   Of two such colours a part takes the one with more of those pixels.
// - When the parts want more than two colours, the first kept is the one
//   wanted by the most parts (then of the most pixels), the second of the
//   rest the one wanted by the most parts (a detail before others, then of
//   more pixels, then the one farther from the first). A part wanting a
//   third colour shows the nearer of the two if it wanted a detail (a star
//   stays lit), else the one it has more pixels of.
// The background is the colour of more parts (of two as many, of more
// pixels), so that a star is ink on the dark sky.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/terminal/text_colours.h"
#include "platform/pixels.h"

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

// The same picture for page after page of an animation, at the cost of
// what changed: it keeps the last picture and the colour counts of its
// cells, and makes again only the cells whose pixels differ from `drawn`
// and the cells of more than one colour around them (a cell looks at the
// pixels beside it and at the counts of its neighbours). `drawn` is the page
// given to the last Make, or nullptr, which makes every cell; other cells,
// sizes or shapes than last time do too.
class BlockPictureMaker {
 public:
  const BlockPicture& Make(const PageImage& page, const PageImage* drawn, int columns, int rows,
                           BlockShapes shapes);

 private:
  BlockPicture picture_;
  bool made_ = false;  // picture_ shows a page of width_ x height_ in shapes_
  BlockShapes shapes_ = BlockShapes::kQuadrants;
  int width_ = 0, height_ = 0;
  std::vector<std::array<int, 16>> totals_;   // pixels of each colour, by cell
  std::vector<std::uint8_t> only_;            // a cell's only colour, or 0xFF
  std::vector<int> xs_, ys_;                  // where the cells begin, and the last ends
  std::vector<std::uint8_t> diff_;            // by pixel column, for one Make
  std::vector<std::uint8_t> changed_, near_;  // by cell, for one Make
};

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
// depth (the PC's RGB, the fixed 256-colour indices, or the ANSI colours,
// bright papers as SGR 100-107: AppendColourParameters). On 8 colours
// they show as the text screens show them (MapAttribute): a bright ink in
// bold, a bright paper as its dark colour. So there the bright one of a
// cell's two colours goes in front (the mask inverted: a block and its
// complement look alike with ink and paper swapped; a cell of one bright
// colour is a full block), and of two bright ones the one covering more
// parts (of two as many, the background: it has more pixels).
std::string BlockBytes(const BlockPicture& next, const BlockPicture* shown,
                       const std::array<std::uint8_t, 16>& standard, ColourDepth depth);

}  // namespace pc::term
