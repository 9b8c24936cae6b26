// Where the PC's screen lies in the window: scaled by the largest whole
// factor that fits (square pixels, at least 1), centred, the rest black. And
// the way back, from a window pixel to the mouse driver's units.
#pragma once

#include <algorithm>

namespace pc::win {

struct Layout {
  int factor = 1;
  int left = 0, top = 0;      // window pixel of the screen's top left
  int width = 0, height = 0;  // the screen's size in screen pixels
};

constexpr Layout LayoutFor(int window_width, int window_height, int screen_width,
                           int screen_height) {
  Layout l;
  l.width = screen_width;
  l.height = screen_height;
  if (screen_width > 0 && screen_height > 0)
    l.factor = std::max(1, std::min(window_width / screen_width, window_height / screen_height));
  l.left = (window_width - screen_width * l.factor) / 2;
  l.top = (window_height - screen_height * l.factor) / 2;
  return l;
}

// The screen pixel under a window pixel, clipped to the screen.
struct ScreenPoint {
  int x, y;
  constexpr bool operator==(const ScreenPoint&) const = default;
};

constexpr ScreenPoint ScreenPointAt(const Layout& l, int window_x, int window_y) {
  // Floor division, so that a pixel left of or above the screen clips to 0.
  auto floor_div = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  return {std::clamp(floor_div(window_x - l.left, l.factor), 0, l.width - 1),
          std::clamp(floor_div(window_y - l.top, l.factor), 0, l.height - 1)};
}

// Mouse driver units of a screen pixel: in text mode 8 units a cell each way
// (a cell is 8 x 16 pixels of the 640 x 400 screen), in graphics the pixel.
constexpr ScreenPoint DriverUnits(ScreenPoint p, bool graphics) {
  if (graphics) return p;
  return {p.x / 8 * 8, p.y / 16 * 8};
}

}  // namespace pc::win
