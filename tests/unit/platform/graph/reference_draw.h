// A slow, straightforward drawing of the graphics library's shapes, kept as
// the oracle for its fast paths: every shape is stepped out in full, pixel by
// pixel, over its whole (16-bit) extent, onto a copy of the page, with the
// library's current settings (colour, line pattern, thickness, fill pattern
// and colour). The clipped and skipping code in platform/graph must give the
// same pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graph/chr_font.h"
#include "platform/graph/graph.h"

namespace graphref {

// A page as colour numbers, one byte a pixel; off-screen points are skipped.
class Canvas {
 public:
  // A copy of the active page.
  static Canvas OfActivePage();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  void Plot(std::int64_t x, std::int64_t y, int colour);
  int Peek(int x, int y) const;
  // Pixels x1..x2 of row y in the current fill pattern and colour.
  void FillSpan(int y, int x1, int x2);

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// The library's calls, drawn on a canvas (coordinates as the library takes
// them: 16-bit Integers, radii 16-bit Words).
void Line(Canvas& c, int x1, int y1, int x2, int y2);
void Rectangle(Canvas& c, int x1, int y1, int x2, int y2);
void Ellipse(Canvas& c, int x, int y, int start, int end, int rx, int ry);
void FillEllipse(Canvas& c, int x, int y, int rx, int ry);
void Sector(Canvas& c, int x, int y, int start, int end, int rx, int ry);
void FloodFill(Canvas& c, int x, int y, int border);
// OutTextXY in the current text settings; `font` is the selected stroked
// font, null for the built-in one.
void OutTextXY(Canvas& c, int x, int y, const pc::ShortString& text, const pc::StrokeFont* font);

}  // namespace graphref
