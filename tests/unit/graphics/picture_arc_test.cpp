// The rotated arc's polyline: how many points, where the last one lies, the
// rounding of halves, and the spans that draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "graphics/picture.h"
#include "graphics/picture_arc.h"

namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    int rounded;
  };
  for (const Case& c :
       {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{-3.5, -4}, Case{0.5, 0}, Case{-0.5, 0},
        Case{2.4999, 2}, Case{2.5001, 3}, Case{-7.2, -7}, Case{1e30, 2147483647}})
    EXPECT_EQ(gfx::RoundHalfEven(c.value), c.rounded) << c.value;
}

TEST(RotatedArc, FullTurnHas34PointsStartingAtTheStartAngle) {
  const auto points = gfx::RotatedArcPoints(100, 100, 50, 30, 0, 360, 0);
  ASSERT_EQ(points.size(), 34u);
  EXPECT_EQ(points.front(), (gfx::ArcPoint{150, 100}));
}

TEST(RotatedArc, LastPointLiesBetween02And04RadiansPastTheEnd) {
  for (double end : {10.0, 45.0, 90.0, 180.0, 359.0}) {
    const auto points = gfx::RotatedArcPoints(0, 0, 10000, 10000, 0, end, 0);
    ASSERT_FALSE(points.empty());
    // The circle's point at angle t is (r cos t, -r sin t).
    const double t = std::atan2(-points.back().y, points.back().x);
    double past = t - end * std::numbers::pi / 180;
    while (past < 0) past += 2 * std::numbers::pi;
    EXPECT_GT(past, 0.2 - 1e-3) << end;
    EXPECT_LT(past, 0.4 + 1e-3) << end;
  }
}

TEST(RotatedArc, RotationTurnsCounterClockwiseAboutTheCentre) {
  // A flat ellipse turned by 90 degrees stands upright: its start point, on
  // the x axis before the turn, is above the centre (y grows downwards).
  const auto points = gfx::RotatedArcPoints(200, 100, 80, 10, 0, 90, 90);
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.front(), (gfx::ArcPoint{200, 20}));
}

TEST(RotatedArc, EndBelowStartGoesRoundThroughZero) {
  const auto wrapped = gfx::RotatedArcPoints(0, 0, 100, 100, 300, 60, 5);
  const auto plain = gfx::RotatedArcPoints(0, 0, 100, 100, 300, 420, 5);
  EXPECT_EQ(wrapped, plain);
  EXPECT_FALSE(wrapped.empty());
}

TEST(RotatedArc, SpansThatDrawNothing) {
  const double nan = std::nan("");
  const double inf = INFINITY;
  struct Case {
    double start, end;
  };
  for (const Case& c : {Case{90, 90}, Case{360, 0},  // equal after +360
                        Case{800, 10},               // still below after +360
                        Case{nan, 10}, Case{0, inf}, Case{-inf, 0}})
    EXPECT_TRUE(gfx::RotatedArcPoints(0, 0, 10, 10, c.start, c.end, 1).empty())
        << c.start << " " << c.end;
  EXPECT_TRUE(gfx::RotatedArcPoints(0, 0, 10, 10, 0, 90, inf).empty());
}

TEST(RotatedArc, WidestSpanOfSixteenBitAnglesIsNotCut) {
  const auto points = gfx::RotatedArcPoints(0, 0, 10, 10, -32768, 32767, 1);
  // Points at s, s + 0.2, ... while the one before lay below e + 0.2.
  const double span = (32767.0 + 32768.0) * std::numbers::pi / 180;
  EXPECT_EQ(points.size(), static_cast<std::size_t>(std::floor(span / 0.2)) + 3);
  EXPECT_LT(points.size(), gfx::kMaxArcPoints);
}

}  // namespace
