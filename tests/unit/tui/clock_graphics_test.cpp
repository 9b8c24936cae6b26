// The clock on a graphics screen: a bar in the paper colour two pixels
// beyond the text's top left and reaching its width and height, the text in
// the ink in the built-in 8 x 8 font, drawn only when the text changes.
#include <string>

#include "platform/dos/clock.h"
#include "platform/graph/bitmap_font.h"
#include "tests/unit/platform/graph/fixture.h"
#include "tui/clock.h"
#include "tui/screen.h"

namespace {

using graphtest::CountPixels;
using graphtest::GraphTest;

class GraphicsClock : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    tui::ClockOff();
  }
  void TearDown() override {
    tui::ClockOff();
    GraphTest::TearDown();
  }

  // The colour every pixel of the bar should have: the glyph's bits in the
  // ink, the rest of the bar in the paper.
  static void ExpectClockAt(int x, int y, const std::string& text, int ink, int paper) {
    const int width = static_cast<int>(text.size()) * 8;
    for (int py = y - 2; py <= y + 8; ++py) {
      for (int px = x - 2; px <= x + width; ++px) {
        int expected = paper;
        const int column = px - x, line = py - y;
        if (column >= 0 && column < width && line >= 0 && line < 8) {
          const auto ch = static_cast<std::uint8_t>(text[static_cast<std::size_t>(column / 8)]);
          const std::uint8_t bits = pc::kBitmapFont8x8[ch][static_cast<std::size_t>(line)];
          if (bits & (0x80 >> (column % 8))) expected = ink;
        }
        ASSERT_EQ(pc::GetPixel(px, py), expected) << "pixel " << px << "," << py;
      }
    }
  }
};

TEST_F(GraphicsClock, BarInThePaperBehindTheTextInTheInk) {
  pc::UseVirtualClock(12, 34, 56);
  tui::SetClock(500, 330, 14, 1);
  tui::RefreshClock();
  ExpectClockAt(500, 330, "12:34:56", 14, 1);
  // Nothing outside the bar: one pixel beyond each side stays black.
  EXPECT_EQ(CountPixels(497, 327, 70, 1), 0);  // above
  EXPECT_EQ(CountPixels(497, 339, 70, 1), 0);  // below
  EXPECT_EQ(CountPixels(497, 327, 1, 13), 0);  // left
  EXPECT_EQ(CountPixels(565, 327, 1, 13), 0);  // right
}

TEST_F(GraphicsClock, ShortTimesKeepTheirBlanksInsideTheBar) {
  pc::UseVirtualClock(9, 5, 3);
  tui::SetClock(100, 50, 15, 4);
  tui::RefreshClock();
  ExpectClockAt(100, 50, "9:5:3   ", 15, 4);
}

TEST_F(GraphicsClock, UsesTheBuiltInFontWhateverTextStyleWasSet) {
  pc::SetTextStyle(pc::kDefaultFont, pc::kVertDir, 4);
  pc::SetFillStyle(pc::kEmptyFill + 5, 9);
  pc::SetColor(3);
  pc::UseVirtualClock(10, 0, 7);
  tui::SetClock(20, 20, 0, 7);
  tui::RefreshClock();
  ExpectClockAt(20, 20, "10:0:7  ", 0, 7);
}

TEST_F(GraphicsClock, RedrawnOnlyWhenTheSecondsChange) {
  pc::UseVirtualClock(8, 0, 0);
  tui::SetClock(300, 100, 14, 1);
  tui::RefreshClock();
  pc::ClearDevice();
  pc::AdvanceVirtualClock(400);
  tui::RefreshClock();
  EXPECT_EQ(CountPixels(290, 90, 90, 30), 0) << "same text: not drawn again";
  pc::AdvanceVirtualClock(600);
  tui::RefreshClock();
  ExpectClockAt(300, 100, "8:0:1   ", 14, 1);
}

TEST_F(GraphicsClock, AtTheScreenEdgeOnlyTheVisiblePartIsDrawn) {
  pc::UseVirtualClock(23, 59, 59);
  tui::SetClock(600, 345, 14, 1);
  tui::RefreshClock();
  EXPECT_EQ(pc::GetPixel(598, 343), 1);
  EXPECT_EQ(pc::GetPixel(639, 343), 1);
  EXPECT_EQ(pc::GetPixel(599, 349), 1);
  EXPECT_EQ(pc::GetPixel(597, 349), 0);
}

}  // namespace
