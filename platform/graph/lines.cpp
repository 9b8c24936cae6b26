// Pixels, the current position, lines and rectangles.
#include <cstdlib>

#include "platform/graph/draw.h"

namespace pc {

using graph::Lib;

namespace graph {

void Plot(int x, int y, int colour) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= ScreenHeight()) return;
  EgaState& e = Ega();
  const std::uint32_t at = PageOffset(Lib().active_page) +
                           static_cast<std::uint32_t>(y) * kBytesPerLine +
                           static_cast<std::uint32_t>(x >> 3);
  const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
  for (int k = 0; k < kPlaneCount; ++k) {
    std::uint8_t& b = e.planes[k][at];
    b = (colour >> k) & 1 ? static_cast<std::uint8_t>(b | bit)
                          : static_cast<std::uint8_t>(b & ~bit);
  }
  ++e.generation;
}

int Peek(int x, int y) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= ScreenHeight()) return 0;
  const EgaState& e = Ega();
  const std::uint32_t at = PageOffset(Lib().active_page) +
                           static_cast<std::uint32_t>(y) * kBytesPerLine +
                           static_cast<std::uint32_t>(x >> 3);
  const int shift = 7 - (x & 7);
  int colour = 0;
  for (int k = 0; k < kPlaneCount; ++k) colour |= ((e.planes[k][at] >> shift) & 1) << k;
  return colour;
}

namespace {
// Bresenham from (x1, y1) to (x2, y2), offset by (ox, oy); pixel n takes bit
// 15 - n mod 16 of the pattern.
void PatternLine(int x1, int y1, int x2, int y2, int ox, int oy, std::uint16_t pattern,
                 int colour) {
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  unsigned n = 0;
  for (;;) {
    if (pattern & (0x8000u >> (n & 15))) Plot(x1 + ox, y1 + oy, colour);
    ++n;
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}
}  // namespace

void PatternedLine(int x1, int y1, int x2, int y2, std::uint16_t pattern) {
  const GraphLibState& g = Lib();
  x1 = Wrap16(x1), y1 = Wrap16(y1), x2 = Wrap16(x2), y2 = Wrap16(y2);
  PatternLine(x1, y1, x2, y2, 0, 0, pattern, g.colour);
  if (g.thickness != kThickWidth) return;
  const bool wide = std::abs(x2 - x1) > std::abs(y2 - y1);
  for (int d : {-1, 1}) PatternLine(x1, y1, x2, y2, wide ? 0 : d, wide ? d : 0, pattern, g.colour);
}

void StyledLine(int x1, int y1, int x2, int y2) {
  PatternedLine(x1, y1, x2, y2, Lib().line_pattern);
}

void PlainLine(int x1, int y1, int x2, int y2, int colour) {
  PatternLine(x1, y1, x2, y2, 0, 0, 0xFFFF, colour);
}

}  // namespace graph

void PutPixel(int x, int y, int colour) {
  if (!graph::BeginDrawing()) return;
  graph::Plot(graph::Wrap16(x), graph::Wrap16(y), colour & 15);
}

int GetPixel(int x, int y) {
  if (!TheMachine().graphics_active) return 0;
  return graph::Peek(graph::Wrap16(x), graph::Wrap16(y));
}

void MoveTo(int x, int y) {
  Lib().cp_x = graph::Wrap16(x);
  Lib().cp_y = graph::Wrap16(y);
}

int GetX() {
  return Lib().cp_x;
}
int GetY() {
  return Lib().cp_y;
}

void LineTo(int x, int y) {
  const int fx = Lib().cp_x, fy = Lib().cp_y;
  MoveTo(x, y);
  if (!graph::BeginDrawing()) return;
  graph::StyledLine(fx, fy, x, y);
}

void Line(int x1, int y1, int x2, int y2) {
  if (!graph::BeginDrawing()) return;
  graph::StyledLine(x1, y1, x2, y2);
}

void Rectangle(int x1, int y1, int x2, int y2) {
  if (!graph::BeginDrawing()) return;
  graph::StyledLine(x1, y1, x2, y1);
  graph::StyledLine(x2, y1, x2, y2);
  graph::StyledLine(x2, y2, x1, y2);
  graph::StyledLine(x1, y2, x1, y1);
}

}  // namespace pc
