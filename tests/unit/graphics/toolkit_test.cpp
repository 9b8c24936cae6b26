// The toolkit's start-up, font selection, pages and mouse calls.
#include <cmath>

#include "graphics/state.h"
#include "graphics/toolkit.h"
#include "platform/input/mouse.h"
#include "tests/unit/platform/graph/fixture.h"

namespace {

using graphtest::GraphTest;
using pc::operator""_cp;

// Graphics are not started by the fixture, so that the tests can make the toolkit's start-up calls
// themselves.
class ToolkitTest : public GraphTest {
 protected:
  bool StartGraph() const override { return false; }
};

// A font's number is its place in the order of registration, but its table row is another matter:
// row 1 holds number 5, Litt, and row 4 holds number 3, Bold. SetTextFont takes the row,
// SetTextStyle the number.
TEST_F(ToolkitTest, InitToolkitRegistersTheNineFontsInItsOrderAndShowsThePointer) {
  pc::MouseInstallDriver(true);
  gfx::InitToolkit();
  // Registered as Goth, Sans, Bold, Tscr, Litt, Trip, Simp, Lcom, Scri.
  const int numbers[10] = {0, 5, 1, 2, 3, 4, 6, 7, 8, 9};
  for (int row = 0; row < 10; ++row)
    EXPECT_EQ(gfx::TheToolkit().font_table[row].font_number, numbers[row]) << row;
  EXPECT_EQ(gfx::TheToolkit().font_table[4].x_divisor, 12);
  EXPECT_EQ(gfx::TheToolkit().font_table[4].y_divisor, 17);
  EXPECT_TRUE(gfx::TheToolkit().graph_mouse_present);
  EXPECT_TRUE(pc::MousePointerVisible());
}

TEST_F(ToolkitTest, WithoutAMouseDriverThePointerStaysHiddenAndTheCountIsZero) {
  gfx::InitToolkit();
  EXPECT_FALSE(gfx::TheToolkit().graph_mouse_present);
  // Starts at 7 so that the 0 expected below must have been written by the reset.
  std::uint16_t buttons = 7;
  EXPECT_FALSE(gfx::GraphMouseReset(buttons));
  EXPECT_EQ(buttons, 0);
  gfx::GraphMouseShow();
  EXPECT_FALSE(pc::MousePointerVisible());
}

// The driver counts, and shows the pointer only at 0. Reset leaves -1, the first show gives 0, two
// hides give -2, and one more show only reaches -1, so the pointer stays hidden.
TEST_F(ToolkitTest, ShowAndHideGoToTheDriversCounter) {
  pc::MouseInstallDriver(true);
  std::uint16_t buttons = 0;
  ASSERT_TRUE(gfx::GraphMouseReset(buttons));
  EXPECT_FALSE(pc::MousePointerVisible());
  gfx::GraphMouseShow();
  EXPECT_TRUE(pc::MousePointerVisible());
  gfx::GraphMouseHide();
  gfx::GraphMouseHide();
  gfx::GraphMouseShow();
  EXPECT_FALSE(pc::MousePointerVisible());
}

TEST_F(ToolkitTest, StartGraphicsSwitchesToModeOneOrGoesOnWithoutTheDriver) {
  gfx::StartGraphics();
  EXPECT_EQ(pc::GetGraphMode(), 1);
  // Graphics must be closed and the driver file removed before the second start, which then
  // returns normally with no mode set, read back as -1.
  pc::CloseGraph();
  std::filesystem::remove(Dir() / "egavga.bgi");
  gfx::StartGraphics();
  EXPECT_EQ(pc::GetGraphMode(), -1);
}

TEST_F(ToolkitTest, DrawAndShownPages) {
  gfx::StartGraphics();
  gfx::SetDrawPage(1);
  gfx::SetShownPage(1);
  EXPECT_EQ(pc::GetActivePage(), 1);
  EXPECT_EQ(pc::GetVisualPage(), 1);
  pc::PutPixel(3, 3, 12);
  EXPECT_EQ(pc::ReadVisualPage().pixels[3 * 640 + 3], 12);
  // The same spot on page 0 is still empty, so the pixel went to page 1 alone.
  gfx::SetShownPage(0);
  EXPECT_EQ(pc::ReadVisualPage().pixels[3 * 640 + 3], 0);
}

class ToolkitFontTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // Only these two stroked fonts get a file. The test of a missing font relies on Sans having
    // none.
    for (const char* f : {"Litt.Chr", "Bold.Chr"}) CopyFont(f);
    gfx::InitToolkit();
    gfx::StartGraphics();
  }
  // Size 4 draws a stroked font at its design size. The call also leaves that font and size
  // selected, which the tests use to draw their reference text.
  static int DesignWidth(int font_index, const pc::ShortString& s) {
    pc::SetTextStyle(gfx::TheToolkit().font_table[font_index].font_number, pc::kHorizDir, 4);
    return pc::TextWidth(s);
  }
  static int DesignHeight(int font_index) {
    pc::SetTextStyle(gfx::TheToolkit().font_table[font_index].font_number, pc::kHorizDir, 4);
    return pc::TextHeight(pc::ShortString());
  }
};

