// Rotated arcs: the ellipse's parameter runs in steps of 0.2 radians; the
// loop tests before it steps, so the last point lies 0.2 to 0.4 radians past
// the end angle (a full turn gives 34 points).
#include "graphics/picture_arc.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "graphics/picture.h"
#include "platform/graph/graph.h"

namespace gfx {

namespace {
constexpr double kStep = 0.2;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
}  // namespace

int RoundHalfEven(double value) {
  constexpr double kLow = std::numeric_limits<int>::min();
  constexpr double kHigh = std::numeric_limits<int>::max();
  if (std::isnan(value)) return 0;
  if (value <= kLow) return std::numeric_limits<int>::min();
  if (value >= kHigh) return std::numeric_limits<int>::max();
  double whole = std::floor(value);
  const double fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<int>(whole);
}

std::vector<ArcPoint> RotatedArcPoints(std::int16_t x, std::int16_t y, std::int16_t x_radius,
                                       std::int16_t y_radius, double start_angle, double end_angle,
                                       double rotation) {
  std::vector<ArcPoint> points;
  if (!std::isfinite(start_angle) || !std::isfinite(end_angle) || !std::isfinite(rotation))
    return points;
  const double r = rotation * kRadiansPerDegree;
  if (end_angle < start_angle) end_angle += 360.0;
  const double s = start_angle * kRadiansPerDegree;
  const double e = end_angle * kRadiansPerDegree;
  if (e == s) return points;
  const double cos_r = std::cos(r), sin_r = std::sin(r);
  double a = s - kStep;
  while (a < e + kStep && points.size() < kMaxArcPoints) {
    a += kStep;
    const double u = x_radius * std::cos(a);
    const double v = y_radius * std::sin(a);
    points.push_back(
        {RoundHalfEven(x + u * cos_r - v * sin_r), RoundHalfEven(y - (u * sin_r + v * cos_r))});
  }
  return points;
}

namespace {
// The graphics library takes coordinates as 16-bit Integers.
ArcPoint AsDrawn(ArcPoint p) {
  return {static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y)};
}

// True when the segment lies wholly beyond one edge of the screen, with a
// pixel to spare for thick lines: drawing it would change nothing.
bool OffScreen(ArcPoint a, ArcPoint b) {
  const int right = pc::GetMaxX() + 1, bottom = pc::GetMaxY() + 1;
  return (a.x < -1 && b.x < -1) || (a.x > right && b.x > right) || (a.y < -1 && b.y < -1) ||
         (a.y > bottom && b.y > bottom);
}
}  // namespace

std::size_t DrawRotatedArc(std::int16_t x, std::int16_t y, std::int16_t x_radius,
                           std::int16_t y_radius, double start_angle, double end_angle,
                           double rotation) {
  const auto points = RotatedArcPoints(x, y, x_radius, y_radius, start_angle, end_angle, rotation);
  // Every line starts the line style's pattern afresh, so a segment off the
  // screen can be passed with MoveTo: a huge arc then costs its points, not
  // the length of its lines outside the screen.
  for (std::size_t i = 0; i < points.size(); ++i) {
    const ArcPoint p = AsDrawn(points[i]);
    if (i == 0 || OffScreen(AsDrawn(points[i - 1]), p))
      pc::MoveTo(p.x, p.y);
    else
      pc::LineTo(p.x, p.y);
  }
  return points.size();
}

}  // namespace gfx
