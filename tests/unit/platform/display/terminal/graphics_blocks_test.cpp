// The graphics page as block characters: which colours and quarters a cell
// gets from small fixture pages (fill patterns, stars, lines, bands), and
// the bytes for 8-colour terminals, where only the ink can be bright.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/display/terminal/graphics_blocks.h"
#include "platform/graph/ega.h"

namespace {

using namespace pc::term;
using pc::PageImage;

constexpr std::uint8_t kBlack = 0, kBlue = 1, kGreen = 2, kRed = 4, kLightGreen = 10,
                       kLightRed = 12, kYellow = 14, kWhite = 15, kDarkGrey = 8, kLightGrey = 7,
                       kLightCyan = 11;

// A 640 x 350 page, 8 x 14 pixels a cell on 80 x 25 cells, coloured by
// `colour(x, y)`.
template <typename F>
PageImage Page(F colour) {
  PageImage page{640, 350, std::vector<std::uint8_t>(640 * 350)};
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) page.pixels[static_cast<std::size_t>(y * 640 + x)] = colour(x, y);
  return page;
}

void Set(PageImage& page, int x, int y, std::uint8_t colour) {
  page.pixels[static_cast<std::size_t>(y * page.width + x)] = colour;
}

BlockCell CellOf(const PageImage& page, int column, int row,
                 BlockShapes shapes = BlockShapes::kQuadrants) {
  return MakeBlockPicture(page, 80, 25, shapes).At(column, row);
}

std::string Describe(const BlockCell& c) {
  return "mask " + std::to_string(c.mask) + " fg " + std::to_string(c.fg) + " bg " +
         std::to_string(c.bg);
}

// Blue dots on black over the whole page: the fill patterns of a night sky.
TEST(BlockPatterns, AnEvenlyDottedFillKeepsItsLook) {
  struct Case {
    const char* name;
    bool (*dot)(int x, int y);
    BlockCell want;
  } cases[] = {
      {"one pixel in 16",
       [](int x, int y) { return y % 4 == 0 && x % 4 == (y % 8 ? 2 : 0); },
       {0, kBlack, kBlack}},
      {"one in 8",
       [](int x, int y) { return y % 2 == 0 && x % 4 == (y % 4 ? 2 : 0); },
       {0, kBlack, kBlack}},
      {"one in 4", [](int x, int y) { return y % 2 == 0 && x % 2 == 0; }, {0, kBlack, kBlack}},
      {"one in 2, a checkerboard: a checker of quarters",
       [](int x, int y) { return (x + y) % 2 == 1; },
       {6, kBlue, kBlack}},
      {"one in 2 in squares of 2 x 2",
       [](int x, int y) { return (x / 2 + y / 2) % 2 == 1; },
       {6, kBlue, kBlack}},
      {"three in 4: blue",
       [](int x, int y) { return !(y % 2 == 0 && x % 2 == 0); },
       {0, kBlue, kBlue}},
  };
  for (const Case& c : cases) {
    const PageImage page = Page([&](int x, int y) { return c.dot(x, y) ? kBlue : kBlack; });
    const BlockPicture pic = MakeBlockPicture(page, 80, 25, BlockShapes::kQuadrants);
    for (const auto& [column, row] : {std::pair{0, 0}, {40, 12}, {79, 24}, {13, 7}})
      EXPECT_EQ(pic.At(column, row), c.want)
          << c.name << " at " << column << "," << row << ": " << Describe(pic.At(column, row));
  }
}

TEST(BlockPatterns, AnEvenMixInHalvesAlternatesFromCellToCell) {
  const PageImage page = Page([](int x, int y) { return (x + y) % 2 ? kBlue : kBlack; });
  const BlockPicture pic = MakeBlockPicture(page, 80, 25, BlockShapes::kHalves);
  EXPECT_EQ(pic.At(10, 5), (BlockCell{12, kBlue, kBlack})) << Describe(pic.At(10, 5));
  EXPECT_EQ(pic.At(11, 5), (BlockCell{3, kBlue, kBlack})) << Describe(pic.At(11, 5));
}

// A checkerboard band from the middle of row 3 down: the lower half of the
// cells above it shows the same checker, not a solid bar.
TEST(BlockPatterns, AnEvenMixCoveringHalfACellKeepsItsChecker) {
  const PageImage page =
      Page([](int x, int y) { return y >= 49 && (x + y) % 2 == 1 ? kBlue : kBlack; });
  const BlockPicture pic = MakeBlockPicture(page, 80, 25, BlockShapes::kQuadrants);
  EXPECT_EQ(pic.At(5, 3), (BlockCell{4, kBlue, kBlack})) << Describe(pic.At(5, 3));
  EXPECT_EQ(pic.At(5, 4), (BlockCell{6, kBlue, kBlack})) << Describe(pic.At(5, 4));
}

