// Elliptic arcs, filled ellipses and sectors.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/graph/draw.h"

namespace pc {

using graph::Lib;

namespace {

struct Point {
  int x, y;
};

// The outline's points in the quadrant x >= 0, y >= 0 (y downwards), from
// (0, ry) to (rx, 0): the midpoint algorithm. Degenerate radii give a line.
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

// An arc's span: from `start` (0..359) counter-clockwise over `length`
// degrees (0 < length <= 360), or a single point (length 0).
struct Span {
  double start;
  double length;
};

Span AngleSpan(int start, int end) {
  const int s = ((start % 360) + 360) % 360;
  if (end == start) return {static_cast<double>(s), 0};
  int len = (((end - start) % 360) + 360) % 360;
  if (len == 0) len = 360;
  return {static_cast<double>(s), static_cast<double>(len)};
}

// The parameter angle (degrees, 0..360) of an offset from the centre (dy
// downwards) on an ellipse of radii rx, ry.
double ParamAngle(int dx, int dy, int rx, int ry) {
  double t = (rx == 0 || ry == 0)
                 ? std::atan2(-dy, dx)
                 : std::atan2(-static_cast<double>(dy) * rx, static_cast<double>(dx) * ry);
  t = t * 180 / std::numbers::pi;
  return t < 0 ? t + 360 : t;
}

bool InSpan(double angle, const Span& span) {
  if (span.length >= 360) return true;
  double rel = angle - span.start;
  if (rel < 0) rel += 360;
  return rel <= span.length + 1e-9 || rel >= 360 - 1e-9;
}

Point AnglePoint(int x, int y, double degrees, int rx, int ry) {
  const double t = degrees * std::numbers::pi / 180;
  return {x + static_cast<int>(std::lround(rx * std::cos(t))),
          y - static_cast<int>(std::lround(ry * std::sin(t)))};
}

// An outline pixel with the current thickness (a plus-shaped pen for 3).
void Pen(int x, int y) {
  const int colour = Lib().colour;
  graph::Plot(x, y, colour);
  if (Lib().thickness != kThickWidth) return;
  graph::Plot(x - 1, y, colour);
  graph::Plot(x + 1, y, colour);
  graph::Plot(x, y - 1, colour);
  graph::Plot(x, y + 1, colour);
}

void Arc(int x, int y, const Span& span, int rx, int ry) {
  if (span.length == 0) {
    const Point p = AnglePoint(x, y, span.start, rx, ry);
    Pen(p.x, p.y);
    return;
  }
  for (const Point& q : QuadrantPoints(rx, ry)) {
    const Point mirrored[4] = {{q.x, -q.y}, {-q.x, -q.y}, {-q.x, q.y}, {q.x, q.y}};
    for (const Point& m : mirrored)
      if (InSpan(ParamAngle(m.x, m.y, rx, ry), span)) Pen(x + m.x, y + m.y);
  }
}

// Fills the ellipse's inside, or the part of it within the span, with the
// fill pattern.
void FillInside(int x, int y, int rx, int ry, const Span* span) {
  std::vector<int> half(static_cast<std::size_t>(ry) + 1, 0);  // widest |dx| of each |dy|
  for (const Point& q : QuadrantPoints(rx, ry)) half[q.y] = std::max(half[q.y], q.x);
  const int height = graph::ScreenHeight();
  for (int dy = -ry; dy <= ry; ++dy) {
    const int py = y + dy;
    if (py < 0 || py >= height) continue;
    const int w = half[static_cast<std::size_t>(std::abs(dy))];
    const int from = std::max(x - w, 0), to = std::min(x + w, graph::kScreenWidth - 1);
    if (!span) {
      graph::FillSpan(py, from, to);
      continue;
    }
    int run = -1;
    for (int px = from; px <= to + 1; ++px) {
      const bool in = px <= to && InSpan(ParamAngle(px - x, dy, rx, ry), *span);
      if (in && run < 0) run = px;
      if (!in && run >= 0) {
        graph::FillSpan(py, run, px - 1);
        run = -1;
      }
    }
  }
}

}  // namespace

void Ellipse(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius) {
  if (!graph::BeginDrawing()) return;
  Arc(graph::Wrap16(x), graph::Wrap16(y), AngleSpan(start_angle, end_angle),
      graph::WrapWord(x_radius), graph::WrapWord(y_radius));
}

void FillEllipse(int x, int y, int x_radius, int y_radius) {
  if (!graph::BeginDrawing()) return;
  x = graph::Wrap16(x), y = graph::Wrap16(y);
  const int rx = graph::WrapWord(x_radius), ry = graph::WrapWord(y_radius);
  FillInside(x, y, rx, ry, nullptr);
  Arc(x, y, {0, 360}, rx, ry);
}

void Sector(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius) {
  if (!graph::BeginDrawing()) return;
  x = graph::Wrap16(x), y = graph::Wrap16(y);
  const int rx = graph::WrapWord(x_radius), ry = graph::WrapWord(y_radius);
  const Span span = AngleSpan(start_angle, end_angle);
  FillInside(x, y, rx, ry, &span);
  Arc(x, y, span, rx, ry);
  for (double a : {span.start, span.start + span.length}) {
    const Point p = AnglePoint(x, y, a, rx, ry);
    graph::PatternedLine(x, y, p.x, p.y, 0xFFFF);
  }
}

}  // namespace pc
