// Where the PC's screen lies in the window, in the window's pixels (the
// display's pixels: on a high-density display more than the window's size
// in screen coordinates), and the way back from a window pixel to the mouse
// driver's units. No SDL.
//
// The PC's monitor showed every mode in 4:3, so the window does too:
// - Graphics: the page as the largest 4:3 picture the window holds (the
//   shorter side rounded down), centred (left and top rounded down).
// - Text: the 80 x 25 cells, each cell the same whole number of pixels
//   across and down, so that every cell looks alike and none is cut: the
//   widest cells for which a height fits that keeps the screen within 2% of
//   4:3, and of those heights the one nearest to 4:3; centred likewise.
//   Where no cell keeps within 2% (a window below about 400 x 300) the
//   cells nearest to 4:3 that fit; at least one pixel each way.
// The rest of the window is black.
#pragma once

namespace pc::win {

// The picture's proportions may stray this far from 4:3 (text cells).
inline constexpr double kAspectTolerance = 0.02;

struct Layout {
  int left = 0, top = 0;                    // window pixel of the picture's top left
  int width = 0, height = 0;                // the picture in window pixels
  int screen_width = 0, screen_height = 0;  // the screen's own pixels
  int cell_width = 0, cell_height = 0;      // text: a cell in window pixels; graphics: 0
  constexpr bool operator==(const Layout&) const = default;
};

// The text screen (640 x 400, cells of 8 x 16) in a window of that size.
Layout TextLayout(int window_width, int window_height);
// The graphics page of that size in a window of that size.
Layout GraphicsLayout(int window_width, int window_height, int page_width, int page_height);

struct ScreenPoint {
  int x, y;
  constexpr bool operator==(const ScreenPoint&) const = default;
};

// The screen pixel under a window pixel; a window pixel in the black around
// the picture takes the nearest pixel of its edge.
ScreenPoint ScreenPointAt(const Layout& l, int window_x, int window_y);

// Mouse driver units of a screen pixel: in text mode 8 units a cell each way
// (a cell is 8 x 16 pixels of the 640 x 400 screen), in graphics the pixel.
constexpr ScreenPoint DriverUnits(ScreenPoint p, bool graphics) {
  if (graphics) return p;
  return {p.x / 8 * 8, p.y / 16 * 8};
}

struct WindowSize {
  int width, height;
  constexpr bool operator==(const WindowSize&) const = default;
};

// The window's size at its opening: the largest 4:3 that fits 90% of the
// display's usable area each way (room for the frame and the title), at
// least 1 x 1.
WindowSize OpeningSize(int usable_width, int usable_height);

}  // namespace pc::win