TEST_F(ToolkitFontTest, LittAtStepsOneIsItsDesignSize) {
  const int w = DesignWidth(1, "Привет, world"_cp);
  const int h = DesignHeight(1);
  // Drawn in the style that DesignHeight left selected, as the picture to compare with.
  pc::OutTextXY(10, 10, "Привет, world"_cp);
  const auto design = pc::ReadVisualPage().pixels;
  pc::ClearDevice();
  gfx::SetTextFont(1, 0, 1, 1);
  EXPECT_EQ(pc::GraphResult(), pc::kGrOk);
  EXPECT_EQ(pc::TextWidth("Привет, world"_cp), w);
  EXPECT_EQ(pc::TextHeight("Привет, world"_cp), h);
  pc::OutTextXY(10, 10, "Привет, world"_cp);
  EXPECT_EQ(pc::ReadVisualPage().pixels, design);
  // Two blank screens would be equal as well, so some ink must be there.
  EXPECT_GT(graphtest::CountPixels(10, 10, w, h), 50);
}

// Steps of 10 scale by 12 over the row's divisors, 12 across and 17 down: the width stays as
// designed, while a height of 34 would become 34 * 12 / 17 = 24.
TEST_F(ToolkitFontTest, BoldAtStepsTenIsTwelveTwelfthsWideAndTwelveSeventeenthsHigh) {
  const int w = DesignWidth(4, "Жук"_cp);
  const int h = DesignHeight(4);
  gfx::SetTextFont(4, 0, 10, 10);
  EXPECT_EQ(pc::TextWidth("Жук"_cp), w);
  EXPECT_EQ(pc::TextHeight("Жук"_cp), static_cast<int>(std::lround(h * 12.0 / 17)));
  pc::OutTextXY(0, 0, "H"_cp);
  const auto box = graphtest::InkBox();
  pc::SetTextStyle(gfx::TheToolkit().font_table[4].font_number, pc::kHorizDir, 4);
  pc::ClearDevice();
  pc::OutTextXY(0, 0, "H"_cp);
  const auto design = graphtest::InkBox();
  EXPECT_EQ(box.right - box.left, design.right - design.left);
  // The top and the bottom of the letter are rounded to whole pixels separately, so the height may
  // be off by one.
  EXPECT_NEAR(box.bottom - box.top, (design.bottom - design.top) * 12.0 / 17, 1.0);
}

// Row 0 ignores the steps of 3: two characters of 8 by 8 pixels measure 16 by 8, and the solid
// block inks 8 * 8 = 64 pixels.
TEST_F(ToolkitFontTest, RowZeroIsTheBitmapFontWithDivisorsZero) {
  gfx::SetTextFont(0, 0, 3, 3);
  EXPECT_EQ(pc::GraphResult(), pc::kGrOk);
  EXPECT_EQ(pc::TextWidth("ab"_cp), 16);
  EXPECT_EQ(pc::TextHeight("ab"_cp), 8);
  pc::OutTextXY(0, 0, pc::ShortString("\xDB"));
  EXPECT_EQ(graphtest::CountPixels(0, 0, 640, 350), 64);
  // The divisors 0 left the user size at the design size for a stroked font.
  pc::SetTextStyle(gfx::TheToolkit().font_table[1].font_number, pc::kHorizDir, 0);
  EXPECT_EQ(pc::TextWidth("ab"_cp), DesignWidth(1, "ab"_cp));
}

TEST_F(ToolkitFontTest, AMissingFontFileFallsBackSilentlyAndIndexTenDoesNothing) {
  gfx::SetTextFont(3, 0, 10, 10);  // Sans: no file here
  // The built-in font instead; the user size that replaced SetTextStyle's
  // size 5 is size 1 for it.
  EXPECT_EQ(pc::TextHeight("A"_cp), 8);
  gfx::SetTextFont(1, 0, 1, 1);
  const int w = pc::TextWidth("A"_cp);
  // The table ends at row 9. Steps of 50 would change the width plainly if row 10 were not
  // ignored.
  gfx::SetTextFont(10, 0, 50, 50);
  EXPECT_EQ(pc::TextWidth("A"_cp), w);
}

}  // namespace
