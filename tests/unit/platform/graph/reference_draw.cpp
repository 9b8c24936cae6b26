// The graphics library's drawing as it was before its clipped fast paths:
// Bresenham over the whole line, the midpoint ellipse over the whole outline
// with the angle of every point, the angle of every pixel of a sector, and a
// flood fill over a copy of the whole page.
#include "reference_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "platform/graph/bitmap_font.h"
#include "platform/machine.h"

namespace graphref {

namespace {

const pc::GraphLibState& Lib() {
  return pc::TheHardware().graph.lib;
}

int Wrap16(int v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}
int WrapWord(int v) {
  return static_cast<std::uint16_t>(v);
}

constexpr pc::FillPatternType kPatterns[12] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
};

// Pixel n of the line takes bit 15 - n mod 16 of the pattern.
void PatternLine(Canvas& c, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                 int ox, int oy, std::uint16_t pattern, int colour) {
  const std::int64_t dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const std::int64_t dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  std::int64_t err = dx + dy;
  unsigned n = 0;
  for (;;) {
    if (pattern & (0x8000u >> (n & 15))) c.Plot(x1 + ox, y1 + oy, colour);
    ++n;
    if (x1 == x2 && y1 == y2) break;
    const std::int64_t e2 = 2 * err;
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

void PatternedLine(Canvas& c, int x1, int y1, int x2, int y2, std::uint16_t pattern) {
  x1 = Wrap16(x1), y1 = Wrap16(y1), x2 = Wrap16(x2), y2 = Wrap16(y2);
  PatternLine(c, x1, y1, x2, y2, 0, 0, pattern, Lib().colour);
  if (Lib().thickness != pc::kThickWidth) return;
  const bool wide = std::abs(x2 - x1) > std::abs(y2 - y1);
  for (int d : {-1, 1})
    PatternLine(c, x1, y1, x2, y2, wide ? 0 : d, wide ? d : 0, pattern, Lib().colour);
}

struct Point {
  int x, y;
};

std::vector<Point> QuadrantPoints(int rx, int ry) {
  std::vector<Point> pts;
  if (rx == 0 || ry == 0) {
    for (int x = 0; x <= rx; ++x) pts.push_back({x, 0});
    for (int y = 1; y <= ry; ++y) pts.push_back({0, y});
    return pts;
  }
  const double a2 = static_cast<double>(rx) * rx, b2 = static_cast<double>(ry) * ry;
  int x = 0, y = ry;
  double dx = 0, dy = 2 * a2 * y;
  double d = b2 - a2 * ry + a2 / 4;
  while (dx < dy) {
    pts.push_back({x, y});
    ++x;
    dx += 2 * b2;
    if (d < 0) {
      d += dx + b2;
    } else {
      --y;
      dy -= 2 * a2;
      d += dx - dy + b2;
    }
  }
  d = b2 * (x + 0.5) * (x + 0.5) + a2 * (y - 1.0) * (y - 1.0) - a2 * b2;
  while (y >= 0) {
    pts.push_back({x, y});
    --y;
    dy -= 2 * a2;
    if (d > 0) {
      d += a2 - dy;
    } else {
      ++x;
      dx += 2 * b2;
      d += dx - dy + a2;
    }
  }
  return pts;
}

// An arc's span, held as its two edges: counter-clockwise from `start` to
// `end` degrees, the whole ellipse, or a single point. Whether a pixel lies in
// it is decided by which side of each edge its direction falls (cross
// products), not by taking its angle: a fault in the library's angles then
// shows against it.
struct Span {
  int start = 0;   // 0..359
  int length = 0;  // 0 (a point) .. 360 (the whole ellipse)
};

Span AngleSpan(int start, int end) {
  Span span;
  span.start = ((start % 360) + 360) % 360;
  if (end == start) return span;
  span.length = (((end - start) % 360) + 360) % 360;
  if (span.length == 0) span.length = 360;
  return span;
}

// The unit vector of a whole number of degrees, upwards positive; exact on
// the axes.
struct Direction {
  double x, y;
};
Direction DirectionOf(int degrees) {
  switch (((degrees % 360) + 360) % 360) {
    case 0:
      return {1, 0};
    case 90:
      return {0, 1};
    case 180:
      return {-1, 0};
    case 270:
      return {0, -1};
    default: {
      const double t = degrees * std::numbers::pi / 180;
      return {std::cos(t), std::sin(t)};
    }
  }
}

double Cross(const Direction& a, double x, double y) {
  return a.x * y - a.y * x;
}

// Whether the offset (dx, dy downwards) from the centre lies within the
// span, on an ellipse of radii rx, ry: the offset is taken to the circle
// (its direction scaled by the other radius), then tested against the edges.
bool InSpan(int dx, int dy, int rx, int ry, const Span& span) {
  if (span.length >= 360) return true;
  const bool flat = rx == 0 || ry == 0;
  double u = flat ? dx : static_cast<double>(dx) * ry;
  double v = flat ? -dy : -static_cast<double>(dy) * rx;
  if (u == 0 && v == 0) u = 1;  // the centre counts as the direction of 0 degrees
  // A tolerance of a billionth of a degree, as near as the edges are drawn.
  const double slack = 1e-9 * std::numbers::pi / 180 * std::hypot(u, v);
  const Direction from = DirectionOf(span.start);
  const Direction to = DirectionOf(span.start + span.length);
  const bool after_start = Cross(from, u, v) >= -slack;  // left of the start edge
  const bool before_end = Cross(to, u, v) <= slack;      // right of the end edge
  // A span of no length is its one ray.
  if (span.length == 0) return after_start && before_end && from.x * u + from.y * v > 0;
  // Up to a half turn the span is where both hold; beyond, where either does
  // (it is then all but the wedge from the end edge round to the start edge).
  return span.length <= 180 ? after_start && before_end : after_start || before_end;
}

Point AnglePoint(int x, int y, int degrees, int rx, int ry) {
  const Direction d = DirectionOf(degrees);
  return {x + static_cast<int>(std::lround(rx * d.x)), y - static_cast<int>(std::lround(ry * d.y))};
}

void Pen(Canvas& c, int x, int y) {
  const int colour = Lib().colour;
  c.Plot(x, y, colour);
  if (Lib().thickness != pc::kThickWidth) return;
  c.Plot(x - 1, y, colour);
  c.Plot(x + 1, y, colour);
  c.Plot(x, y - 1, colour);
  c.Plot(x, y + 1, colour);
}

void Arc(Canvas& c, int x, int y, const Span& span, int rx, int ry) {
  if (span.length == 0) {
    const Point p = AnglePoint(x, y, span.start, rx, ry);
    Pen(c, p.x, p.y);
    return;
  }
  for (const Point& q : QuadrantPoints(rx, ry)) {
    const Point mirrored[4] = {{q.x, -q.y}, {-q.x, -q.y}, {-q.x, q.y}, {q.x, q.y}};
    for (const Point& m : mirrored)
      if (InSpan(m.x, m.y, rx, ry, span)) Pen(c, x + m.x, y + m.y);
  }
}

void FillInside(Canvas& c, int x, int y, int rx, int ry, const Span* span) {
  std::vector<int> half(static_cast<std::size_t>(ry) + 1, 0);
  for (const Point& q : QuadrantPoints(rx, ry))
    half[static_cast<std::size_t>(q.y)] = std::max(half[static_cast<std::size_t>(q.y)], q.x);
  for (int dy = -ry; dy <= ry; ++dy) {
    const int py = y + dy;
    if (py < 0 || py >= c.height()) continue;
    const int w = half[static_cast<std::size_t>(std::abs(dy))];
    const int from = std::max(x - w, 0), to = std::min(x + w, c.width() - 1);
    if (!span) {
      // The one departure from the previous drawing: a row wholly beside the
      // screen fills nothing (it used to fill the screen's edge pixel).
      if (from <= to) c.FillSpan(py, from, to);
      continue;
    }
    int run = -1;
    for (int px = from; px <= to + 1; ++px) {
      const bool in = px <= to && InSpan(px - x, dy, rx, ry, *span);
      if (in && run < 0) run = px;
      if (!in && run >= 0) {
        c.FillSpan(py, run, px - 1);
        run = -1;
      }
    }
  }
}

}  // namespace

Canvas Canvas::OfActivePage() {
  const pc::PageImage page = pc::ReadPageImage(pc::GetActivePage());
  Canvas c;
  c.width_ = page.width;
  c.height_ = page.height;
  c.pixels_ = page.pixels;
  return c;
}

void Canvas::Plot(std::int64_t x, std::int64_t y, int colour) {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
  pixels_[static_cast<std::size_t>(y * width_ + x)] = static_cast<std::uint8_t>(colour);
}

int Canvas::Peek(int x, int y) const {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

void Canvas::FillSpan(int y, int x1, int x2) {
  if (x1 > x2) std::swap(x1, x2);
  const pc::GraphLibState& g = Lib();
  const pc::FillPatternType& pattern =
      g.fill_style == pc::kUserFill ? g.user_pattern : kPatterns[g.fill_style];
  const std::uint8_t row = pattern[static_cast<std::size_t>(y & 7)];
  for (int x = x1; x <= x2; ++x) Plot(x, y, (row & (0x80 >> (x & 7))) ? g.fill_colour : 0);
}

void Line(Canvas& c, int x1, int y1, int x2, int y2) {
  PatternedLine(c, x1, y1, x2, y2, Lib().line_pattern);
}

void Rectangle(Canvas& c, int x1, int y1, int x2, int y2) {
  Line(c, x1, y1, x2, y1);
  Line(c, x2, y1, x2, y2);
  Line(c, x2, y2, x1, y2);
  Line(c, x1, y2, x1, y1);
}

void Ellipse(Canvas& c, int x, int y, int start, int end, int rx, int ry) {
  Arc(c, Wrap16(x), Wrap16(y), AngleSpan(start, end), WrapWord(rx), WrapWord(ry));
}

void FillEllipse(Canvas& c, int x, int y, int rx, int ry) {
  x = Wrap16(x), y = Wrap16(y), rx = WrapWord(rx), ry = WrapWord(ry);
  FillInside(c, x, y, rx, ry, nullptr);
  Arc(c, x, y, {0, 360}, rx, ry);
}

void Sector(Canvas& c, int x, int y, int start, int end, int rx, int ry) {
  x = Wrap16(x), y = Wrap16(y), rx = WrapWord(rx), ry = WrapWord(ry);
  const Span span = AngleSpan(start, end);
  FillInside(c, x, y, rx, ry, &span);
  Arc(c, x, y, span, rx, ry);
  for (int a : {span.start, span.start + span.length}) {
    const Point p = AnglePoint(x, y, a, rx, ry);
    PatternedLine(c, x, y, p.x, p.y, 0xFFFF);
  }
}

void FloodFill(Canvas& c, int x, int y, int border) {
  x = Wrap16(x), y = Wrap16(y);
  border &= 15;
  const int width = c.width(), height = c.height();
  if (x < 0 || x >= width || y < 0 || y >= height || c.Peek(x, y) == border) return;
  const std::vector<std::uint8_t> colours = c.pixels();
  std::vector<bool> inside(colours.size(), false);
  auto open = [&](int px, int py) {
    const auto i = static_cast<std::size_t>(py * width + px);
    return !inside[i] && colours[i] != border;
  };
  std::vector<Point> stack{{x, y}};
  std::vector<std::pair<int, int>> spans;
  std::vector<int> span_ends;
  while (!stack.empty()) {
    const Point s = stack.back();
    stack.pop_back();
    if (!open(s.x, s.y)) continue;
    int left = s.x, right = s.x;
    while (left > 0 && open(left - 1, s.y)) --left;
    while (right < width - 1 && open(right + 1, s.y)) ++right;
    for (int px = left; px <= right; ++px)
      inside[static_cast<std::size_t>(s.y * width + px)] = true;
    spans.emplace_back(s.y, left);
    span_ends.push_back(right);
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
    c.FillSpan(spans[i].first, spans[i].second, span_ends[i]);
}

void OutTextXY(Canvas& c, int x, int y, const pc::ShortString& text, const pc::StrokeFont* font) {
  const pc::GraphLibState& g = Lib();
  const double fx = g.size == 0 ? static_cast<double>(g.mult_x) / g.div_x : g.size / 4.0;
  const double fy = g.size == 0 ? static_cast<double>(g.mult_y) / g.div_y : g.size / 4.0;
  auto scaled = [](double units, double factor) {
    return static_cast<int>(std::lround(units * factor));
  };
  const int n = std::clamp(g.size, 1, 10);
  int width = 0;
  if (font) {
    for (std::uint8_t ch : text) width += font->glyphs[ch].width;
    width = scaled(width, fx);
  } else {
    width = 8 * n * static_cast<int>(text.size());
  }
  const std::int64_t left = Wrap16(x), top = Wrap16(y);
  const bool vertical = g.direction == pc::kVertDir;
  auto map = [&](std::int64_t ox, std::int64_t oy, std::int64_t& px, std::int64_t& py) {
    px = vertical ? left + oy : left + ox;
    py = vertical ? top + width - 1 - ox : top + oy;
  };
  if (!font) {
    int ox = 0;
    for (std::uint8_t ch : text) {
      const pc::BitmapGlyph& glyph = pc::kBitmapFont8x8[ch];
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
          if (!(glyph[static_cast<std::size_t>(row)] & (0x80 >> col))) continue;
          for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
              std::int64_t px, py;
              map(ox + col * n + j, row * n + i, px, py);
              c.Plot(px, py, g.colour);
            }
        }
      ox += 8 * n;
    }
    return;
  }
  int units = 0;
  for (std::uint8_t ch : text) {
    const pc::StrokeGlyph& glyph = font->glyphs[ch];
    std::int64_t pen_x, pen_y;
    map(scaled(units, fx), scaled(font->top, fy), pen_x, pen_y);
    for (const pc::Stroke& s : glyph.strokes) {
      std::int64_t px, py;
      map(scaled(units + s.x, fx), scaled(font->top - s.y, fy), px, py);
      if (s.draw) PatternLine(c, pen_x, pen_y, px, py, 0, 0, 0xFFFF, g.colour);
      pen_x = px;
      pen_y = py;
    }
    units += glyph.width;
  }
}

}  // namespace graphref
