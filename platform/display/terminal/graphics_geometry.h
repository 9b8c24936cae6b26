// Where the graphics page goes on the terminal's screen, in screen pixels,
// for the image forms (sixel, kitty, inline images). No I/O.
//
// The picture area is the 80 x 25 cells at the window's top left, at the
// window's cell size; a cell size of 0 (unknown) is the page's own: 8 x 14
// for a page of 640 x 350.
// - Sharp (the default): the largest picture in the monitor's 4:3
//   proportions that the area holds (the shorter side rounded down to a
//   whole pixel), centred (left and top rounded down);
//   scale_x and scale_y are 0. graphics_sharp.h fills it.
// - Exact: each page pixel becomes a block of scale_x x
//   scale_y screen pixels, whole numbers chosen for each axis so that the
//   picture fills as much of the area as it can while keeping the PC
//   monitor's 4:3 proportions as closely as whole numbers allow (the area
//   covered in the right proportions is the largest; of equals, the smaller
//   factors), centred in the area (left and top rounded down).
//   An area smaller than the page takes the largest 4:3 picture that fits,
//   scaled down (scale 0): by the same measure, no shape covers more.
// - Smooth: the picture fills the whole area (scale 0).
// max_right and max_bottom (0: none) keep the picture's right and bottom
// edges within that many pixels of the area's top left, for terminals that
// show images up to a size and draw them from the screen's corner: the
// factors are chosen for the room left, and the picture moves up and left
// from the middle as far as it must.
#pragma once

#include <optional>
#include <utility>

namespace pc::term {

enum class GraphicsScale { kSharp, kExact, kSmooth };

struct PictureGeometry {
  int area_width = 0, area_height = 0;  // the 80 x 25 cells in screen pixels
  int width = 0, height = 0;            // the page as shown
  int left = 0, top = 0;                // its top left within the area
  int scale_x = 0, scale_y = 0;         // whole-number factors; 0 when not whole
  constexpr bool operator==(const PictureGeometry&) const = default;
};

inline constexpr int kPictureColumns = 80;
inline constexpr int kPictureRows = 25;

// The cell size a picture is placed by: the one given, or where unknown (0)
// the page's own cells (8 x 14 for a 640 x 350 page).
std::pair<int, int> CellOrPagesOwn(int cell_width, int cell_height, int page_width,
                                   int page_height);

PictureGeometry FitPicture(int page_width, int page_height, int cell_width, int cell_height,
                           GraphicsScale scale, int max_right = 0, int max_bottom = 0);

// A cell's size judged from the largest sixel image a terminal says it shows
// now (xterm: its window, width x height pixels) over its columns x rows,
// for terminals that tell no cell size; nullopt where that gives no
// plausible cell of a font (4..64 pixels across, 8..128 down, taller than
// wide).
std::optional<std::pair<int, int>> CellFromSixelArea(int width, int height, int columns, int rows);

// The page pixel shown at screen pixel (x, y) of the area, clamped to the page.
std::pair<int, int> PagePixelAt(const PictureGeometry& g, int x, int y, int page_width,
                                int page_height);

}  // namespace pc::term
