// The graphics page as an inline image (OSC 1337 File=), read back: the
// arguments, the cursor's cell, the padding for the offset within it and the
// PNG's pixels against the scaled page.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/display/terminal/graphics_inline.h"
#include "platform/display/terminal/graphics_placement.h"
#include "platform/display/terminal/graphics_presenter.h"
#include "platform/graph/ega.h"
#include "tests/support/image_stream_reader.h"

namespace {

using namespace pc::term;
using pc::PageImage;
using pc::Rgb;
using termtest::kTransparent;
using termtest::ReadInlineImage;

// Encodes a patterned 640 x 350 page as an inline image, reads the bytes back with ReadInlineImage
// and compares arguments, position and pixels with what the page and cell size demand. The first
// two tests hand a plan from PlanImage straight to InlineImageEncoder, for the exact and the
// smooth scale; the last goes through GraphicsPresenter, which needs its terminal and window set
// before a frame. An area of 24 rows instead of 25 stands for terminals whose cursor moves after
// an image.
constexpr const std::array<Rgb, 16>& kPalette = pc::kStandardColours;

// Packs a palette entry as 0xRRGGBB, the form in which the reader gives pixels; the mask keeps any
// number inside the 16 entries.
std::uint32_t Colour(int i) {
  const Rgb c = kPalette[static_cast<std::size_t>(i & 15)];
  return std::uint32_t{c.r} << 16 | c.g << 8 | c.b;
}

// Bands 3 pixels wide and 7 high with a checkerboard on top, so neighbours within a band differ
// and a shifted picture shows. Pixel (4, 7) is 1 + 1 + 1 = 3, pixel (5, 7) is 1 + 1 + 0 = 2.
PageImage TestPage() {
  PageImage p{640, 350, std::vector<std::uint8_t>(640 * 350)};
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      p.pixels[static_cast<std::size_t>(y * 640 + x)] =
          static_cast<std::uint8_t>((x / 3 + y / 7 + (x ^ y) % 2) % 16);
  return p;
}

TEST(InlineImages, ExactPicturePaddedToItsPixelInTheCell) {
  struct Case {
    int cell_w, cell_h, rows;  // rows of the area: 24 where the cursor moves
    // Whole factors expected; sy = 0 marks a picture that has none. 24 rows of 14 pixels are 336,
    // less than the page's 350, so it is scaled down and sx goes unread.
    int sx, sy;
  } cases[] = {{9, 18, 25, 1, 1},
               {10, 20, 25, 1, 1},
               {10, 20, 24, 1, 1},
               {16, 30, 25, 2, 2},
               {8, 14, 24, 1, 0}};
  const PageImage page = TestPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cell_w) + "x" + std::to_string(c.cell_h) + " in " +
                 std::to_string(c.rows) + " rows");
    InlineImageEncoder encoder;
    const ImagePlan plan = PlanImage(640, 350, c.cell_w, c.cell_h, GraphicsScale::kExact, c.rows);
    const auto img = ReadInlineImage(encoder.Frame(page, kPalette, plan));
    // Stops the whole test, since the lookups below need a stream that was read properly.
    ASSERT_EQ(img.error, "");
    EXPECT_EQ(img.arguments.at("inline"), "1");
    EXPECT_EQ(img.arguments.at("size"), std::to_string(img.png_size));
    EXPECT_EQ(img.arguments.at("preserveAspectRatio"), "0");
    EXPECT_EQ(img.arguments.at("doNotMoveCursor"), "1");
    EXPECT_EQ(img.arguments.at("width"), std::to_string(img.picture.width) + "px");
    EXPECT_EQ(img.arguments.at("height"), std::to_string(img.picture.height) + "px");
    // The padding: transparent columns and rows up to the picture's corner.
    int pad_x = 0, pad_y = 0;
    // Measured along the bottom row, which lies below any top padding, so only the left padding is
    // transparent there; the next loop uses the rightmost column for the same reason.
    while (pad_x < img.picture.width &&
           img.picture.At(pad_x, img.picture.height - 1) == kTransparent)
      ++pad_x;
    while (pad_y < img.picture.height &&
           img.picture.At(img.picture.width - 1, pad_y) == kTransparent)
      ++pad_y;
    // A full cell of padding would mean that the cursor should have started a cell further on.
    EXPECT_LT(pad_x, c.cell_w);
    EXPECT_LT(pad_y, c.cell_h);
    const int w = img.picture.width - pad_x, h = img.picture.height - pad_y;
    // The cursor counts cells from 1. With 10 x 20 cells and 25 rows the picture's top is (500 -
    // 350) / 2 = 75: row 4 gives 60, and 15 rows of padding the rest.
    const int x = (img.cursor_column - 1) * c.cell_w + pad_x;
    const int y = (img.cursor_row - 1) * c.cell_h + pad_y;
    EXPECT_EQ(x, (80 * c.cell_w - w) / 2) << "centred across";
    EXPECT_LE(y + h, c.rows * c.cell_h) << "within the rows that cannot scroll";
    if (c.sy > 0) {
      EXPECT_EQ(w, 640 * c.sx);
      EXPECT_EQ(h, 350 * c.sy);
      EXPECT_EQ(y, (c.rows * c.cell_h - h) / 2) << "centred down";
    }
    bool same = true;
    for (int py = 0; py < img.picture.height && same; ++py)
      for (int px = 0; px < img.picture.width && same; ++px) {
        const bool padding = px < pad_x || py < pad_y;
        // Each pixel takes the page pixel under its centre. At h = 700, row 2 gives 5 * 350 / 1400
        // = 1. The division must come before the * 640, or the row would not be whole.
        const std::uint32_t want = padding ? kTransparent
                                           : Colour(page.pixels[static_cast<std::size_t>(
                                                 (2 * (py - pad_y) + 1) * 350 / (2 * h) * 640 +
                                                 (2 * (px - pad_x) + 1) * 640 / (2 * w))]);
        // Ends both loops at the first wrong pixel, so a bad picture reports one failure instead
        // of thousands.
        same = img.picture.At(px, py) == want;
        EXPECT_TRUE(same) << px << "," << py;
      }
  }
}

