// Fill patterns, bars and the flood fill.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/graph/draw.h"

namespace pc {

using graph::Lib;

namespace {
constexpr FillPatternType kPatterns[12] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // line
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slash
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // slash
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // backslash
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // light backslash
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dot
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dot
};
constexpr int kBackground = 0;
}  // namespace

namespace graph {

FillPatternType CurrentPattern() {
  const GraphLibState& g = Lib();
  return g.fill_style == kUserFill ? g.user_pattern : kPatterns[g.fill_style];
}

void FillSpan(int y, int x1, int x2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y < 0 || y >= ScreenHeight() || x2 < 0 || x1 >= kScreenWidth) {
    Work(1);
    return;
  }
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  Work(kSpanWork + static_cast<std::uint64_t>((x2 >> 3) - (x1 >> 3) + 1));
  const std::uint8_t row = CurrentPattern()[static_cast<std::size_t>(y & 7)];
  const int fill = Lib().fill_colour;
  EgaState& e = Ega();
  DisplayPlanes::Planes& planes = e.planes.All();
  const std::uint32_t line =
      PageOffset(Lib().active_page) + static_cast<std::uint32_t>(y) * kBytesPerLine;
  for (int column = x1 >> 3; column <= x2 >> 3; ++column) {
    const int from = std::max(x1, column * 8) - column * 8;
    const int to = std::min(x2, column * 8 + 7) - column * 8;
    const auto mask = static_cast<std::uint8_t>((0xFF >> from) & (0xFF << (7 - to)));
    for (int k = 0; k < kPlaneCount; ++k) {
      std::uint8_t ink = 0;
      if ((fill >> k) & 1) ink |= row;
      if ((kBackground >> k) & 1) ink |= static_cast<std::uint8_t>(~row);
      std::uint8_t& b = planes[k][line + static_cast<std::uint32_t>(column)];
      b = static_cast<std::uint8_t>((b & ~mask) | (ink & mask));
    }
  }
  ++e.generation;
}

}  // namespace graph

void Bar(int x1, int y1, int x2, int y2) {
  if (!graph::BeginDrawing()) return;
  x1 = graph::Wrap16(x1), y1 = graph::Wrap16(y1), x2 = graph::Wrap16(x2), y2 = graph::Wrap16(y2);
  if (y1 > y2) std::swap(y1, y2);
  y1 = std::max(y1, 0);
  y2 = std::min(y2, graph::ScreenHeight() - 1);
  for (int y = y1; y <= y2; ++y) graph::FillSpan(y, x1, x2);
}

namespace {

// A screen row as bits, pixel x at bit 63 - x mod 64 of word x / 64: the
// leftmost pixel first, as in the planes.
constexpr int kRowWords = graph::kScreenWidth / 64;
using RowBits = std::array<std::uint64_t, kRowWords>;

bool BitAt(const RowBits& row, int x) {
  return (row[static_cast<std::size_t>(x >> 6)] >> (63 - (x & 63))) & 1;
}

// The first x of from..to whose bit is `value`; to + 1 when there is none.
int FindRight(const RowBits& row, int from, int to, bool value) {
  for (int w = from >> 6; w <= to >> 6; ++w) {
    std::uint64_t bits = row[static_cast<std::size_t>(w)];
    if (!value) bits = ~bits;
    if (w == from >> 6) bits &= ~std::uint64_t{0} >> (from & 63);
    if (bits) return std::min(w * 64 + std::countl_zero(bits), to + 1);
  }
  return to + 1;
}

// The last x of to..from (leftwards from `from`) whose bit is `value`; to - 1
// when there is none.
int FindLeft(const RowBits& row, int from, int to, bool value) {
  for (int w = from >> 6; w >= to >> 6; --w) {
    std::uint64_t bits = row[static_cast<std::size_t>(w)];
    if (!value) bits = ~bits;
    if (w == from >> 6) bits &= ~std::uint64_t{0} << (63 - (from & 63));
    if (bits) return std::max(w * 64 + 63 - std::countr_zero(bits), to - 1);
  }
  return to - 1;
}

void SetBits(RowBits& row, int from, int to) {
  for (int x = from; x <= to;) {
    const int w = x >> 6, end = std::min(to, w * 64 + 63);
    const int n = end - x + 1;
    const std::uint64_t ones = n == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1);
    row[static_cast<std::size_t>(w)] |= ones << (63 - (end & 63));
    x = end + 1;
  }
}

// The region of a flood fill, found on the page as it is before anything is
// painted. Each row's border pixels are read from the planes when the search
// first reaches that row.
class FillRegion {
 public:
  FillRegion(int border, int height)
      : border_(border),
        blocked_(static_cast<std::size_t>(height)),
        inside_(static_cast<std::size_t>(height)),
        read_(static_cast<std::size_t>(height), false) {}

