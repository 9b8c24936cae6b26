// The sharp scale of one axis: whole-number enlargement, then blends only
// where two source pixels meet, at most one screen pixel per edge.
#include "platform/display/sharp_axis.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using pc::MakeSharpAxis;
using pc::SharpAxis;

TEST(SharpScale, AnAxisBlendsAtMostOneScreenPixelPerEdge) {
  struct Case {
    int source, n;
  } cases[] = {{640, 648}, {640, 667},  {640, 968}, {640, 1333}, {350, 486},
               {350, 726}, {350, 1000}, {640, 640}, {350, 700},  {350, 342}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " to " + std::to_string(c.n));
    SharpAxis axis;
    MakeSharpAxis(c.source, c.n, axis);
    ASSERT_EQ(axis.first.size(), static_cast<std::size_t>(c.n));
    std::vector<int> blended_at_edge(static_cast<std::size_t>(c.source), 0);
    std::vector<int> pure(static_cast<std::size_t>(c.source), 0);
    for (int i = 0; i < c.n; ++i) {
      const int first = axis.first[static_cast<std::size_t>(i)];
      const int share = axis.share[static_cast<std::size_t>(i)];
      ASSERT_GE(first, 0);
      ASSERT_LT(first + (share > 0), c.source) << i;
      ASSERT_GE(share, 0);
      ASSERT_LT(share, 256);
      if (i > 0) {
        ASSERT_GE(first, axis.first[static_cast<std::size_t>(i) - 1]) << "in order";
      }
      if (share > 0)
        ++blended_at_edge[static_cast<std::size_t>(first)];
      else
        ++pure[static_cast<std::size_t>(first)];
    }
    for (int s = 0; s < c.source; ++s) {
      EXPECT_LE(blended_at_edge[static_cast<std::size_t>(s)], 1) << "edge after " << s;
      // Enlarged: every page pixel keeps at least (whole factor - 1) pure
      // screen pixels of its own.
      if (c.n >= c.source) {
        EXPECT_GE(pure[static_cast<std::size_t>(s)], c.n / c.source - 1) << "pixel " << s;
      }
    }
  }
  // Whole factors blend nothing.
  SharpAxis twice;
  MakeSharpAxis(350, 700, twice);
  EXPECT_EQ(std::set<int>(twice.share.begin(), twice.share.end()), std::set<int>{0});
}

}  // namespace
