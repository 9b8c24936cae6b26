/*
 * Exercises the text library's drawing, cursor, string and start-up routines on an emulated
 * machine. The drawing tests capture the screen afterwards and compare characters and attributes
 * by column and row, counted from 1. The string and number tests touch no machine state and use no
 * fixture. The start-up test first leaves traces in the library's shared state, then starts it
 * again and checks that they are gone.
 */
#include "tui/screen.h"

#include <gtest/gtest.h>

#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/runner/scenario.h"
#include "platform/text/console.h"
#include "platform/text/video.h"
#include "tui/hot_areas.h"
#include "tui/mouse.h"
#include "tui/state.h"

namespace {
using namespace tui;
using pc::CaptureScreen;

class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    InitTextUi();
  }
};

TEST_F(Screen, LineFramesByStyle) {
  struct Case {
    // Of the styles tried, 1 gives double lines and the others single ones.
    int style;
    const char* top;
    const char* middle;
    const char* bottom;
  } cases[] = {{1, "╔══╗", "║  ║", "╚══╝"},
               {0, "┌──┐", "│  │", "└──┘"},
               {2, "┌──┐", "│  │", "└──┘"},
               {3, "┌──┐", "│  │", "└──┘"}};
  for (const Case& c : cases) {
    // A clean screen for each style, or the previous frame could stand in for cells this one
    // failed to draw.
    pc::ResetMachine();
    // Two opposite corners, both part of the frame: columns 3 to 6 and rows 2 to 4.
    DrawLineFrame(c.style, 3, 2, 6, 4);
    pc::Screen s = CaptureScreen();
    EXPECT_EQ(s.Text(3, 2, 4), c.top) << c.style;
    EXPECT_EQ(s.Text(3, 3, 4), c.middle) << c.style;
    EXPECT_EQ(s.Text(3, 4, 4), c.bottom) << c.style;
  }
}

TEST_F(Screen, CharFrameIsTheSameForExchangedCorners) {
  DrawCharFrame('*', 3, 2, 7, 5);
  pc::Screen a = CaptureScreen();
  pc::ResetMachine();
  DrawCharFrame('*', 7, 5, 3, 2);
  pc::Screen b = CaptureScreen();
  EXPECT_EQ(a.cells, b.cells);
  EXPECT_EQ(a.Text(3, 2, 5), "*****");
  EXPECT_EQ(a.Text(3, 3, 5), "*   *");
  EXPECT_EQ(a.Text(3, 5, 5), "*****");
}

TEST_F(Screen, FillWithLeftGreaterThanRightGoesRightFromLeft) {
  // The width is 10 - 7 + 1 = 4, laid out rightwards from the first column, so 10 to 13 and not 7
  // to 10.
  FillCharRect('#', 10, 2, 7, 3);
  pc::Screen s = CaptureScreen();
  EXPECT_EQ(s.Text(9, 2, 6), " #### ");  // columns 10..13
  EXPECT_EQ(s.Text(10, 3, 4), "####");
  pc::ResetMachine();
  FillCharRect('#', 1, 5, 3, 4);  // top > bottom: nothing
  EXPECT_FALSE(CaptureScreen().Contains("#"));
}

TEST_F(Screen, WriteCharRunOfZeroStillMovesTheCursor) {
  WriteCharRun('x', 12, 7, 0);
  EXPECT_EQ(pc::ConsoleWhereX(), 12);
  EXPECT_EQ(pc::ConsoleWhereY(), 7);
  EXPECT_FALSE(CaptureScreen().Contains("x"));
}

TEST_F(Screen, AttrRunsChangeAttributesOnlyInBothDirections) {
  WriteAt("abcd"_cp, 5, 5);
  WriteAt("e"_cp, 5, 6);
  // Direction 1 goes right: columns 5 to 7 get 14 + 16 * 1 = 0x1E. The run down then gives rows 5
  // and 6 15 + 16 * 4 = 0x4F and, coming later, wins the shared cell (5, 5).
  PaintAttrRun(1, 5, 5, 3, 14, 1);
  PaintAttrRun(2, 5, 5, 2, 15, 4);  // downwards
  pc::Screen s = CaptureScreen();
  EXPECT_EQ(s.Text(5, 5, 4), "abcd");
  EXPECT_EQ(s.Text(5, 6, 1), "e");
  EXPECT_EQ(s.Attr(5, 5), 0x4F);
  EXPECT_EQ(s.Attr(5, 6), 0x4F);
  EXPECT_EQ(s.Attr(6, 5), 0x1E);
  EXPECT_EQ(s.Attr(7, 5), 0x1E);
  EXPECT_EQ(s.Attr(8, 5), 0x07);
  EXPECT_EQ(s.Attr(5, 7), 0x07);
  // Paper 8..15 sets the blink bit, computed in 8 bits.
  PaintAttrRect(1, 1, 2, 1, 15, 12);
  // 15 + 16 * 12 = 207 = 0xCF, with bit 7 set.
  EXPECT_EQ(CaptureScreen().Attr(2, 1), 0xCF);
}