  // Border pixels and pixels already in the region.
  RowBits& Blocked(int y) {
    const auto i = static_cast<std::size_t>(y);
    if (!read_[i]) {
      read_[i] = true;
      ++rows_read_;
      const EgaState& e = graph::Ega();
      const DisplayPlanes::Planes& planes = e.planes.All();
      const std::uint32_t line =
          PageOffset(Lib().active_page) + static_cast<std::uint32_t>(y) * kBytesPerLine;
      std::array<std::uint8_t, kPlaneCount> flip{};  // turns the border's bits to ones
      for (int k = 0; k < kPlaneCount; ++k)
        flip[static_cast<std::size_t>(k)] = (border_ >> k) & 1 ? 0x00 : 0xFF;
      for (int w = 0; w < kRowWords; ++w) {
        std::uint64_t bits = 0;
        for (int b = 0; b < 8; ++b) {
          const std::uint32_t at = line + static_cast<std::uint32_t>(w * 8 + b);
          std::uint8_t same = 0xFF;  // pixels of the border colour
          for (int k = 0; k < kPlaneCount; ++k)
            same &= static_cast<std::uint8_t>(planes[k][at] ^ flip[static_cast<std::size_t>(k)]);
          bits = bits << 8 | same;
        }
        blocked_[i][static_cast<std::size_t>(w)] = bits;
      }
    }
    return blocked_[i];
  }
  void Add(int y, int from, int to) {
    SetBits(Blocked(y), from, to);
    SetBits(inside_[static_cast<std::size_t>(y)], from, to);
  }
  const RowBits& Inside(int y) const { return inside_[static_cast<std::size_t>(y)]; }
  std::uint64_t RowsRead() const { return rows_read_; }

 private:
  int border_;
  std::uint64_t rows_read_ = 0;
  std::vector<RowBits> blocked_, inside_;
  std::vector<bool> read_;
};

// Paints the region's pixels of row y with the fill pattern and colour.
void PaintRow(int y, const RowBits& inside) {
  const std::uint8_t row = graph::CurrentPattern()[static_cast<std::size_t>(y & 7)];
  const int fill = Lib().fill_colour;
  EgaState& e = graph::Ega();
  DisplayPlanes::Planes& planes = e.planes.All();
  const std::uint32_t line =
      PageOffset(Lib().active_page) + static_cast<std::uint32_t>(y) * kBytesPerLine;
  for (int column = 0; column < kBytesPerLine; ++column) {
    const auto mask = static_cast<std::uint8_t>(inside[static_cast<std::size_t>(column >> 3)] >>
                                                (56 - 8 * (column & 7)));
    if (!mask) continue;
    for (int k = 0; k < kPlaneCount; ++k) {
      std::uint8_t ink = 0;
      if ((fill >> k) & 1) ink |= row;
      if ((kBackground >> k) & 1) ink |= static_cast<std::uint8_t>(~row);
      std::uint8_t& b = planes[k][line + static_cast<std::uint32_t>(column)];
      b = static_cast<std::uint8_t>((b & ~mask) | (ink & mask));
    }
  }
}

}  // namespace

// A scanline fill: the region is found first on the untouched page (with an
// explicit stack of seeds, a word of pixels at a time), then painted, so a
// pattern that writes the border colour or the colour already there cannot
// mislead it. The cost is that of the region, not of the page.
void FloodFill(int x, int y, int border) {
  if (!graph::BeginDrawing()) return;
  x = graph::Wrap16(x), y = graph::Wrap16(y);
  border &= 15;
  const int width = graph::kScreenWidth, height = graph::ScreenHeight();
  if (x < 0 || x >= width || y < 0 || y >= height || graph::Peek(x, y) == border) return;

  FillRegion region(border, height);
  struct Seed {
    int x, y;
  };
  std::vector<Seed> stack{{x, y}};
  int top = y, bottom = y;
  std::uint64_t seeds = 0;
  while (!stack.empty()) {
    const Seed s = stack.back();
    stack.pop_back();
    ++seeds;
    const RowBits& row = region.Blocked(s.y);
    if (BitAt(row, s.x)) continue;
    const int left = FindLeft(row, s.x, 0, true) + 1;
    const int right = FindRight(row, s.x, width - 1, true) - 1;
    region.Add(s.y, left, right);
    top = std::min(top, s.y), bottom = std::max(bottom, s.y);
    // One seed for every run of open pixels next to the span, above and below.
    for (int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= height) continue;
      const RowBits& next = region.Blocked(ny);
      for (int px = FindRight(next, left, right, false); px <= right;
           px = FindRight(next, px, right, false)) {
        stack.push_back({px, ny});
        px = FindRight(next, px, right, true);
        if (px > right) break;
      }
    }
  }
  for (int py = top; py <= bottom; ++py) PaintRow(py, region.Inside(py));
  ++graph::Ega().generation;
  graph::Work(seeds * graph::kSeedWork +
              (region.RowsRead() + static_cast<std::uint64_t>(bottom - top + 1)) * graph::kRowWork);
}

}  // namespace pc
