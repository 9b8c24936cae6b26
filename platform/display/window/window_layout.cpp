/*
 * Fits the PC's screen into a window and maps window pixels back to it. TextLayout searches for a
 * whole-pixel cell size, GraphicsLayout takes the largest 4:3 area, and both centre the result.
 * ScreenPointAt reverses either layout and tells them apart by the cell size, which stays 0 for
 * graphics. The functions keep no state, so a Layout holds only for the window size it was made
 * from.
 */
#include "platform/display/window/window_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/display/window/window_render.h"
#include "platform/frame.h"

namespace pc::win {

namespace {

// How far width x height strays from 4:3, as a fraction.
double AspectError(long long width, long long height) {
  // 640 x 480 gives 0, 640 x 400 gives 1920 / 1600 - 1 = 0.2. The height must not be 0.
  return std::abs(static_cast<double>(width * 3) / static_cast<double>(height * 4) - 1.0);
}

// The largest 4:3 in width x height, at least 1 x 1.
WindowSize LargestFourByThree(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // Cross-multiplied to avoid fractions, in long long against overflow: 1920 x 1080 compares 5760
  // with 4320, so the height limits and the result is 1440 x 1080.
  const bool wide = static_cast<long long>(width) * 3 >= static_cast<long long>(height) * 4;
  const long long w = wide ? static_cast<long long>(height) * 4 / 3 : width;
  const long long h = wide ? height : static_cast<long long>(width) * 3 / 4;
  // A 1 x 1 window would otherwise round down to a height of 0.
  return {static_cast<int>(std::max(1LL, w)), static_cast<int>(std::max(1LL, h))};
}

// Needs the picture's width and height set first. A picture larger than the window gets a negative
// left or top.
void Centre(Layout& l, int window_width, int window_height) {
  l.left = (window_width - l.width) / 2;
  l.top = (window_height - l.height) / 2;
}

}  // namespace

Layout TextLayout(int window_width, int window_height) {
  Layout l;
  l.screen_width = kScreenWidth;
  l.screen_height = kTextScreenHeight;
  // At least one pixel a cell, even when the window is narrower than 80 pixels and the picture
  // overhangs it.
  const int most_across = std::max(1, window_width / kColumns);
  const int most_down = std::max(1, window_height / kRows);
  // Within the tolerance: the widest cells, then the height nearest to 4:3.
  // Else the nearest to 4:3 of all, then the largest.
  bool within = false;
  double best_error = std::numeric_limits<double>::infinity();
  int best_across = 1, best_down = 1;
  // Widths run downwards and stop after the first that has a fitting height, but all heights of
  // that width are compared. For 1024 x 768, cells 12 across fit; 28 down strays 2.9%, 29 only
  // 0.7%, so the picture is 960 x 725 at 32, 21.
  for (int across = most_across; across >= 1 && !within; --across) {
    for (int down = 1; down <= most_down; ++down) {
      const double error = AspectError(static_cast<long long>(across) * kColumns,
                                       static_cast<long long>(down) * kRows);
      if (error <= kAspectTolerance) {
        if (!within || error < best_error) {
          within = true;
          best_error = error;
          best_across = across;
          best_down = down;
        }
      } else if (!within && (error < best_error ||
                             (error == best_error && across * down > best_across * best_down))) {
        best_error = error;
        best_across = across;
        best_down = down;
      }
    }
  }
  l.cell_width = best_across;
  l.cell_height = best_down;
  l.width = best_across * kColumns;
  l.height = best_down * kRows;
  Centre(l, window_width, window_height);
  return l;
}

Layout GraphicsLayout(int window_width, int window_height, int page_width, int page_height) {
  Layout l;
  l.screen_width = std::max(1, page_width);
  l.screen_height = std::max(1, page_height);
  // The page's size does not shape the picture; it matters only for the mapping back in
  // ScreenPointAt.
  const WindowSize size = LargestFourByThree(window_width, window_height);
  l.width = size.width;
  l.height = size.height;
  Centre(l, window_width, window_height);
  return l;
}

ScreenPoint ScreenPointAt(const Layout& l, int window_x, int window_y) {
  // A Layout not yet filled in would divide by zero below.
  if (l.width <= 0 || l.height <= 0) return {0, 0};
  const long long x =
      std::clamp<long long>(static_cast<long long>(window_x) - l.left, 0, l.width - 1);
  const long long y =
      std::clamp<long long>(static_cast<long long>(window_y) - l.top, 0, l.height - 1);
  long long sx = 0, sy = 0;
  if (l.cell_width > 0 && l.cell_height > 0) {
    const int across = l.screen_width / kColumns, down = l.screen_height / kRows;
    // Whole cells first, then the rest within the cell: with cells 12 wide, x = 100 is cell 8 and
    // pixel 4, so 64 + 4 * 8 / 12 = 66.
    sx = x / l.cell_width * across + x % l.cell_width * across / l.cell_width;
    sy = y / l.cell_height * down + y % l.cell_height * down / l.cell_height;
  } else {
    sx = x * l.screen_width / l.width;
    sy = y * l.screen_height / l.height;
  }
  return {static_cast<int>(std::clamp<long long>(sx, 0, l.screen_width - 1)),
          static_cast<int>(std::clamp<long long>(sy, 0, l.screen_height - 1))};
}

WindowSize OpeningSize(int usable_width, int usable_height) {
  // A usable area of 1920 x 1080 shrinks to 1728 x 972, which gives a window of 1296 x 972.
  return LargestFourByThree(static_cast<int>(static_cast<long long>(usable_width) * 9 / 10),
                            static_cast<int>(static_cast<long long>(usable_height) * 9 / 10));
}

}  // namespace pc::win
