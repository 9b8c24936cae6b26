// The sharp scale: whole-number enlargement, then blends only where two page
// pixels meet, at most one screen pixel per edge, and the hard edges of
// one-pixel lines and checkers kept hard.
#include "platform/display/terminal/graphics_sharp.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/display/terminal/graphics_sixel.h"

namespace {

using pc::MakeSharpAxis;
using pc::PageImage;
using pc::Rgb;
using pc::SharpAxis;
using pc::term::kSmoothColours;
using pc::term::PictureGeometry;
using pc::term::SharpColours;
using pc::term::SharpPageInto;
using pc::term::SmoothPalette;

constexpr std::array<Rgb, 16> kPalette = {{{0, 0, 0},
                                           {0, 0, 170},
                                           {0, 170, 0},
                                           {0, 170, 170},
                                           {170, 0, 0},
                                           {170, 0, 170},
                                           {170, 85, 0},
                                           {170, 170, 170},
                                           {85, 85, 85},
                                           {85, 85, 255},
                                           {85, 255, 85},
                                           {85, 255, 255},
                                           {255, 85, 85},
                                           {255, 85, 255},
                                           {255, 255, 85},
                                           {255, 255, 255}}};

// The 640 x 350 test page: one-pixel lines across and down every fourth
// pixel, a one-pixel checker board in the middle, colours that change at
// every line.
PageImage HardEdgedPage() {
  PageImage page{640, 350, std::vector<std::uint8_t>(640 * 350, 1)};
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      std::uint8_t c = 1;
      if (x >= 200 && x < 440 && y >= 100 && y < 250)
        c = (x + y) % 2 ? 15 : 0;
      else if (x % 4 == 0)
        c = 14;
      else if (y % 4 == 0)
        c = 4;
      page.pixels[static_cast<std::size_t>(y * 640 + x)] = c;
    }
  return page;
}

// Every screen pixel is a page colour or a blend of the page pixels it lies
// on; lines and checkers stay lines and checkers.
TEST(SharpScale, TheHardEdgesOfLinesAndCheckersStayHard) {
  const PageImage page = HardEdgedPage();
  const auto registers = SmoothPalette(kPalette);
  struct Case {
    int width, height;
  } cases[] = {{648, 486}, {968, 726}, {1333, 1000}, {1280, 700}};
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(label);
    const PictureGeometry g{.area_width = c.width + 10,
                            .area_height = c.height + 4,
                            .width = c.width,
                            .height = c.height,
                            .left = 5,
                            .top = 2};
    for (SharpColours colours : {SharpColours::kBlended, SharpColours::kPageColours}) {
      PageImage out;
      SharpPageInto(page, kPalette, g, colours, out);
      ASSERT_EQ(out.width, c.width + 5);
      ASSERT_EQ(out.height, c.height + 2);
      SharpAxis across, down;
      MakeSharpAxis(640, c.width, across);
      MakeSharpAxis(350, c.height, down);
      for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
          const int v = out.pixels[static_cast<std::size_t>(y * out.width + x)];
          if (x < 5 || y < 2) {
            ASSERT_EQ(v, 0) << "the margin at " << x << "," << y;
            continue;
          }
          const auto xi = static_cast<std::size_t>(x - 5), yi = static_cast<std::size_t>(y - 2);
          const int px = across.first[xi], py = down.first[yi];
          const int px1 = px + (across.share[xi] > 0), py1 = py + (down.share[yi] > 0);
          std::set<int> under;
          for (int sy : {py, py1})
            for (int sx : {px, px1})
              under.insert(page.pixels[static_cast<std::size_t>(sy * 640 + sx)]);
          if (under.size() == 1) {
            ASSERT_EQ(v, *under.begin()) << "on one page pixel at " << x << "," << y;
          } else if (colours == SharpColours::kPageColours) {
            ASSERT_TRUE(under.count(v)) << "a colour of its page pixels at " << x << "," << y;
          } else {
            ASSERT_LT(v, kSmoothColours);
            if (v >= 16) {
              // A blend lies between the colours it blends on each channel
              // (within the cube's step of 51).
              const Rgb& b = registers[static_cast<std::size_t>(v)];
              int lo_r = 255, hi_r = 0, lo_g = 255, hi_g = 0, lo_b = 255, hi_b = 0;
              for (int u : under) {
                const Rgb& p = kPalette[static_cast<std::size_t>(u)];
                lo_r = std::min<int>(lo_r, p.r), hi_r = std::max<int>(hi_r, p.r);
                lo_g = std::min<int>(lo_g, p.g), hi_g = std::max<int>(hi_g, p.g);
                lo_b = std::min<int>(lo_b, p.b), hi_b = std::max<int>(hi_b, p.b);
              }
              ASSERT_TRUE(b.r >= lo_r - 26 && b.r <= hi_r + 26 && b.g >= lo_g - 26 &&
                          b.g <= hi_g + 26 && b.b >= lo_b - 26 && b.b <= hi_b + 26)
                  << "blend " << v << " at " << x << "," << y;
            }
          }
        }
      // The vertical one-pixel lines (every fourth page column), on a row
      // between the horizontal ones: each a run apart from the next, in the
      // page's colours a pure yellow one; the blue between stays blue.
      const int y = 2 + c.height * 2 / 350 + 1;  // over page row 2
      const std::uint8_t* row = out.pixels.data() + static_cast<std::size_t>(y * out.width);
      int lines = 0, yellow = 0;
      for (int x = 5; x < out.width; ++x) {
        const bool line = row[x] != 1, starts = line && (x == 5 || row[x - 1] == 1);
        lines += starts;
        yellow += row[x] == 14 && (x == 5 || row[x - 1] != 14);
      }
      EXPECT_EQ(lines, 160);
      if (colours == SharpColours::kPageColours) {
        EXPECT_EQ(yellow, 160);
      }
    }
  }
}

TEST(SharpScale, AnythingThatDoesNotFitGivesNothing) {
  const PageImage page = HardEdgedPage();
  PageImage out{3, 3, std::vector<std::uint8_t>(9, 7)};
  SharpPageInto(page, kPalette, {.area_width = 100, .area_height = 100, .width = 101, .height = 50},
                SharpColours::kBlended, out);
  EXPECT_EQ(out.width, 0);
  EXPECT_TRUE(out.pixels.empty());
  SharpPageInto(PageImage{640, 350, std::vector<std::uint8_t>(10)}, kPalette,
                {.area_width = 100, .area_height = 100, .width = 100, .height = 75},
                SharpColours::kBlended, out);
  EXPECT_TRUE(out.pixels.empty()) << "a page shorter than its size";
}

}  // namespace
