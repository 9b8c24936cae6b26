// The graphics library's clipped and skipping drawing against the slow
// reference drawing (reference_draw.h): lines crossing the screen's edges at
// every angle, in each style and thickness; arcs at the quadrant boundaries
// partly off the screen; sectors and filled ellipses far larger than the
// screen; flood fills of patterned regions; text at huge sizes. Every case
// must give the very same pixels.
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/graph/chr_font.h"
#include "reference_draw.h"
#include "tests/support/files.h"

namespace {

using graphref::Canvas;
using graphtest::GraphTest;
using pc::operator""_cp;

// Draws once with the library and once with the reference, from the same
// page and settings, and compares the pages.
void ExpectSamePixels(const std::function<void()>& fast, const std::function<void(Canvas&)>& slow,
                      const std::string& what) {
  // The copy must be taken before the library draws, since both drawings have to start from the
  // same page.
  Canvas reference = Canvas::OfActivePage();
  slow(reference);
  fast();
  // Reads the active page, so the comparison also works for tests that draw on page 1.
  const pc::PageImage page = pc::ReadPageImage(pc::GetActivePage());
  // Stops here if the sizes differ, because the loop below uses one index for both pictures.
  ASSERT_EQ(page.pixels.size(), reference.pixels().size());
  int wrong = 0;
  std::ostringstream first;
  for (std::size_t i = 0; i < page.pixels.size(); ++i) {
    if (page.pixels[i] == reference.pixels()[i]) continue;
    // Only the first difference is described and the rest are counted. On a page 640 wide, index
    // 641 is reported as (1, 1).
    if (wrong++ == 0)
      first << " first at (" << i % static_cast<std::size_t>(page.width) << ", "
            << i / static_cast<std::size_t>(page.width) << "): " << int{page.pixels[i]}
            << " instead of " << int{reference.pixels()[i]};
  }
  EXPECT_EQ(wrong, 0) << what << ":" << first.str();
}

struct Point {
  int x, y;
};

// Writes a call as text for failure messages: "Line" with 1 and 2 gives "Line(1, 2)". The first
// separator supplies the opening bracket, so the list must not be empty.
std::string Name(const char* call, std::initializer_list<int> args) {
  std::string s = call;
  const char* separator = "(";
  for (int a : args) {
    s += separator + std::to_string(a);
    separator = ", ";
  }
  return s + ')';
}

// Ends of lines: corners and edges of the screen and just beyond them, far
// away, at the 16-bit limits.
const std::vector<Point> kLineEnds = {
    {320, 175},       {0, 0},         {639, 349},      {-1, -1},      {640, 350},
    {-7, 100},        {700, 20},      {100, -13},      {300, 400},    {-20000, 175},
    {-32768, -32768}, {32767, 32767}, {32767, -32768}, {639, -32768}, {5000, 174}};

TEST_F(GraphTest, LinesCrossingTheEdgesInEveryStyleAndThicknessMatchTheReference) {
  // Lines between all the ends, and from a few centres out to points all
  // around them, every 360/40 degrees, near and far.
  std::vector<std::pair<Point, Point>> lines;
  // All 15 * 15 ordered pairs, so each line is drawn in both directions and each end also as a
  // line of a single point.
  for (const Point& a : kLineEnds)
    for (const Point& b : kLineEnds) lines.push_back({a, b});
  for (const Point& c : {Point{320, 175}, Point{-50, 100}, Point{700, 400}, Point{3, 346}})
    for (int r : {400, 60000})
      for (int i = 0; i < 24; ++i) {
        // 24 directions, 15 degrees apart. The added 0.01 turns them slightly off the axes and
        // diagonals, where rounding would be too easy. At radius 60000 many ends no longer fit in
        // 16 bits, so wrapping is compared as well.
        const double t = i * 2 * std::numbers::pi / 24 + 0.01;
        lines.push_back(
            {c,
             {c.x + static_cast<int>(r * std::cos(t)), c.y + static_cast<int>(r * std::sin(t))}});
      }
  // Nearly flat and nearly upright lines, the longest there are.
  lines.push_back({{-32768, 100}, {32767, 101}});
  lines.push_back({{-32768, 349}, {32767, 0}});
  lines.push_back({{200, -32768}, {201, 32767}});
  lines.push_back({{639, -32768}, {0, 32767}});

  // Every style thick, and solid thin.
  for (int style = pc::kSolidLn; style <= pc::kUserBitLn; ++style)
    for (int thickness : {pc::kNormWidth, pc::kThickWidth}) {
      // Thin lines are run for the solid and the user pattern only, which keeps the number of page
      // comparisons down.
      if (thickness == pc::kNormWidth && style != pc::kSolidLn && style != pc::kUserBitLn) continue;
      // The page is cleared once per style and not between batches. That works because each
      // comparison starts from a copy of the page as it then stands.
      pc::ClearDevice();
      pc::SetLineStyle(style, 0xE4B1, thickness);
      // Comparing whole pages is the costly part, so 50 lines share one comparison. A failure
      // names the first line of its batch, and the bad line may be any of the 50.
      for (std::size_t first = 0; first < lines.size(); first += 50) {
        const std::size_t end = std::min(lines.size(), first + 50);
        // Both sides go through this one loop and differ only in the function that draws a line,
        // so they get the same lines, order and colours.
        auto draw = [&](auto&& line) {
          for (std::size_t i = first; i < end; ++i) {
            // Colours run from 1 to 15 and never 0, which would not show on the blank page.
            // Neighbouring lines differ, so it matters which one ends up on top.
            pc::SetColor(1 + static_cast<int>(i % 15));
            line(lines[i].first, lines[i].second);
          }
        };
        ExpectSamePixels([&] { draw([](Point a, Point b) { pc::Line(a.x, a.y, b.x, b.y); }); },
                         [&](Canvas& c) {
                           draw([&](Point a, Point b) { graphref::Line(c, a.x, a.y, b.x, b.y); });
                         },
                         "style " + std::to_string(style) + " thickness " +
                             std::to_string(thickness) + ", from " +
                             Name("Line", {lines[first].first.x, lines[first].first.y,
                                           lines[first].second.x, lines[first].second.y}));
      }
    }
}

TEST_F(GraphTest, RectanglesPartlyOffTheScreenKeepTheirDashesAndMatchTheReference) {
  // Includes reversed corners, boxes with sides wholly off the screen, and -40000 and 40000, which
  // wrap to 25536 and -25536 and so change places.
  const int boxes[][4] = {{-10, -10, 650, 360},
                          {-3, 5, 300, 200},
                          {600, 300, 700, 400},
                          {320, -40000, 330, 40000},
                          {-32768, -32768, 32767, 32767},
                          {639, 349, 0, 0},
                          {-50, 100, -1, 200},
                          {100, 349, 200, 350}};
  for (int style : {pc::kDottedLn, pc::kCenterLn, pc::kUserBitLn})
    for (int thickness : {pc::kNormWidth, pc::kThickWidth}) {
      pc::ClearDevice();
      // 0x9C3F reads differently from each end, so a clipped side that restarts its pattern at the
      // screen's edge or runs it backwards gives other pixels.
      pc::SetLineStyle(style, 0x9C3F, thickness);
      auto draw = [&](auto&& rectangle) {
        int colour = 1;
        for (const auto& b : boxes) {
          // Each box has its own colour, 1 to 8, so the order of drawing shows where they overlap.
          pc::SetColor(colour++);
          rectangle(b[0], b[1], b[2], b[3]);
        }
      };
      ExpectSamePixels(
          [&] { draw([](int x1, int y1, int x2, int y2) { pc::Rectangle(x1, y1, x2, y2); }); },
          [&](Canvas& c) {
            draw([&](int x1, int y1, int x2, int y2) { graphref::Rectangle(c, x1, y1, x2, y2); });
          },
          "style " + std::to_string(style) + " thickness " + std::to_string(thickness));
    }
}

// Angle pairs at and across the quadrant boundaries.
const int kAngles[][2] = {{0, 90},   {90, 180}, {180, 270}, {270, 360}, {0, 360}, {45, 315},
                          {315, 45}, {0, 0},    {90, 90},   {-90, 270}, {359, 1}, {89, 91},
                          {1, 179},  {180, 0},  {270, 90},  {400, -50}};

TEST_F(GraphTest, ArcsAtTheQuadrantBoundariesPartlyOffTheScreenMatchTheReference) {
  // Centres on two corners, just off the edges, in the middle and far outside, so arcs are cut at
  // different places or missed altogether.
  const Point centres[] = {{0, 0},     {639, 349},   {320, -10},  {-5, 175},
                           {320, 175}, {-1500, 175}, {320, 2000}, {-32768, 32767}};
  // Zero radii are included: the ellipse shrinks to a line or to a single point but must still
  // match.
  const int radii[][2] = {{10, 10},    {300, 200}, {700, 30}, {30, 700}, {1600, 1200},
                          {2500, 100}, {0, 50},    {50, 0},   {0, 0}};
  for (int thickness : {pc::kNormWidth, pc::kThickWidth}) {
    pc::SetLineStyle(pc::kSolidLn, 0, thickness);
    for (const Point& c : centres) {
      // All radii and angles around one centre on one page.
      pc::ClearDevice();
      auto draw = [&](auto&& arc) {
        // Counts on through the 9 * 16 = 144 arcs of a page. The colours cycle through 1 to 15, so
        // no arc is drawn in the background colour.
        int colour = 0;
        for (const auto& r : radii)
          for (const auto& a : kAngles) {
            pc::SetColor(1 + colour++ % 15);
            arc(a[0], a[1], r[0], r[1]);
          }
      };
      ExpectSamePixels(
          [&] { draw([&](int s, int e, int rx, int ry) { pc::Ellipse(c.x, c.y, s, e, rx, ry); }); },
          [&](Canvas& cv) {
            draw([&](int s, int e, int rx, int ry) {
              graphref::Ellipse(cv, c.x, c.y, s, e, rx, ry);
            });
          },
          "thickness " + std::to_string(thickness) + " centre " + std::to_string(c.x) + ", " +
              std::to_string(c.y));
    }
  }
}

TEST_F(GraphTest, ArcsOfTheLargestRadiiMatchTheReference) {
  // Each row holds the centre, the start and end angles and the two radii. The centre row 70000
  // does not fit in 16 bits and wraps to 4464.
  const int cases[][6] = {
      {320, 175, 0, 360, 65535, 65535},    {320, 175, 80, 100, 65535, 400},
      {-32768, 175, 350, 10, 32767, 300},  {32767, -32768, 100, 200, 32767, 32767},
      {320, 70000, 45, 135, 65535, 65535}, {-600, 175, 300, 60, 1000, 65535}};
  for (int thickness : {pc::kNormWidth, pc::kThickWidth})
    for (const auto& a : cases) {
      // These arcs get a page each, so a failure names the exact call.
      pc::ClearDevice();
      pc::SetLineStyle(pc::kSolidLn, 0, thickness);
      pc::SetColor(14);
      ExpectSamePixels([&] { pc::Ellipse(a[0], a[1], a[2], a[3], a[4], a[5]); },
                       [&](Canvas& c) { graphref::Ellipse(c, a[0], a[1], a[2], a[3], a[4], a[5]); },
                       "thickness " + std::to_string(thickness) + " " +
                           Name("Ellipse", {a[0], a[1], a[2], a[3], a[4], a[5]}));
    }
}

// Sectors and filled ellipses: centre, angles (sectors), radii, fill style.
const int kBigShapes[][7] = {
    {320, 175, 0, 90, 65535, 65535, 1},    {320, 175, 45, 315, 65535, 65535, 9},
    {320, 175, 300, 30, 40000, 20000, 12}, {100, 300, 10, 350, 700, 650, 7},
    {-300, 175, 340, 20, 2000, 900, 2},    {320, -400, 250, 290, 800, 1200, 6},
    {700, 400, 100, 260, 65535, 300, 11},  {-32768, 0, 0, 45, 32767, 32767, 4},
    {320, 175, 90, 270, 65535, 1, 8},      {320, 175, 0, 180, 1, 65535, 3},
    {320, 175, 89, 91, 3000, 3000, 1},     {639, 0, 180, 270, 650, 360, 5},
    {-700, 500, 0, 359, 1000, 1000, 10},   {320, 175, 0, 360, 65535, 65535, 0},
    {2000, 175, 170, 190, 2500, 100, 1},   {320, 175, 180, 180, 500, 400, 1},
};

TEST_F(GraphTest, SectorsFarLargerThanTheScreenMatchTheReference) {
  pc::SetFillPattern({0x81, 0x3C, 0x66, 0xC3, 0x18, 0x7E, 0x24, 0xA5}, 5);
  for (const auto& s : kBigShapes) {
    // A blank page for each shape keeps one sector's fill from hiding a mistake in the next.
    pc::ClearDevice();
    if (s[6] != pc::kUserFill) pc::SetFillStyle(s[6], 3);
    pc::SetColor(12);
    ExpectSamePixels(
        [&] { pc::Sector(s[0], s[1], s[2], s[3], s[4], s[5]); },
        [&](Canvas& c) { graphref::Sector(c, s[0], s[1], s[2], s[3], s[4], s[5]); },
        Name("Sector", {s[0], s[1], s[2], s[3], s[4], s[5]}) + " style " + std::to_string(s[6]));
  }
}

TEST_F(GraphTest, FilledEllipsesFarLargerThanTheScreenMatchTheReference) {
  pc::SetFillPattern({0x81, 0x3C, 0x66, 0xC3, 0x18, 0x7E, 0x24, 0xA5}, 5);
  // Centre, radii and fill style. The first lies wholly to the right, from x = 1000; the second
  // just touches column 0, since -4000 + 4000 = 0. The next two reach in from above down to row
  // 100 and from below up to row 200, and the last two have zero radii.
  const int extra[][5] = {{5000, 175, 4000, 300, 1},  {-4000, 175, 4000, 300, 1},
                          {320, -2000, 100, 2100, 9}, {320, 2200, 100, 2000, 9},
                          {320, 175, 0, 0, 1},        {320, 175, 0, 65535, 1}};
  std::vector<std::array<int, 5>> shapes;
  // Reuses the sector shapes without their angles, which are entries 2 and 3.
  for (const auto& s : kBigShapes) shapes.push_back({s[0], s[1], s[4], s[5], s[6]});
  for (const auto& s : extra) shapes.push_back({s[0], s[1], s[2], s[3], s[4]});
  for (const auto& s : shapes) {
    pc::ClearDevice();
    if (s[4] != pc::kUserFill) pc::SetFillStyle(s[4], 3);
    pc::SetColor(12);
    ExpectSamePixels(
        [&] { pc::FillEllipse(s[0], s[1], s[2], s[3]); },
        [&](Canvas& c) { graphref::FillEllipse(c, s[0], s[1], s[2], s[3]); },
        Name("FillEllipse", {s[0], s[1], s[2], s[3]}) + " style " + std::to_string(s[4]));
  }
}

// The first ellipse ends at x = -500 + 300 = -200 and the second starts at x = 1200 - 300 = 900,
// so both cross the screen's rows without meeting any of its columns.
TEST_F(GraphTest, AFilledEllipseWhollyBesideTheScreenDrawsNothing) {
  // The screen's edge column used to be filled for such rows.
  for (const Point& c : {Point{-500, 175}, Point{1200, 100}}) {
    pc::ClearDevice();
    pc::FillEllipse(c.x, c.y, 300, 100);
    EXPECT_EQ(graphtest::CountPixels(0, 0, 640, 350), 0) << c.x;
  }
}

// A page of shapes whose borders make patterned regions: rings, boxes,
// crossing lines, a patterned bar in the border colour, a diagonal gap.
void DrawRegions() {
  // The callers run this before every fill, because the previous fill has changed the page.
  pc::ClearDevice();
  pc::SetColor(15);
  // Needed on each call, since the function itself ends with the dotted style set.
  pc::SetLineStyle(pc::kSolidLn, 0, pc::kNormWidth);
  pc::Rectangle(10, 10, 300, 200);
  pc::Ellipse(150, 100, 0, 360, 100, 60);
  pc::Ellipse(150, 100, 0, 360, 40, 20);
  // Runs from corner to corner of the box and cuts through both ellipses, which splits the rings
  // into separate regions.
  pc::Line(10, 10, 300, 200);
  pc::Line(0, 349, 639, 0);
  pc::SetFillStyle(8, 15);  // cross hatch in the border colour: a maze
  pc::Bar(400, 40, 560, 160);
  // Colour 7 is the border colour for one of the seeds below, so this pattern becomes walls there
  // and ordinary ground for the other seeds.
  pc::SetFillStyle(11, 7);
  pc::Bar(340, 220, 620, 330);
  pc::SetColor(15);
  pc::SetLineStyle(pc::kDottedLn, 0, pc::kNormWidth);
  // The dotted outline leaves gaps of two pixels through which a fill can pass.
  pc::Rectangle(350, 230, 610, 320);
  // Two border pixels that touch only at a corner, at the left edge of the screen.
  pc::PutPixel(0, 175, 15);
  pc::PutPixel(1, 176, 15);
}

TEST_F(GraphTest, FloodFillsOfPatternedRegionsMatchTheReference) {
  // Each seed is x, y and the border colour. Colour 3 is not used on the page, so that fill is
  // bounded by the screen alone. On the 200-row page the seeds at rows 225 to 349 lie off the
  // screen.
  const int seeds[][3] = {{150, 100, 15}, {30, 190, 15}, {150, 70, 15},  {600, 10, 15},
                          {480, 100, 15}, {401, 41, 15}, {500, 300, 15}, {345, 225, 15},
                          {480, 275, 7},  {0, 0, 7},     {639, 349, 3},  {150, 100, 0}};
  const int styles[] = {pc::kSolidFill, 9, pc::kUserFill, pc::kEmptyFill};
  pc::SetFillPattern({0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x00, 0x18, 0x81}, 15);
  for (int mode : {pc::kEgaHi, pc::kEgaLo})
    for (const auto& s : seeds)
      for (int style : styles) {
        if (mode == pc::kEgaLo && style != pc::kUserFill) continue;  // the short page: one style
        if (mode != pc::GetGraphMode()) {
          pc::SetGraphMode(mode);
          pc::SetFillPattern({0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x00, 0x18, 0x81}, 15);
        }
        // Has to come before the fill style is chosen, because drawing the regions sets styles and
        // colours of its own.
        DrawRegions();
        if (style == pc::kUserFill)
          pc::SetFillPattern({0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x00, 0x18, 0x81}, 15);
        else
          pc::SetFillStyle(style, style == 9 ? 15 : 4);  // 15: paints the border colour
        ExpectSamePixels([&] { pc::FloodFill(s[0], s[1], s[2]); },
                         [&](Canvas& c) { graphref::FloodFill(c, s[0], s[1], s[2]); },
                         "mode " + std::to_string(mode) + " style " + std::to_string(style) + " " +
                             Name("FloodFill", {s[0], s[1], s[2]}));
      }
}

TEST_F(GraphTest, FloodFillOnTheSecondPageMatchesTheReference) {
  // The comparison follows the active page, so selecting page 1 here is enough to test there. An
  // offset forgotten in the fill would show on page 0, which is checked at the end.
  pc::SetActivePage(1);
  DrawRegions();
  pc::SetFillStyle(5, 2);
  ExpectSamePixels([] { pc::FloodFill(600, 10, 15); },
                   [](Canvas& c) { graphref::FloodFill(c, 600, 10, 15); }, "page 1");
  pc::SetActivePage(0);
  EXPECT_EQ(graphtest::CountPixels(0, 0, 640, 350), 0);
}

// Adds a stroke font to the graphics fixture in two forms: the file for the library and the parsed
// strokes for the reference drawing.
class TextFastPathTest : public GraphTest {
 protected:
  // The font the library reads for "Sans", parsed here once more.
  pc::StrokeFont Sans() {
    CopyFont("Sans.Chr");
    const std::vector<std::uint8_t> bytes =
        testsupport::ReadByteVector(graphtest::FontDir() / "Sans.Chr");
    auto font = pc::ParseChrFont(bytes);
    // The function returns a value, so a fatal assertion cannot be used here. After a failed parse
    // the test goes on with an empty font and is already marked as failed.
    EXPECT_TRUE(font.has_value());
    return font.value_or(pc::StrokeFont{});
  }
};

TEST_F(TextFastPathTest, StrokedTextAtHugeSizesMatchesTheReference) {
  // Must come before InstallUserFont, because Sans() also copies in the font file.
  const pc::StrokeFont sans = Sans();
  const int font = pc::InstallUserFont("Sans"_cp);
  // 202 characters, within the 255 that a ShortString can hold.
  const auto long_text = pc::ShortString(std::string(200, 'W') + "Ag");
  const auto short_text = "Wg"_cp;
  // A text and its scale on each axis as a fraction: 7, 2, 9, 4 means 3.5 times as wide and 2.25
  // times as high. The text is held by pointer, so both strings must outlive the table.
  struct Case {
    const pc::ShortString* text;
    int mult_x, div_x, mult_y, div_y;
  };
  // The reference steps out every pixel of every stroke, so the largest
  // sizes go with a short text.
  const Case cases[] = {{&long_text, 1, 1, 1, 1},          {&long_text, 7, 2, 9, 4},
                        {&long_text, 50, 1, 2, 1},         {&long_text, 1, 1, 50, 1},
                        {&short_text, 40000, 3, 1, 40000}, {&short_text, 8000, 1, 8000, 1},
                        {&short_text, 65535, 1, 1, 1},     {&short_text, 1, 1, 65535, 1}};
  const Point places[] = {{0, 0}, {-20000, 100}, {-32768, 32767}};
  for (int direction : {pc::kHorizDir, pc::kVertDir})
    for (const Case& s : cases)
      for (const Point& p : places) {
        pc::ClearDevice();
        pc::SetTextStyle(font, direction, 0);
        // Follows SetTextStyle, so that these factors are the ones in force when the text is
        // drawn.
        pc::SetUserCharSize(s.mult_x, s.div_x, s.mult_y, s.div_y);
        pc::SetColor(9);
        ExpectSamePixels([&] { pc::OutTextXY(p.x, p.y, *s.text); },
                         [&](Canvas& c) { graphref::OutTextXY(c, p.x, p.y, *s.text, &sans); },
                         "direction " + std::to_string(direction) + " " +
                             Name("SetUserCharSize", {s.mult_x, s.div_x, s.mult_y, s.div_y}) +
                             " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
      }
}

TEST_F(TextFastPathTest, LongBitmapTextPartlyOffTheScreenMatchesTheReference) {
  std::string chars;
  // Uses the codes 0 to 254, zero included, which makes a text of the greatest length, 255.
  for (int i = 0; i < 255; ++i) chars += static_cast<char>(i);
  const pc::ShortString text(chars);
  // At size 1 a character is 8 pixels wide, so a horizontal text from x = -300 has 37.5 characters
  // off the screen and the edge cuts through the middle of one.
  const Point places[] = {{-300, 10}, {600, 340}, {-32768, 0}, {20, -500}, {5, 5}};
  for (int direction : {pc::kHorizDir, pc::kVertDir})
    for (int size : {1, 3, 10})
      for (const Point& p : places) {
        pc::ClearDevice();
        pc::SetTextStyle(pc::kDefaultFont, direction, size);
        pc::SetColor(11);
        // The reference gets a null font here, where the stroked text test passes the parsed one.
        ExpectSamePixels([&] { pc::OutTextXY(p.x, p.y, text); },
                         [&](Canvas& c) { graphref::OutTextXY(c, p.x, p.y, text, nullptr); },
                         "direction " + std::to_string(direction) + " size " +
                             std::to_string(size) + " at " + std::to_string(p.x) + ", " +
                             std::to_string(p.y));
      }
}

}  // namespace
