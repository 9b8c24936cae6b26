// Pixels, the current position, lines and rectangles.
#include <array>
#include <cstdint>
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
  DisplayPlanes::Planes& planes = e.planes.All();
  for (int k = 0; k < kPlaneCount; ++k) {
    std::uint8_t& b = planes[k][at];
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
  const DisplayPlanes::Planes& planes = e.planes.All();
  for (int k = 0; k < kPlaneCount; ++k) colour |= ((planes[k][at] >> shift) & 1) << k;
  return colour;
}

namespace {

__extension__ typedef __int128 Wide;  // products of two line lengths

// Puts pixels that are known to be on the screen in one colour.
class ScreenPen {
 public:
  explicit ScreenPen(int colour)
      : e_(Ega()), planes_(e_.planes.All()), page_(PageOffset(Lib().active_page)) {
    for (int k = 0; k < kPlaneCount; ++k) ink_[static_cast<std::size_t>(k)] = (colour >> k) & 1;
  }
  void Put(std::int64_t x, std::int64_t y) {
    const std::uint32_t at =
        page_ + static_cast<std::uint32_t>(y) * kBytesPerLine + static_cast<std::uint32_t>(x >> 3);
    const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
    for (int k = 0; k < kPlaneCount; ++k) {
      std::uint8_t& b = planes_[k][at];
      b = ink_[static_cast<std::size_t>(k)] ? static_cast<std::uint8_t>(b | bit)
                                            : static_cast<std::uint8_t>(b & ~bit);
    }
    put_ = true;
  }
  // Counts the page as changed if a pixel was put.
  void Done() {
    if (put_) ++e_.generation;
  }

 private:
  EgaState& e_;
  DisplayPlanes::Planes& planes_;
  std::uint32_t page_;
  std::array<bool, kPlaneCount> ink_{};
  bool put_ = false;
};

// Bresenham from (x1, y1) to (x2, y2), offset by (ox, oy); pixel n takes bit
// 15 - n mod 16 of the pattern. The line has max(|dx|, |dy|) + 1 pixels; at
// pixel k its major coordinate has moved k pixels and its minor one
// floor((2k minor + major) / (2 major)), which is where the error term of the
// step-by-step walk keeps it. So the walk starts at the first pixel on the
// screen, with the error term and pattern position it would have had there,
// and stops after the last: a line costs its visible pixels, however long.
void PatternLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int ox, int oy,
                 std::uint16_t pattern, int colour) {
  const std::int64_t width = kScreenWidth, height = ScreenHeight();
  if ((x1 + ox < 0 && x2 + ox < 0) || (x1 + ox >= width && x2 + ox >= width) ||
      (y1 + oy < 0 && y2 + oy < 0) || (y1 + oy >= height && y2 + oy >= height))
    return;  // wholly beyond one edge: next to nothing, counted by the callers that draw many
  const std::int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2, sx = x1 < x2 ? 1 : -1;
  const std::int64_t dy = -(y2 > y1 ? y2 - y1 : y1 - y2), sy = y1 < y2 ? 1 : -1;
  const bool x_major = dx >= -dy;
  const std::int64_t major = x_major ? dx : -dy, minor = x_major ? -dy : dx;
  // How far each coordinate has moved at pixel k.
  auto minor_at = [&](std::int64_t k) {
    return major == 0
               ? 0
               : static_cast<std::int64_t>((2 * Wide{k} * minor + major) / (2 * Wide{major}));
  };
  auto moved_x = [&](std::int64_t k) { return x_major ? k : minor_at(k); };
  auto moved_y = [&](std::int64_t k) { return x_major ? minor_at(k) : k; };

  // Pixels k = first..last are on the screen: each coordinate moves
  // monotonically, so each keeps to the screen over one run of k.
  std::int64_t first = 0, last = major;
  auto keep = [&](std::int64_t start, std::int64_t sign, std::int64_t size, auto moved) {
    // start + sign * moved(k) in 0..size - 1: moved(k) in low..high.
    const std::int64_t low = sign > 0 ? -start : start - (size - 1);
    const std::int64_t high = sign > 0 ? size - 1 - start : start;
    std::int64_t lo = first, hi = last + 1;  // first k with moved(k) >= low
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (moved(mid) >= low)
        hi = mid;
      else
        lo = mid + 1;
    }
    first = lo;
    lo = first, hi = last + 1;  // first k with moved(k) > high
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (moved(mid) > high)
        hi = mid;
      else
        lo = mid + 1;
    }
    last = lo - 1;
  };
  keep(x1 + ox, sx, width, moved_x);
  if (first <= last) keep(y1 + oy, sy, height, moved_y);
  if (first > last) {
    Work(kLineWork);
    return;
  }
  Work(kLineWork + static_cast<std::uint64_t>(last - first + 1));

  const std::int64_t kx = moved_x(first), ky = moved_y(first);
  std::int64_t x = x1 + sx * kx, y = y1 + sy * ky;
  std::int64_t err = static_cast<std::int64_t>(Wide{dx} + dy + Wide{kx} * dy + Wide{ky} * dx);
  ScreenPen pen(colour);
  for (std::int64_t k = first;; ++k) {
    if (pattern & (0x8000u >> (k & 15))) pen.Put(x + ox, y + oy);
    if (k == last) break;
    const std::int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  pen.Done();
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

void PlainLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int colour) {
  PatternLine(x1, y1, x2, y2, 0, 0, 0xFFFF, colour);
}

}  // namespace graph

void PutPixel(int x, int y, int colour) {
  if (!graph::BeginDrawing()) return;
  graph::Plot(graph::Wrap16(x), graph::Wrap16(y), colour & 15);
  graph::Work(1);
}

int GetPixel(int x, int y) {
  if (!TheHardware().graphics_active) return 0;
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