TEST(InlineImages, SmoothGivesTheCellsForTheTerminalToScale) {
  for (int rows : {25, 24}) {
    InlineImageEncoder encoder;
    const PageImage page = TestPage();
    const auto img = ReadInlineImage(
        encoder.Frame(page, kPalette, PlanImage(640, 350, 10, 20, GraphicsScale::kSmooth, rows)));
    ASSERT_EQ(img.error, "");
    EXPECT_EQ(img.cursor_row, 1);
    EXPECT_EQ(img.cursor_column, 1);
    // No "px" here: a bare number counts cells, so the terminal stretches the unscaled page over
    // them.
    EXPECT_EQ(img.arguments.at("width"), "80");
    EXPECT_EQ(img.arguments.at("height"), std::to_string(rows));
    ASSERT_EQ(img.picture.width, 640);
    ASSERT_EQ(img.picture.height, 350);
    // The steps match the pattern's bands, taking one pixel from each.
    for (int y = 0; y < 350; y += 7)
      for (int x = 0; x < 640; x += 3)
        ASSERT_EQ(img.picture.At(x, y), Colour(page.pixels[static_cast<std::size_t>(y * 640 + x)]));
  }
}

TEST(InlineImages, PresenterCoversOneRowLessWhereTheCursorMoves) {
  for (bool keeps : {true, false}) {
    GraphicsPresenter p;
    GraphicsPresenter::Terminal t;
    t.kind = GraphicsKind::kInline;
    t.inline_keeps_cursor = keeps;
    p.SetTerminal(t);
    p.SetWindow(80, 25, 10, 20);
    EXPECT_EQ(p.CoveredCells(), (std::pair{80, keeps ? 25 : 24}));
    const auto img = ReadInlineImage(p.Frame(TestPage(), kPalette, 1, {}));
    ASSERT_EQ(img.error, "");
    // The image's bottom edge in pixels: at most 480 where the cursor moves, leaving the last row
    // free.
    EXPECT_LE((img.cursor_row - 1) * 20 + img.picture.height, (keeps ? 25 : 24) * 20);
    EXPECT_EQ(p.LeaveBytes(), "") << "inline images go with the cleared text";
  }
}

}  // namespace
