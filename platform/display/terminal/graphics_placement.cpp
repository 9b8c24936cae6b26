/*
 * Pure arithmetic: from a page size, a cell size and a scale it works out the cell and pixel
 * offset an image starts at, and goes back from a cell to the page pixel shown there. Both ways
 * take the cell size through CellOrPagesOwn, so a plan has to be read back with the cell and page
 * sizes it was made from.
 */
#include "platform/display/terminal/graphics_placement.h"

#include <algorithm>

namespace pc::term {

ImagePlan PlanImage(int page_width, int page_height, int cell_width, int cell_height,
                    GraphicsScale scale, int area_rows) {
  const auto [cw, ch] = CellOrPagesOwn(cell_width, cell_height, page_width, page_height);
  area_rows = std::clamp(area_rows, 1, kPictureRows);
  ImagePlan plan;
  if (scale == GraphicsScale::kSmooth) {
    plan.width = page_width;
    plan.height = page_height;
    plan.columns = kPictureColumns;
    plan.rows = area_rows;
    return plan;
  }
  // FitPicture works on 25 rows: a shorter area is given as shorter cells,
  // so that the picture fits into area_rows rows of real ones.
  const int fit_height =
      area_rows == kPictureRows ? ch : std::max(1, ch * area_rows / kPictureRows);
  // With 24 rows of 16-pixel cells fit_height is 16 * 24 / 25 = 15, so the fit is into 25 * 15 =
  // 375 pixels, inside the real 384.
  const PictureGeometry g = FitPicture(page_width, page_height, cw, fit_height, scale);
  plan.width = g.width;
  plan.height = g.height;
  plan.sharp = scale == GraphicsScale::kSharp;
  plan.column = g.left / cw;
  plan.x_offset = g.left % cw;
  // Centred in the real rows.
  const int top = std::max(0, (area_rows * ch - g.height) / 2);
  // 24 rows of 16 are 384 pixels; a picture 340 high has top = 22, which is row 1 and 6 pixels
  // down.
  plan.row = top / ch;
  plan.y_offset = top % ch;
  return plan;
}

std::pair<int, int> PagePixelUnder(const ImagePlan& plan, int column, int row, int cell_width,
                                   int cell_height, int page_width, int page_height) {
  if (page_width <= 0 || page_height <= 0) return {0, 0};
  const auto [cw, ch] = CellOrPagesOwn(cell_width, cell_height, page_width, page_height);
  // The image's place and size in screen pixels.
  const long long left = static_cast<long long>(plan.column) * cw + plan.x_offset;
  const long long top = static_cast<long long>(plan.row) * ch + plan.y_offset;
  // Non-zero columns mean the terminal stretches the image over cells, so its size on screen is
  // not plan.width.
  const long long width = plan.columns > 0 ? static_cast<long long>(plan.columns) * cw : plan.width;
  const long long height = plan.rows > 0 ? static_cast<long long>(plan.rows) * ch : plan.height;
  // Negative for a cell left of the picture; the clamp below turns that into the page's edge.
  const long long x = (column - 1LL) * cw + cw / 2 - left;
  const long long y = (row - 1LL) * ch + ch / 2 - top;
  const long long px = width > 0 ? x * page_width / width : 0;
  const long long py = height > 0 ? y * page_height / height : 0;
  return {static_cast<int>(std::clamp<long long>(px, 0, page_width - 1)),
          static_cast<int>(std::clamp<long long>(py, 0, page_height - 1))};
}

}  // namespace pc::term