// A dotted band whose edges fall inside cells: the cells at its edges stay
// as dark as its middle, with no row or column of specks.
TEST(BlockPatterns, ADottedBandHasNoSpeckledEdges) {
  for (int every : {16, 4}) {
    const PageImage page = Page([&](int x, int y) {
      const bool in_band = x >= 12 && x <= 627 && y >= 63 && y <= 200;
      const bool dot =
          every == 4 ? (x % 2 == 0 && y % 2 == 0) : (y % 4 == 0 && x % 4 == (y % 8 ? 2 : 0));
      return in_band && dot ? kBlue : kBlack;
    });
    const BlockPicture pic = MakeBlockPicture(page, 80, 25, BlockShapes::kQuadrants);
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < 80; ++column)
        ASSERT_EQ(pic.At(column, row), (BlockCell{0, kBlack, kBlack}))
            << "1 in " << every << " at " << column << "," << row << ": "
            << Describe(pic.At(column, row));
  }
}

// The quadrants' top left pixels in the cell at column 5, row 3.
constexpr std::array<std::pair<int, int>, 4> kQuadrantAt = {
    {{40 + 1, 42 + 2}, {40 + 5, 42 + 3}, {40 + 2, 42 + 9}, {40 + 6, 42 + 11}}};

TEST(BlockDetails, ALoneStarShowsInItsQuadrant) {
  const auto dotted = [](int x, int y) {
    return y % 4 == 0 && x % 4 == (y % 8 ? 2 : 0) ? kBlue : kBlack;
  };
  for (bool on_dots : {false, true})
    for (std::size_t q = 0; q < 4; ++q) {
      for (int size : {1, 2}) {
        PageImage page = on_dots ? Page(dotted) : Page([](int, int) { return kBlack; });
        const auto [x, y] = kQuadrantAt[q];
        Set(page, x, y, kWhite);
        if (size == 2) Set(page, x + 1, y, kWhite);
        const BlockCell want{static_cast<std::uint8_t>(1u << q), kWhite, kBlack};
        EXPECT_EQ(CellOf(page, 5, 3), want)
            << "quadrant " << q << ", " << size << " pixels" << (on_dots ? " on a dotted sky" : "")
            << ": " << Describe(CellOf(page, 5, 3));
      }
    }
}

// Three stars of three colours in one black cell: the sky stays, the white
// star shows, the light grey one in the nearer of the two colours.
TEST(BlockDetails, StarsOfMoreColoursThanACellHas) {
  PageImage page = Page([](int, int) { return kBlack; });
  Set(page, 41, 44, kWhite);
  Set(page, 45, 45, kLightGrey);
  Set(page, 46, 53, kDarkGrey);
  EXPECT_EQ(CellOf(page, 5, 3), (BlockCell{3, kWhite, kBlack})) << Describe(CellOf(page, 5, 3));
}

TEST(BlockDetails, AStarInHalvesShowsInItsHalf) {
  PageImage page = Page([](int, int) { return kBlack; });
  Set(page, 46, 52, kDarkGrey);  // bottom half of the cell at 5, 3
  EXPECT_EQ(CellOf(page, 5, 3, BlockShapes::kHalves), (BlockCell{12, kDarkGrey, kBlack}));
}

TEST(BlockDetails, ThinLinesShow) {
  struct Case {
    const char* name;
    void (*draw)(PageImage&);
    BlockCell want;
  } cases[] = {
      {"across the top",
       [](PageImage& p) {
         for (int x = 0; x < 640; ++x) Set(p, x, 43, kYellow);
       },
       {3, kYellow, kBlack}},
      {"down the right half",
       [](PageImage& p) {
         for (int y = 0; y < 350; ++y) Set(p, 45, y, kYellow);
       },
       {10, kYellow, kBlack}},
      {"corner to corner",
       [](PageImage& p) {
         for (int i = 0; i < 14; ++i) Set(p, 40 + i * 8 / 14, 42 + i, kYellow);
       },
       {9, kYellow, kBlack}},
      {"three pixels wide, across the middle of the cell",
       [](PageImage& p) {
         for (int y = 0; y < 350; ++y)
           for (int x = 43; x <= 45; ++x) Set(p, x, y, kLightCyan);
       },
       {10, kLightCyan, kBlack}},
  };
  for (const Case& c : cases) {
    PageImage page = Page([](int, int) { return kBlack; });
    c.draw(page);
    EXPECT_EQ(CellOf(page, 5, 3), c.want) << c.name << ": " << Describe(CellOf(page, 5, 3));
  }
}

