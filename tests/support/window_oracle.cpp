/*
 * Checks a drawn window against a slow, direct average of the screen. For each window pixel, Span
 * gives the stretch of screen under it on each axis, Mean averages the screen pixels there by the
 * area each covers, and the result is compared channel by channel with the pixel drawn. Pixels
 * outside the picture are expected to be black. No state is kept between calls.
 */
#include "tests/support/window_oracle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace testsupport {

namespace {

// The part of [a, b) that lies in [k, k + 1).
double Overlap(double a, double b, int k) {
  // The difference is negative when the two do not meet, hence the 0. Overlap(1.25, 2.5, 2) is 2.5
  // - 2 = 0.5.
  return std::max(0.0, std::min(b, k + 1.0) - std::max(a, static_cast<double>(k)));
}

// The screen pixels under picture pixel i of n, on one axis of `source`
// screen pixels; with cells, of the `cell_n` picture pixels of its cell
// over the cell's `cell` screen pixels.
std::pair<double, double> Span(int i, int source, int n, int cell, int cell_n) {
  // Working from the cell's own start keeps a span from reaching into the next cell: with cell 8
  // and cell_n 12, pixel 13 is pixel 1 of cell 1 and covers 8.67 to 9.33.
  if (cell_n > 0) {
    const int c = i / cell_n, within = i % cell_n;
    const double step = static_cast<double>(cell) / cell_n;
    return {c * cell + within * step, c * cell + (within + 1) * step};
  }
  const double step = static_cast<double>(source) / n;
  return {i * step, (i + 1) * step};
}

std::array<double, 3> Mean(RgbView screen, std::pair<double, double> sx,
                           std::pair<double, double> sy) {
  std::array<double, 3> sum{};
  double total = 0;
  for (int y = static_cast<int>(sy.first); y < sy.second && y < screen.height; ++y)
    for (int x = static_cast<int>(sx.first); x < sx.second && x < screen.width; ++x) {
      const double w = Overlap(sx.first, sx.second, x) * Overlap(sy.first, sy.second, y);
      if (w <= 0) continue;
      const std::uint32_t p = screen.pixels[static_cast<std::size_t>(y * screen.width + x)];
      sum[0] += w * ((p >> 16) & 0xFF);
      sum[1] += w * ((p >> 8) & 0xFF);
      sum[2] += w * (p & 0xFF);
      total += w;
    }
  // Dividing by the weight actually gathered keeps a span cut off at the screen's edge from coming
  // out darker; with no weight the sum stays black.
  if (total > 0)
    for (double& v : sum) v /= total;
  return sum;
}

}  // namespace

int PixelsOffTheAreaAverage(RgbView screen, const PicturePlace& place, RgbView window,
                            std::string& report, int tolerance) {
  const int cell_x = place.cell_width > 0 ? screen.width / 80 : 0;
  const int cell_y = place.cell_height > 0 ? screen.height / 25 : 0;
  int off = 0;
  for (int y = 0; y < window.height; ++y) {
    const int py = y - place.top;
    // Outside the picture's rows this span means nothing, but `inside` is false there and it goes
    // unused.
    const auto sy = Span(py, screen.height, place.height, cell_y, place.cell_height);
    for (int x = 0; x < window.width; ++x) {
      const int px = x - place.left;
      const bool inside = px >= 0 && py >= 0 && px < place.width && py < place.height;
      std::array<double, 3> want{};
      if (inside)
        want = Mean(screen, Span(px, screen.width, place.width, cell_x, place.cell_width), sy);
      const std::uint32_t got = window.pixels[static_cast<std::size_t>(y * window.width + x)];
      const std::array<int, 3> channels = {static_cast<int>((got >> 16) & 0xFF),
                                           static_cast<int>((got >> 8) & 0xFF),
                                           static_cast<int>(got & 0xFF)};
      bool bad = false;
      for (std::size_t k = 0; k < 3; ++k) bad |= std::abs(channels[k] - want[k]) > tolerance;
      if (!bad) continue;
      // Every stray pixel is counted, but only the first five are added to `report`, which is not
      // cleared here.
      if (++off <= 5) {
        char line[160];
        std::snprintf(line, sizeof line, "(%d, %d): %06X where %.1f, %.1f, %.1f%s\n", x, y,
                      got & 0xFFFFFF, want[0], want[1], want[2], inside ? "" : " (the black)");
        report += line;
      }
    }
  }
  return off;
}

}  // namespace testsupport
