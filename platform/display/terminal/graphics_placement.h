// Where the image forms that the terminal places at a cell (the kitty
// graphics protocol, inline images) put the graphics page. No I/O.
//
// Sharp and exact: the page scaled by us to FitPicture's size (sharply, or
// by its whole-number factors), shown at its own pixel size from the cell
// that holds FitPicture's top left, offset within that cell by the pixels
// left over: terminals stretch an image by the nearest pixel, so the image
// is sent at the size it is shown. Smooth: the page at its own size from
// the top left cell, for the terminal to scale over the whole area.
#pragma once

#include <utility>

#include "platform/display/terminal/graphics_geometry.h"

namespace pc::term {

struct ImagePlan {
  int width = 0, height = 0;       // the image we send, in pixels
  int column = 0, row = 0;         // its top left cell, 0-based
  int x_offset = 0, y_offset = 0;  // pixels from that cell's top left corner
  int columns = 0, rows = 0;       // cells the terminal scales it to; 0: its own size
  bool sharp = false;              // scaled by us sharply (graphics_sharp.h), else by
                                   // whole numbers or not at all
  constexpr bool operator==(const ImagePlan&) const = default;
};

// The plan for a page in an area of 80 columns and `area_rows` rows (1..25)
// of cells of cell_width x cell_height pixels (the page's own cells where
// unknown, 0: CellOrPagesOwn).
ImagePlan PlanImage(int page_width, int page_height, int cell_width, int cell_height,
                    GraphicsScale scale, int area_rows = kPictureRows);

// The page pixel shown under the middle of a 1-based cell by the plan's
// image (clamped to the page: cells beside the picture give its edge).
std::pair<int, int> PagePixelUnder(const ImagePlan& plan, int column, int row, int cell_width,
                                   int cell_height, int page_width, int page_height);

}  // namespace pc::term