TEST(BlockDetails, AHalfAndHalfBandShowsAsHalves) {
  // Blue from the middle of row 3 down, over a black sky.
  const PageImage page = Page([](int, int y) { return y >= 49 ? kBlue : kBlack; });
  const BlockPicture pic = MakeBlockPicture(page, 80, 25, BlockShapes::kQuadrants);
  for (int column : {0, 5, 79}) {
    EXPECT_EQ(pic.At(column, 2), (BlockCell{0, kBlack, kBlack}));
    EXPECT_EQ(pic.At(column, 3), (BlockCell{12, kBlue, kBlack})) << Describe(pic.At(column, 3));
    EXPECT_EQ(pic.At(column, 4), (BlockCell{0, kBlue, kBlue}));
  }
}

// Pages of other sizes, down to fewer pixels than cells: every cell gets
// colours of the page (black where no pixel falls), and a star on a small
// page still shows.
TEST(BlockPages, OtherSizesGiveCellsOfTheirColours) {
  for (const auto& [w, h] : {std::pair{320, 200}, {641, 351}, {100, 37}, {7, 3}, {1, 1}}) {
    PageImage page{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), kBlue)};
    Set(page, w / 2, h / 2, kWhite);
    const BlockPicture pic = MakeBlockPicture(page, 80, 25, BlockShapes::kQuadrants);
    ASSERT_EQ(pic.cells.size(), 2000u);
    int lit = 0;
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < 80; ++column) {
        const BlockCell& c = pic.At(column, row);
        if (column * w / 80 == (column + 1) * w / 80 || row * h / 25 == (row + 1) * h / 25) {
          EXPECT_EQ(c, (BlockCell{0, kBlack, kBlack}))
              << w << " x " << h << ": no pixel falls in " << column << "," << row;
          continue;
        }
        EXPECT_TRUE(c.fg == kBlue || c.fg == kWhite) << w << " x " << h << ": " << Describe(c);
        lit += c.mask != 0 && c.fg == kWhite;
      }
    if (w >= 80 && h >= 25) {
      EXPECT_EQ(lit, 1) << w << " x " << h;
    }
  }
}

// ---- Page after page ---------------------------------------------------------

// Each page of a sequence drawn over the one before: the picture that the
// maker keeps up to date is the one made afresh.
struct Step {
  const char* name;
  std::function<void(PageImage&)> draw;
};

void ExpectAsIfMadeAfresh(PageImage page, std::span<const Step> steps, BlockShapes shapes) {
  BlockPictureMaker maker;
  PageImage drawn = page;
  const BlockPicture* picture = &maker.Make(page, nullptr, 80, 25, shapes);
  ASSERT_EQ(*picture, MakeBlockPicture(page, 80, 25, shapes));
  for (const Step& step : steps) {
    step.draw(page);
    picture = &maker.Make(page, &drawn, 80, 25, shapes);
    const BlockPicture fresh = MakeBlockPicture(page, 80, 25, shapes);
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < 80; ++column)
        ASSERT_EQ(picture->At(column, row), fresh.At(column, row))
            << step.name << " at " << column << "," << row << ": "
            << Describe(picture->At(column, row)) << ", afresh " << Describe(fresh.At(column, row));
    drawn = page;
  }
}

