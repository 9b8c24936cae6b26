// Elliptic arcs, filled ellipses and sectors.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/graph/draw.h"

namespace pc {

using graph::Lib;

namespace {

struct Point {
  int x, y;
};

// The outline's points in the quadrant x >= 0, y >= 0 (y downwards), from
// (0, ry) to (rx, 0): the midpoint algorithm. Degenerate radii give a line.
// visit(x, y) is called for each point in that order, x never decreasing and
// y never increasing (but for the degenerate line), until it returns false.
// Returns a bound on the points visited, for the drawing work: every step
// moves x up or y down, so they are at most the distance walked (counting
// them one by one would cost a tenth of a huge arc's walk).
template <class Visit>
std::uint64_t WalkQuadrant(int rx, int ry, Visit&& visit) {
  if (rx == 0 || ry == 0) {
    for (int x = 0; x <= rx; ++x)
      if (!visit(x, 0)) break;
    for (int y = 1; y <= ry; ++y)
      if (!visit(0, y)) break;
    return static_cast<std::uint64_t>(rx) + static_cast<std::uint64_t>(ry) + 1;
  }
  int x = 0, y = ry;
  auto walked = [&] { return static_cast<std::uint64_t>(x + (ry - y) + 1); };
  const double a2 = static_cast<double>(rx) * rx, b2 = static_cast<double>(ry) * ry;
  double dx = 0, dy = 2 * a2 * y;
  double d = b2 - a2 * ry + a2 / 4;
  while (dx < dy) {
    if (!visit(x, y)) return walked();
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
    if (!visit(x, y)) return walked();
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
  return walked();
}

// Which offsets (dx, dy) from a centre can land on the screen, `margin`
// pixels around it included: only those with |dx| <= x and
// near_y <= |dy| <= y.
struct Reach {
  int x, y;
  int near_y;
};

Reach ReachOf(int cx, int cy, int margin) {
  const int right = graph::kScreenWidth - 1 + margin, bottom = graph::ScreenHeight() - 1 + margin;
  Reach r{};
  r.x = std::max(right - cx, cx + margin);
  r.y = std::max(bottom - cy, cy + margin);
  r.near_y = cy < -margin ? -margin - cy : cy > bottom ? cy - bottom : 0;
  return r;
}

bool OnScreen(int x, int y, int margin) {
  return x >= -margin && x < graph::kScreenWidth + margin && y >= -margin &&
         y < graph::ScreenHeight() + margin;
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

// The outline within the span. Only points whose pen can reach the screen
// have their angle taken, and the walk stops where the rest of the quadrant
// is out of reach.
void Arc(int x, int y, const Span& span, int rx, int ry) {
  if (span.length == 0) {
    const Point p = AnglePoint(x, y, span.start, rx, ry);
    Pen(p.x, p.y);
    graph::Work(graph::kAngleWork);
    return;
  }
  const int margin = Lib().thickness == kThickWidth ? 1 : 0;
  const Reach reach = ReachOf(x, y, margin);
  const bool degenerate = rx == 0 || ry == 0;
  std::uint64_t angles = 0;
  const std::uint64_t steps = WalkQuadrant(rx, ry, [&](int qx, int qy) {
    if (!degenerate && (qx > reach.x || qy < reach.near_y)) return false;
    const Point mirrored[4] = {{qx, -qy}, {-qx, -qy}, {-qx, qy}, {qx, qy}};
    for (const Point& m : mirrored) {
      if (!OnScreen(x + m.x, y + m.y, margin)) continue;
      ++angles;
      if (InSpan(ParamAngle(m.x, m.y, rx, ry), span)) Pen(x + m.x, y + m.y);
    }
    return true;
  });
  graph::Work(steps * graph::kOutlineStepWork + angles * graph::kAngleWork);
}

// The first k of lo..hi where the monotone `pred` (false, then true) holds;
// hi + 1 when it never does.
template <class Pred>
int FirstTrue(int lo, int hi, Pred&& pred) {
  int end = hi + 1;
  while (lo < end) {
    const int mid = lo + (end - lo) / 2;
    if (pred(mid))
      end = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// FirstTrue, starting from a guess: outwards from `hint` in doubling steps
// to bracket the answer, then halving. A good guess costs two tests.
template <class Pred>
int FirstTrueNear(int lo, int hi, int hint, Pred&& pred) {
  if (lo > hi) return lo;
  hint = std::clamp(hint, lo, hi);
  if (pred(hint)) {
    for (int r = hint, step = 1;; step *= 2) {
      const int l = r - step;
      if (l < lo) return FirstTrue(lo, r - 1, pred);
      if (!pred(l)) return FirstTrue(l + 1, r - 1, pred);
      r = l;
    }
  }
  for (int l = hint, step = 1;; step *= 2) {
    const int r = l + step;
    if (r > hi) return FirstTrue(l + 1, hi, pred);
    if (pred(r)) return FirstTrue(l + 1, r - 1, pred);
    l = r;
  }
}

// Where the last row's run ends were, as guesses for the next row's.
using CutHints = std::array<int, 5>;

// Fills the pixels from..to of row py (offset dy from the centre) whose angle
// is within the span. Along a row off the centre line the angle moves one
// way only, so the relative angle that InSpan compares rises (or falls)
// steadily but for one jump where the angle passes the span's start: its
// pixels inside the span form a few runs, whose ends are found by halving
// with the very test the pixels are drawn by. (That takes atan2 never to run
// backwards as its argument moves one way, as the library's does.)
void FillRowInSpan(int x, int py, int dy, int from, int to, int rx, int ry, const Span& span,
                   CutHints& hints) {
  std::uint64_t angles = 0;
  auto angle = [&](int px) {
    ++angles;
    return ParamAngle(px - x, dy, rx, ry);
  };
  auto in = [&](int px) { return InSpan(angle(px), span); };
  // Runs of constant `in` start at the cuts: the row's ends, the wrap and
  // two in each part on either side of it.
  std::array<int, 7> cuts;
  cuts.fill(to + 1);  // unused cuts end the row: empty runs
  std::size_t n = 0;
  cuts[n++] = from;
  auto add_cuts = [&](int lo, int hi, bool rising, int& hint_a, int& hint_b) {
    if (lo > hi) return;
    // rel as InSpan computes it, monotone over lo..hi.
    auto rel = [&](int px) {
      double r = angle(px) - span.start;
      return r < 0 ? r + 360 : r;
    };
    const double low_end = span.length + 1e-9, high_start = 360 - 1e-9;
    if (rising) {
      hint_a = FirstTrueNear(lo, hi, hint_a, [&](int px) { return rel(px) > low_end; });
      hint_b = FirstTrueNear(lo, hi, hint_b, [&](int px) { return rel(px) >= high_start; });
    } else {
      hint_a = FirstTrueNear(lo, hi, hint_a, [&](int px) { return rel(px) < high_start; });
      hint_b = FirstTrueNear(lo, hi, hint_b, [&](int px) { return rel(px) <= low_end; });
    }
    cuts[n++] = hint_a;
    cuts[n++] = hint_b;
  };
  if (dy == 0) {
    // The angle is constant on either side of the centre.
    cuts[n++] = std::clamp(x, from, to + 1);
    cuts[n++] = std::clamp(x + 1, from, to + 1);
  } else {
    // Above the centre the angle falls from left to right, below it rises.
    const bool rising = dy > 0;
    const int wrap = hints[0] = FirstTrueNear(from, to, hints[0], [&](int px) {
      return rising ? angle(px) >= span.start : angle(px) < span.start;
    });
    cuts[n++] = wrap;
    // Left of the wrap (rising: angles below the start, rel = angle - start
    // + 360), right of it rel = angle - start; rel rises with the angle.
    add_cuts(from, wrap - 1, rising, hints[1], hints[2]);
    add_cuts(wrap, to, rising, hints[3], hints[4]);
  }
  std::sort(cuts.begin(), cuts.end());
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const int a = cuts[i], b = cuts[i + 1] - 1;
    if (a <= b && a <= to && in(a)) graph::FillSpan(py, a, std::min(b, to));
  }
  graph::Work(angles * graph::kAngleWork);
}

// Fills the ellipse's inside, or the part of it within the span, with the
// fill pattern: each screen row from the centre out to the outline's widest
// point on that row. Rows beyond the screen are not walked; once the outline
// is wider than the screen the rows left are whole.
void FillInside(int x, int y, int rx, int ry, const Span* span) {
  const Reach reach = ReachOf(x, y, 0);
  const int height = graph::ScreenHeight();
  std::array<int, 350> half;  // widest |dx| of each screen row; -1: not reached
  half.fill(-1);
  auto widen = [&](int qy, int w) {
    for (int py : {y - qy, y + qy})
      if (py >= 0 && py < height)
        half[static_cast<std::size_t>(py)] = std::max(half[static_cast<std::size_t>(py)], w);
  };
  const bool degenerate = rx == 0 || ry == 0;
  const std::uint64_t steps = WalkQuadrant(rx, ry, [&](int qx, int qy) {
    if (!degenerate && qy < reach.near_y) return false;
    if (!degenerate && qx > reach.x) {
      // Every row from here to the centre reaches past both screen edges.
      for (int q = std::min(qy, reach.y); q >= reach.near_y; --q) widen(q, reach.x);
      return false;
    }
    if (qy <= reach.y) widen(qy, qx);
    return true;
  });
  graph::Work(steps * graph::kOutlineStepWork);
  CutHints hints;
  hints.fill(x);
  for (int py = 0; py < height; ++py) {
    const int w = half[static_cast<std::size_t>(py)];
    if (w < 0) continue;
    const int from = std::max(x - w, 0), to = std::min(x + w, graph::kScreenWidth - 1);
    if (from > to) continue;  // the row lies beside the screen
    if (!span || span->length >= 360)
      graph::FillSpan(py, from, to);
    else
      FillRowInSpan(x, py, py - y, from, to, rx, ry, *span, hints);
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
