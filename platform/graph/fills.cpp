// Fill patterns, bars and the flood fill.
#include <algorithm>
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
  if (y < 0 || y >= ScreenHeight() || x2 < 0 || x1 >= kScreenWidth) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  const std::uint8_t row = CurrentPattern()[static_cast<std::size_t>(y & 7)];
  const int fill = Lib().fill_colour;
  EgaState& e = Ega();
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
      std::uint8_t& b = e.planes[k][line + static_cast<std::uint32_t>(column)];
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

// A scanline fill: the region is found first on an untouched page (into a
// mask, with an explicit stack of seeds), then painted, so a pattern that
// writes the border colour or the colour already there cannot mislead it.
void FloodFill(int x, int y, int border) {
  if (!graph::BeginDrawing()) return;
  x = graph::Wrap16(x), y = graph::Wrap16(y);
  border &= 15;
  const int width = graph::kScreenWidth, height = graph::ScreenHeight();
  if (x < 0 || x >= width || y < 0 || y >= height || graph::Peek(x, y) == border) return;

  std::vector<std::uint8_t> colours(static_cast<std::size_t>(width * height));
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px)
      colours[static_cast<std::size_t>(py * width + px)] =
          static_cast<std::uint8_t>(graph::Peek(px, py));
  std::vector<bool> inside(colours.size(), false);
  auto open = [&](int px, int py) {
    const auto i = static_cast<std::size_t>(py * width + px);
    return !inside[i] && colours[i] != border;
  };

  struct Seed {
    int x, y;
  };
  std::vector<Seed> stack{{x, y}};
  std::vector<std::pair<int, int>> spans;  // (y, x1) .. x2 below
  std::vector<int> span_ends;
  while (!stack.empty()) {
    const Seed s = stack.back();
    stack.pop_back();
    if (!open(s.x, s.y)) continue;
    int left = s.x, right = s.x;
    while (left > 0 && open(left - 1, s.y)) --left;
    while (right < width - 1 && open(right + 1, s.y)) ++right;
    for (int px = left; px <= right; ++px)
      inside[static_cast<std::size_t>(s.y * width + px)] = true;
    spans.emplace_back(s.y, left);
    span_ends.push_back(right);
    // One seed for every run of open pixels next to the span, above and below.
    for (int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= height) continue;
      bool in_run = false;
      for (int px = left; px <= right; ++px) {
        const bool o = open(px, ny);
        if (o && !in_run) stack.push_back({px, ny});
        in_run = o;
      }
    }
  }
  for (std::size_t i = 0; i < spans.size(); ++i)
    graph::FillSpan(spans[i].first, spans[i].second, span_ends[i]);
}

}  // namespace pc