// The cell at column 5, row 3 keeps its pixels while those around it
// change; what it shows depends on them.
TEST(BlockPages, ACellIsMadeAgainWhenItsNeighboursChange) {
  const Step steps[] = {
      {"a lone star", [](PageImage& p) { Set(p, 42, 45, kWhite); }},
      {"four white dots in the cell to the right: the star is no longer lone",
       [](PageImage& p) {
         for (int y : {43, 46, 49, 52}) Set(p, 49 + y % 5, y, kWhite);
       }},
      {"the dots go: lone again",
       [](PageImage& p) {
         for (int y : {43, 46, 49, 52}) Set(p, 49 + y % 5, y, kBlack);
       }},
      {"three dots in the cell, none lone",
       [](PageImage& p) {
         Set(p, 42, 45, kBlack);
         Set(p, 41, 43, kWhite);
         Set(p, 44, 48, kWhite);
         Set(p, 47, 55, kWhite);
       }},
      {"a pixel across the right border joins the one in the corner",
       [](PageImage& p) { Set(p, 48, 54, kWhite); }},
      {"and one across the bottom border",
       [](PageImage& p) {
         Set(p, 48, 54, kBlack);
         Set(p, 46, 56, kWhite);
       }},
      {"that pixel goes", [](PageImage& p) { Set(p, 46, 56, kBlack); }},
  };
  for (BlockShapes shapes : {BlockShapes::kQuadrants, BlockShapes::kHalves})
    ExpectAsIfMadeAfresh(Page([](int, int) { return kBlack; }), steps, shapes);
  // Each step shows: the star goes dark next to the dots and back, the
  // joined pixel lights its quarter.
  PageImage page = Page([](int, int) { return kBlack; });
  BlockPictureMaker maker;
  std::vector<BlockCell> seen;
  PageImage drawn = page;
  maker.Make(page, nullptr, 80, 25, BlockShapes::kQuadrants);
  for (const Step& step : steps) {
    step.draw(page);
    seen.push_back(maker.Make(page, &drawn, 80, 25, BlockShapes::kQuadrants).At(5, 3));
    drawn = page;
  }
  EXPECT_EQ(seen[0], (BlockCell{1, kWhite, kBlack})) << Describe(seen[0]);
  EXPECT_EQ(seen[1], (BlockCell{0, kBlack, kBlack})) << Describe(seen[1]);
  EXPECT_EQ(seen[2], seen[0]);
  EXPECT_EQ(seen[3], (BlockCell{0, kBlack, kBlack})) << Describe(seen[3]);
  EXPECT_EQ(seen[4], (BlockCell{8, kWhite, kBlack})) << Describe(seen[4]);
  EXPECT_EQ(seen[5], seen[4]);
  EXPECT_EQ(seen[6], seen[3]);
}

// Moving stars of three colours, fill patterns drawn over them, lines, and
// the page cleared: page after page as an animation draws them.
TEST(BlockPages, AnAnimationGivesThePicturesMadeAfresh) {
  std::uint32_t seed = 1;
  auto random = [&seed](int n) {
    seed = seed * 134775813u + 1u;
    return static_cast<int>((std::uint64_t{seed} * static_cast<std::uint32_t>(n)) >> 32);
  };
  auto stars = [&](PageImage& p) {
    for (int i = 0; i < 300; ++i)
      Set(p, random(640), random(350), std::array{kWhite, kLightGrey, kYellow}[random(3)]);
  };
  auto box = [&](PageImage& p) {
    const int x0 = random(600), y0 = random(320), w = random(60), h = random(40);
    const int pattern = random(4);
    const auto colour = static_cast<std::uint8_t>(random(16));
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (pattern == 0 || (pattern == 1 && (x + y) % 2) || (pattern == 2 && x % 4 == 0) ||
            (pattern == 3 && (x == x0 || y == y0)))
          Set(p, x, y, colour);
  };
  auto clear = [](std::uint8_t colour) {
    return [colour](PageImage& p) { std::fill(p.pixels.begin(), p.pixels.end(), colour); };
  };
  const Step animation[] = {
      {"stars", stars},
      {"the stars move",
       [&](PageImage& p) {
         clear(kBlack)(p);
         stars(p);
       }},
      {"a box", box},
      {"boxes",
       [&](PageImage& p) {
         for (int i = 0; i < 8; ++i) box(p);
       }},
      {"stars over the boxes", stars},
      {"a line along a row of cell borders",
       [](PageImage& p) {
         for (int x = 0; x < 640; ++x) Set(p, x, 14 * 7, kLightCyan);
       }},
      {"cleared", clear(kBlue)},
      {"stars on blue", stars},
      {"unchanged", [](PageImage&) {}},
  };
  for (BlockShapes shapes : {BlockShapes::kQuadrants, BlockShapes::kHalves})
    for (int round = 0; round < 3; ++round)
      ExpectAsIfMadeAfresh(Page([](int, int) { return kBlack; }), animation, shapes);
}

