/*
 * Works out where the page lies within the 80 x 25 cells and how large it is shown, and maps a
 * screen pixel back to a page pixel. FitPicture settles the cell size through CellOrPagesOwn,
 * narrows the area to the room left by the limits, sizes the picture for the scale and then places
 * it; PagePixelAt inverts the resulting PictureGeometry. CellFromSixelArea stands apart and
 * supplies an estimated cell size. Nothing is kept between calls.
 */
#include "platform/display/terminal/graphics_geometry.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace pc::term {

namespace {

constexpr double kMonitorAspect = 4.0 / 3.0;

// The part of a w x h picture that is in the monitor's proportions.
double RightlyProportionedArea(double w, double h) {
  // This equals the area of the largest 4:3 rectangle inside w x h: for 640 x 700 it gives 448000
  // * 0.914 / 1.333, about 307200, which is 640 x 480.
  const double aspect = w / h;
  return w * h * std::min(aspect, kMonitorAspect) / std::max(aspect, kMonitorAspect);
}

}  // namespace

std::pair<int, int> CellOrPagesOwn(int cell_width, int cell_height, int page_width,
                                   int page_height) {
  if (cell_width > 0 && cell_height > 0) return {cell_width, cell_height};
  return {std::max(1, page_width / kPictureColumns), std::max(1, page_height / kPictureRows)};
}

PictureGeometry FitPicture(int page_width, int page_height, int cell_width, int cell_height,
                           GraphicsScale scale, int max_right, int max_bottom) {
  PictureGeometry g;
  page_width = std::max(1, page_width);
  page_height = std::max(1, page_height);
  std::tie(cell_width, cell_height) =
      CellOrPagesOwn(cell_width, cell_height, page_width, page_height);
  g.area_width = kPictureColumns * cell_width;
  g.area_height = kPictureRows * cell_height;
  // The room for the picture: the area, within the limits.
  const int room_w = max_right > 0 ? std::min(g.area_width, max_right) : g.area_width;
  const int room_h = max_bottom > 0 ? std::min(g.area_height, max_bottom) : g.area_height;
  const int max_x = room_w / page_width, max_y = room_h / page_height;
  if (scale == GraphicsScale::kSmooth) {
    g.width = room_w;
    g.height = room_h;
  } else if (scale == GraphicsScale::kExact && max_x >= 1 && max_y >= 1) {
    double best = -1;
    for (int sx = 1; sx <= max_x; ++sx) {
      for (int sy = 1; sy <= max_y; ++sy) {
        const double score =
            RightlyProportionedArea(double(sx) * page_width, double(sy) * page_height);
        // Strictly greater keeps the earlier, smaller factors on a tie. Starting from -1 means 1 x
        // 1 is always taken first, so neither factor stays 0 here.
        if (score > best) {
          best = score;
          g.scale_x = sx;
          g.scale_y = sy;
        }
      }
    }
    g.width = g.scale_x * page_width;
    g.height = g.scale_y * page_height;
  } else {
    // The largest 4:3 picture in the room (the shorter side rounded down).
    const bool wide = room_w * 3 >= room_h * 4;
    // A room of 1280 x 700 is wide (3840 >= 2800), so the picture becomes 933 x 700. The lower
    // bound of 1 keeps a side from rounding down to nothing.
    g.width = std::clamp(wide ? room_h * 4 / 3 : room_w, 1, room_w);
    g.height = std::clamp(wide ? room_h : room_w * 3 / 4, 1, room_h);
  }
  // Centring uses the whole area, and the limit then pulls the picture back: with an area of 640,
  // a room of 600 and a width of 580, the middle would be 30 but left becomes 20.
  g.left = std::min((g.area_width - g.width) / 2, room_w - g.width);
  g.top = std::min((g.area_height - g.height) / 2, room_h - g.height);
  return g;
}

std::optional<std::pair<int, int>> CellFromSixelArea(int width, int height, int columns, int rows) {
  if (width <= 0 || height <= 0 || columns <= 0 || rows <= 0) return std::nullopt;
  const int w = width / columns, h = height / rows;
  if (w < 4 || w > 64 || h < 8 || h > 128 || h <= w) return std::nullopt;
  return std::pair{w, h};
}

std::pair<int, int> PagePixelAt(const PictureGeometry& g, int x, int y, int page_width,
                                int page_height) {
  // Multiplying before dividing keeps the precision, and 64 bits keep the product from
  // overflowing. With left 30, width 1280 and a 640 wide page, x = 131 gives 101 * 640 / 1280 =
  // 50. The clamp below needs page sides of at least 1.
  const long long px =
      g.width > 0 ? (static_cast<long long>(x) - g.left) * page_width / g.width : 0;
  const long long py =
      g.height > 0 ? (static_cast<long long>(y) - g.top) * page_height / g.height : 0;
  return {static_cast<int>(std::clamp<long long>(px, 0, page_width - 1)),
          static_cast<int>(std::clamp<long long>(py, 0, page_height - 1))};
}

}  // namespace pc::term
