// Where the graphics page goes in the picture area of 80 x 25 cells: the
// whole-number factors for the common cell sizes, the smooth fill, and the
// page pixel under a screen pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <string>

#include "platform/display/terminal/graphics_geometry.h"

namespace {

using pc::term::FitPicture;
using pc::term::GraphicsScale;
using pc::term::PagePixelAt;
using pc::term::PictureGeometry;

std::string Label(int cell_w, int cell_h) {
  return std::to_string(cell_w) + "x" + std::to_string(cell_h);
}

TEST(PictureGeometry, ExactFactorsForEachCellSize) {
  // The 640 x 350 page; its pixels are 1.37 times as tall as wide on the
  // PC's 4:3 monitor, so no whole factors keep them exactly.
  struct Case {
    int cell_w, cell_h;
    PictureGeometry want;
  } cases[] = {
      // Smaller than the page: the largest 4:3 picture, scaled down.
      {6, 12, {480, 300, 400, 300, 40, 0, 0, 0}},
      {7, 14, {560, 350, 466, 350, 47, 0, 0, 0}},
      {8, 14, {640, 350, 640, 350, 0, 0, 1, 1}},
      {8, 16, {640, 400, 640, 350, 0, 25, 1, 1}},
      {9, 18, {720, 450, 640, 350, 40, 50, 1, 1}},
      {10, 19, {800, 475, 640, 350, 80, 62, 1, 1}},
      {10, 20, {800, 500, 640, 350, 80, 75, 1, 1}},
      {12, 24, {960, 600, 640, 350, 160, 125, 1, 1}},
      // Twice as tall covers more of the picture in the right proportions
      // than once: 640 x 700 holds a 4:3 picture of 640 x 480, 640 x 350
      // one of 467 x 350.
      {14, 28, {1120, 700, 640, 700, 240, 0, 1, 2}},
      {16, 32, {1280, 800, 1280, 700, 0, 50, 2, 2}},
      {20, 40, {1600, 1000, 1280, 700, 160, 150, 2, 2}},
      {0, 0, {640, 350, 640, 350, 0, 0, 1, 1}},   // unknown: the page's own cells
      {10, 0, {640, 350, 640, 350, 0, 0, 1, 1}},  // half known is unknown
  };
  for (const Case& c : cases) {
    const PictureGeometry g = FitPicture(640, 350, c.cell_w, c.cell_h, GraphicsScale::kExact);
    EXPECT_EQ(g, c.want) << Label(c.cell_w, c.cell_h) << ": " << g.width << "x" << g.height
                         << " at " << g.left << "," << g.top << " factors " << g.scale_x << "x"
                         << g.scale_y;
  }
}

TEST(PictureGeometry, WithinALimitFromTheTopLeft) {
  struct Case {
    int cell_w, cell_h, max_right, max_bottom;
    GraphicsScale scale;
    PictureGeometry want;
  } cases[] = {
      // 2 x 2 would be 1280 wide: 1 x 2, moved left of the middle (480).
      {20, 40, 1000, 1000, GraphicsScale::kExact, {1600, 1000, 640, 700, 360, 150, 1, 2}},
      {16, 32, 1000, 1000, GraphicsScale::kExact, {1280, 800, 640, 700, 320, 50, 1, 2}},
      {10, 20, 1000, 1000, GraphicsScale::kExact, {800, 500, 640, 350, 80, 75, 1, 1}},
      // Less room than the page: the largest 4:3 picture in the room.
      {8, 14, 600, 300, GraphicsScale::kExact, {640, 350, 400, 300, 120, 0, 0, 0}},
      {13, 27, 1000, 1000, GraphicsScale::kSmooth, {1040, 675, 1000, 675, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const PictureGeometry g =
        FitPicture(640, 350, c.cell_w, c.cell_h, c.scale, c.max_right, c.max_bottom);
    EXPECT_EQ(g, c.want) << Label(c.cell_w, c.cell_h) << ": " << g.width << "x" << g.height
                         << " at " << g.left << "," << g.top;
  }
}

TEST(PictureGeometry, SmoothFillsTheWholeArea) {
  for (auto [w, h] : {std::pair{10, 20}, std::pair{6, 12}, std::pair{0, 0}}) {
    const PictureGeometry g = FitPicture(640, 350, w, h, GraphicsScale::kSmooth);
    EXPECT_EQ(std::pair(g.width, g.height), std::pair(g.area_width, g.area_height)) << Label(w, h);
    EXPECT_EQ(std::pair(g.left, g.top), std::pair(0, 0)) << Label(w, h);
    EXPECT_EQ(g.scale_x, 0) << Label(w, h);
  }
}

TEST(PictureGeometry, PagePixelUnderAScreenPixel) {
  struct Case {
    int cell_w, cell_h, x, y;
    std::pair<int, int> want;
    const char* where;
  } cases[] = {
      {10, 20, 0, 0, {0, 0}, "the area's corner, in the margin"},
      {10, 20, 80, 75, {0, 0}, "the picture's top left"},
      {10, 20, 719, 424, {639, 349}, "its bottom right"},
      {10, 20, 799, 499, {639, 349}, "the area's far corner"},
      {10, 20, 10, 250, {0, 175}, "the left margin"},
      {10, 20, 760, 30, {639, 0}, "the top right margin"},
      {10, 20, 400, 250, {320, 175}, "the middle"},
      {16, 32, 0, 50, {0, 0}, "2 x 2: top left"},
      {16, 32, 3, 53, {1, 1}, "2 x 2: the second pixel each way"},
      {16, 32, 1279, 749, {639, 349}, "2 x 2: bottom right"},
      {16, 32, 640, 400, {320, 175}, "2 x 2: the middle"},
      {6, 12, 40, 0, {0, 0}, "scaled down: top left"},
      {6, 12, 439, 299, {638, 348}, "scaled down: bottom right"},
  };
  for (const Case& c : cases) {
    const PictureGeometry g = FitPicture(640, 350, c.cell_w, c.cell_h, GraphicsScale::kExact);
    EXPECT_EQ(PagePixelAt(g, c.x, c.y, 640, 350), c.want)
        << Label(c.cell_w, c.cell_h) << " " << c.where;
  }
  const PictureGeometry smooth = FitPicture(640, 350, 10, 20, GraphicsScale::kSmooth);
  EXPECT_EQ(PagePixelAt(smooth, 400, 250, 640, 350), (std::pair{320, 175}));
  EXPECT_EQ(PagePixelAt(smooth, 799, 499, 640, 350), (std::pair{639, 349}));
}

// xterm tells no cell size (and behind tmux the device's pixel size is
// tmux's guess), but the sixel image it shows now is its window.
TEST(PictureGeometry, CellFromTheSixelArea) {
  struct Case {
    int width, height, columns, rows;
    std::optional<std::pair<int, int>> want;
  } cases[] = {
      {800, 500, 80, 25, std::pair{10, 20}},
      {804, 504, 80, 25, std::pair{10, 20}},  // a border's pixels round away
      {1000, 1000, 80, 25, std::pair{12, 40}},
      {0, 0, 80, 25, std::nullopt},          // not told
      {800, 500, 0, 25, std::nullopt},       // no window
      {10000, 10000, 80, 25, std::nullopt},  // a limit, not a window
      {160, 100, 80, 25, std::nullopt},      // 2 x 4: no font
      {1600, 400, 80, 25, std::nullopt},     // wider than tall
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::term::CellFromSixelArea(c.width, c.height, c.columns, c.rows), c.want)
        << c.width << "x" << c.height << " over " << c.columns << "x" << c.rows;
}

}  // namespace

namespace {

// The sharp picture keeps the monitor's 4:3 at every cell size and within
// every limit of the largest image, and covers nearly all of the largest
// 4:3 picture that fits.
TEST(PictureGeometry, SharpIsTheLargestFourByThreePictureAtEveryCellSize) {
  struct Case {
    int cell_w, cell_h, max_right, max_bottom;
  } cases[] = {
      {6, 12, 0, 0},      {7, 14, 0, 0},       {8, 14, 0, 0},        {8, 16, 0, 0},
      {9, 18, 0, 0},      {10, 20, 0, 0},      {12, 24, 0, 0},       {14, 28, 0, 0},
      {15, 30, 0, 0},     {17, 33, 0, 0},      {20, 40, 0, 0},       {0, 0, 0, 0},
      {10, 20, 0, 486},   {15, 30, 1200, 726}, {20, 40, 1000, 1000}, {17, 33, 1000, 1000},
      {10, 20, 700, 400}, {8, 14, 600, 300},   {20, 40, 1600, 966},
  };
  for (const Case& c : cases) {
    const std::string label = Label(c.cell_w, c.cell_h) + " within " + std::to_string(c.max_right) +
                              "x" + std::to_string(c.max_bottom);
    const PictureGeometry g =
        FitPicture(640, 350, c.cell_w, c.cell_h, GraphicsScale::kSharp, c.max_right, c.max_bottom);
    const int room_w = c.max_right > 0 ? std::min(g.area_width, c.max_right) : g.area_width;
    const int room_h = c.max_bottom > 0 ? std::min(g.area_height, c.max_bottom) : g.area_height;
    EXPECT_NEAR(double(g.width) / g.height, 4.0 / 3.0, 0.02 * 4.0 / 3.0) << label;
    const double largest =
        std::min(double(room_w), room_h * 4.0 / 3.0) * std::min(double(room_h), room_w * 3.0 / 4.0);
    EXPECT_GE(double(g.width) * g.height, 0.9 * largest) << label;
    // Within the room, centred where the room allows.
    EXPECT_GE(g.left, 0) << label;
    EXPECT_GE(g.top, 0) << label;
    EXPECT_LE(g.left + g.width, room_w) << label;
    EXPECT_LE(g.top + g.height, room_h) << label;
    EXPECT_LE(std::abs((g.area_width - g.width) / 2 - g.left) * (room_w == g.area_width), 0)
        << label;
    EXPECT_LE(std::abs((g.area_height - g.height) / 2 - g.top) * (room_h == g.area_height), 0)
        << label;
  }
  // Two sizes as the terminal shows them: 10 x 20 cells (xterm -fs 12),
  // 15 x 30 (-fs 18), both within 6 pixels of the bottom row.
  EXPECT_EQ(FitPicture(640, 350, 10, 20, GraphicsScale::kSharp, 1000, 486),
            (PictureGeometry{800, 500, 648, 486, 76, 0, 0, 0}));
  EXPECT_EQ(FitPicture(640, 350, 15, 30, GraphicsScale::kSharp, 1200, 726),
            (PictureGeometry{1200, 750, 968, 726, 116, 0, 0, 0}));
}

}  // namespace