// Without the page before, with other cells or shapes than last time, or
// on a page of another size, every cell is made.
TEST(BlockPages, SomethingElseThanLastTimeMakesEveryCell) {
  PageImage page = Page([](int x, int y) { return (x / 8 + y / 14) % 3 ? kBlue : kRed; });
  PageImage other = Page([](int x, int) { return x < 320 ? kGreen : kYellow; });
  const PageImage small{320, 200, std::vector<std::uint8_t>(320 * 200, kLightRed)};
  BlockPictureMaker maker;
  maker.Make(page, nullptr, 80, 25, BlockShapes::kQuadrants);
  EXPECT_EQ(maker.Make(other, nullptr, 80, 25, BlockShapes::kQuadrants),
            MakeBlockPicture(other, 80, 25, BlockShapes::kQuadrants))
      << "no page before";
  EXPECT_EQ(maker.Make(page, &other, 80, 25, BlockShapes::kHalves),
            MakeBlockPicture(page, 80, 25, BlockShapes::kHalves))
      << "other shapes";
  EXPECT_EQ(maker.Make(other, &page, 40, 25, BlockShapes::kHalves),
            MakeBlockPicture(other, 40, 25, BlockShapes::kHalves))
      << "other cells";
  EXPECT_EQ(maker.Make(small, &other, 40, 25, BlockShapes::kHalves),
            MakeBlockPicture(small, 40, 25, BlockShapes::kHalves))
      << "a smaller page";
  PageImage damaged = small;
  damaged.pixels.resize(10);
  EXPECT_EQ(maker.Make(damaged, &small, 40, 25, BlockShapes::kHalves),
            MakeBlockPicture(damaged, 40, 25, BlockShapes::kHalves))
      << "a damaged page";
  EXPECT_EQ(maker.Make(small, &damaged, 40, 25, BlockShapes::kHalves),
            MakeBlockPicture(small, 40, 25, BlockShapes::kHalves))
      << "after a damaged page";
}

// ---- Eight colours ----------------------------------------------------------

std::array<std::uint8_t, 16> Standard() {
  return StandardColours(pc::kStandardColours);
}

std::string Bytes8(std::initializer_list<BlockCell> cells) {
  BlockPicture pic{static_cast<int>(cells.size()), 1, cells};
  return BlockBytes(pic, nullptr, Standard(), ColourDepth::k8);
}

TEST(Blocks8, BrightColoursGoInFrontInBold) {
  struct Case {
    const char* name;
    BlockCell cell;
    const char* bytes;
  } cases[] = {
      {"a dark grey star: bold black", {1, kDarkGrey, kBlack}, "\x1b[1;30;40m\u2598"},
      {"light green over green", {1, kLightGreen, kGreen}, "\x1b[1;32;42m\u2598"},
      {"green over light green: swapped", {1, kGreen, kLightGreen}, "\x1b[1;32;42m\u259F"},
      {"light green alone: a full block", {0, kLightGreen, kLightGreen}, "\x1b[1;32m\u2588"},
      {"green alone: a blank", {0, kGreen, kGreen}, "\x1b[42m "},
      {"red over blue: no bold", {6, kRed, kBlue}, "\x1b[22;31;44m\u259E"},
      {"yellow on more of light red: light red in front",
       {1, kYellow, kLightRed},
       "\x1b[1;31;43m\u259F"},
      {"two bright ones on two quarters each: the background in front",
       {3, kLightRed, kYellow},
       "\x1b[1;33;41m\u2584"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Bytes8({c.cell}), std::string("\x1b[1;1H") + c.bytes + "\x1b[0m") << c.name;
}

TEST(Blocks8, BoldGoesOffForADarkInk) {
  EXPECT_EQ(Bytes8({{0, kWhite, kWhite}, {1, kRed, kBlack}, {1, kLightRed, kBlack}}),
            "\x1b[1;1H\x1b[1;37m\u2588\x1b[22;31;40m\u2598\x1b[1;31m\u2598\x1b[0m");
}

TEST(Blocks8, HalvesSwapToo) {
  // The Linux console: the top half dark over a bright bottom becomes the
  // bottom half bright over the dark.
  EXPECT_EQ(Bytes8({{3, kBlue, kLightGreen}}), "\x1b[1;1H\x1b[1;32;44m\u2584\x1b[0m");
}

// Both greens of the hills stay apart; the sixteen-colour form is as before.
TEST(Blocks8, TwoGreensFromAPage) {
  const PageImage page = Page([](int x, int) { return x < 320 ? kGreen : kLightGreen; });
  const BlockPicture pic = MakeBlockPicture(page, 80, 25, BlockShapes::kQuadrants);
  const std::string bytes = BlockBytes(pic, nullptr, Standard(), ColourDepth::k8);
  EXPECT_EQ(bytes.rfind("\x1b[1;1H\x1b[42m ", 0), 0u) << bytes.substr(0, 30);
  EXPECT_NE(bytes.find("\x1b[1;32m\u2588"), std::string::npos);
  const std::string bytes16 = BlockBytes(pic, nullptr, Standard(), ColourDepth::k16);
  EXPECT_NE(bytes16.find("\x1b[102m "), std::string::npos);
}

}  // namespace