TEST_F(Screen, CursorHideAndShowPairs) {
  // Show before any hide sets start 0, end 0.
  ShowCursor(true);
  EXPECT_EQ(pc::BiosReadCursor(0).start_line, 0);
  EXPECT_EQ(pc::BiosReadCursor(0).end_line, 0);

  SetCursorShape(6, 7);
  ShowCursor(false);
  EXPECT_EQ(pc::BiosReadCursor(0).start_line, 0x20);
  EXPECT_EQ(pc::BiosReadCursor(0).end_line, 7);
  ShowCursor(true);
  EXPECT_EQ(pc::BiosReadCursor(0).start_line, 6);

  // Two hides: the second saves the hidden shape, so show leaves it hidden.
  ShowCursor(false);
  ShowCursor(false);
  ShowCursor(true);
  EXPECT_EQ(pc::BiosReadCursor(0).start_line, 0x20);
}

TEST(Strings, IntToText) {
  // Includes both ends of the 32-bit range. The lowest is written as a subtraction because
  // 2147483648 does not fit in 32 signed bits before the minus applies.
  struct Case {
    std::int32_t v;
    const char* text;
  } cases[] = {{0, "0"},
               {-5, "-5"},
               {17142, "17142"},
               {2147483647, "2147483647"},
               {-2147483647 - 1, "-2147483648"}};
  for (auto c : cases) EXPECT_EQ(IntToText(c.v).ToUtf8(), c.text);
}

TEST(Strings, SpacesAndRemoveSpaces) {
  EXPECT_TRUE(Spaces(0).empty());
  EXPECT_EQ(Spaces(3), "   "_cp);
  EXPECT_TRUE(RemoveSpaces(""_cp).empty());
  // Spaces go from the middle as well as from the ends.
  EXPECT_EQ(RemoveSpaces("  a b\tc  "_cp), "ab\tc"_cp);  // tabs stay
}

TEST(Strings, NormalizePath) {
  // Spaces are dropped, one backslash at the end is dropped, and runs shrink until no pair is
  // left, so three in a row become one. A bare root loses its backslash too.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"c:\\ my dir\\\\sub\\", "c:\\mydir\\sub"},
      {"c:\\", "c:"},
      {"c:\\dir\\\\", "c:\\dir\\"},  // the trailing one goes first, then the pair
      {"", ""},
      {"a\\\\\\b", "a\\b"},
      {"\\\\", "\\"},  // one removed at the end, nothing doubled is left
  };
  for (auto c : cases)
    EXPECT_EQ(NormalizePath(ShortString::FromUtf8(c.in)).ToUtf8(), c.out) << c.in;
}

TEST(Longs, MaxMin) {
  EXPECT_EQ(MaxLong(-3, 2), 2);
  EXPECT_EQ(MinLong(-3, 2), -3);
}

// A program's start-up finds the library as it was never used, whatever an
// earlier run in the same process left behind.
TEST_F(Screen, InitTextUiStartsEveryPieceOfStateAfresh) {
  // The fixture starts without a mouse, so the library is started once more to find the driver.
  pc::MouseInstallDriver(true);
  InitTextUi();
  SetCursorShape(3, 7);
  ShowCursor(false);  // remembers 3..7
  TheTextUi().video_page = 1;
  TheTextUi().key_script.entries[0] = 5;
  TheTextUi().key_script.next = 1;
  TheTextUi().key_script.last = 1;
  TheTextUi().key_script_on = true;
  pc::ConsoleGotoXY(10, 5);
  // Takes columns 10 to 14 of row 5, so the later look at (12, 5) falls inside it.
  WriteHotLabel("label"_cp);
  TheTextUi().hot_zones.entries[0] = {1, 1, 5, 1, 77};
  TheTextUi().hot_zones.count = 1;
  SetClock(72, 25, 0, 7);
  pc::MouseQueueChangeAtCell(10, 10, 1);  // held down from here on
  // The poll makes the driver take the queued press; the click test below depends on it.
  pc::KeyPressed();
  ASSERT_TRUE(MouseLeftClick());
  ASSERT_FALSE(MouseLeftClick());  // latched while held

  // No ResetMachine before this: the button stays down in the machine while the library's state
  // starts anew.
  InitTextUi();
  EXPECT_TRUE(TheTextUi().mouse_present);
  ShowCursor(true);  // the remembered shape is 0 again
  EXPECT_EQ(pc::BiosReadCursor(0).start_line, 0);
  EXPECT_EQ(pc::BiosReadCursor(0).end_line, 0);
  EXPECT_EQ(TheTextUi().video_page, 0);
  EXPECT_FALSE(TheTextUi().key_script_on);
  EXPECT_EQ(HotAreaCode(12, 5), kKeyNone);
  EXPECT_EQ(HotAreaCode(1, 1), kKeyNone);
  EXPECT_EQ(TheTextUi().clock.column, 0);
  EXPECT_TRUE(MouseLeftClick());  // the latch is clear: the held button counts once more
}

TEST_F(Screen, ToneGoesToTheSpeaker) {
  Tone(500, 200);
  // Stops the test on an empty log, since the next line reads entry 0.
  ASSERT_EQ(pc::TheHardware().tone_log.size(), 1u);
  EXPECT_EQ(pc::TheHardware().tone_log[0].duration_ms, 200u);
}

}  // namespace
