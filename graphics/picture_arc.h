// The points of a rotated arc (DrawRotatedArc in picture.h), apart from the
// drawing, so that their number and rounding can be checked.
#pragma once

#include <cstdint>
#include <vector>

namespace gfx {

struct ArcPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ArcPoint&) const = default;
};

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4), whatever
// the floating-point rounding mode. Clamped to the int range.
int RoundHalfEven(double value);

// The polyline DrawRotatedArc draws, first point first; empty when nothing
// is drawn.
std::vector<ArcPoint> RotatedArcPoints(std::int16_t x, std::int16_t y, std::int16_t x_radius,
                                       std::int16_t y_radius, double start_angle, double end_angle,
                                       double rotation);

}  // namespace gfx
