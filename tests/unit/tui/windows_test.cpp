/*
 * Checks windows and saved screen regions cell by cell against captures of the emulated text
 * screen. OpenWindow saves the cells beneath the window and its shadow into a ScreenRegion, and
 * CloseWindow must put them back and release the heap they took. DrawWindow is tested alone for
 * frame, title and colours, while SaveRegion, RestoreRegion and FreeRegion are tested alone for
 * sizes, limits and video pages. The fixture fills the screen with a pattern after InitTextUi;
 * tests that reset the machine again lose that pattern unless they refill it.
 */
#include "tui/windows.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/system.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/runner/scenario.h"
#include "platform/text/console.h"
#include "platform/text/video.h"
#include "tui/mouse.h"
#include "tui/screen.h"
#include "tui/state.h"

namespace {
using namespace tui;
using pc::CaptureScreen;

// Three pairs of foreground and background: frame, inside and shadow. The attribute is background
// * 16 + foreground, so 15 on 4 reads back as 0x4F and 8 on 0 as 0x08.
constexpr WindowColours kRedWindow{15, 4, 15, 4, 8, 0};
// Frame and inside differ here, 0x1E against 0x3F, so a test can tell which pair a cell was drawn
// with.
constexpr WindowColours kBlueWindow{14, 1, 15, 3, 7, 0};

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    InitTextUi();
    FillPattern();
  }
  // Every cell different from its neighbours: a character and an attribute
  // that depend on the cell, so a lost or shifted cell shows.
  static void FillPattern() {
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) {
        // Characters run from 33 to 122, so the pattern contains no blank. Cells on the same
        // diagonal, such as (2, 1) and (1, 2), share a character but differ in attribute, 15
        // against 9.
        pc::PokeVideo(pc::CellOffset(col, row), static_cast<std::uint8_t>('!' + (col + row) % 90));
        pc::PokeVideo(pc::CellOffset(col, row) + 1,
                      static_cast<std::uint8_t>((col * 7 + row) % 128));
      }
  }
  static std::size_t HeapInUse() { return pc::TheProcess().heap_in_use; }
};

TEST_F(Windows, OpenSavesTheWindowWithItsShadowAndShadesExactlyTheShadowCells) {
  const pc::Screen before = CaptureScreen();
  ScreenRegion region;
  OpenWindow(region, 1, 19, 5, 61, 15, kRedWindow, "N"_cp);
  const pc::Screen after = CaptureScreen();

  // Columns 19..63 of rows 5..16, row after row, character then attribute.
  ASSERT_EQ(region.block.size(), 1080u);
  EXPECT_EQ(HeapInUse(), 1080u);
  std::size_t i = 0;
  for (int row = 5; row <= 16; ++row)
    for (int col = 19; col <= 63; ++col) {
      EXPECT_EQ(region.block.bytes()[i++], before.Char(col, row)) << col << "," << row;
      EXPECT_EQ(region.block.bytes()[i++], before.Attr(col, row)) << col << "," << row;
    }

  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const bool window = col >= 19 && col <= 61 && row >= 5 && row <= 15;
      // The shadow is an L shifted two columns right and one row down. Cells such as (62, 5) and
      // (19, 16) lie in the saved rectangle but outside the L, so they must keep their attributes.
      const bool shadow = (row == 16 && col >= 21 && col <= 62) ||
                          (col >= 62 && col <= 63 && row >= 6 && row <= 16);
      if (window) {
        EXPECT_EQ(after.Attr(col, row), 0x4F) << col << "," << row;
        continue;
      }
      // The shadow keeps the characters beneath, in dark grey on black.
      EXPECT_EQ(after.Char(col, row), before.Char(col, row)) << col << "," << row;
      EXPECT_EQ(after.Attr(col, row), shadow ? 0x08 : before.Attr(col, row)) << col << "," << row;
    }

  // CloseWindow takes the window's own rectangle, without the shadow, yet the shaded cells must
  // come back too.
  CloseWindow(region, 19, 5, 61, 15);
  EXPECT_EQ(CaptureScreen().cells, before.cells);
  EXPECT_EQ(HeapInUse(), 0u);
  EXPECT_TRUE(region.block.empty());
}

TEST_F(Windows, TitleIsCentredWithHalvesGoingToTheEvenNeighbour) {
  // Here d is right - left - title length, and the title starts at left + d / 2 with halves
  // rounded to the even number: 61 - 19 - 15 = 27 gives 13.5, so 14 and column 33, while 25 gives
  // 12.5, so 12 and column 31.
  struct Case {
    int left, right;
    std::string title;
    int start;  // first column of the title
  } cases[] = {
      {19, 61, "123456789012345", 33},    // d = 27: offset 14
      {19, 61, "1234567890123456", 32},   // d = 26: offset 13
      {19, 61, "12345678901234567", 31},  // d = 25: offset 12
      {10, 14, "123", 10},                // d = 1: offset 0
      {10, 14, "12", 11},                 // d = 2: offset 1
      {10, 14, "1234", 10},               // d = 0
  };
  for (const Case& c : cases) {
    pc::ResetMachine();
    InitTextUi();
    DrawWindow(2, c.left, 5, c.right, 9, kRedWindow, pc::ShortString(c.title));
    const pc::Screen s = CaptureScreen();
    EXPECT_EQ(s.Text(c.start, 5, static_cast<int>(c.title.size())), c.title) << c.title;
    // The cell before the title must still be frame: the corner if the title starts one column in,
    // as "12" does at column 11, otherwise a piece of the top edge.
    if (c.start > c.left) {
      EXPECT_EQ(s.Text(c.start - 1, 5, 1), c.start - 1 == c.left ? "┌" : "─") << c.title;
    }
    EXPECT_EQ(s.Attr(c.start, 5), 0x4F) << c.title;
  }
}

TEST_F(Windows, NoTitleLeavesTheTopEdgeAsTheFrameDrewIt) {
  for (const char* title : {"N", ""}) {
    pc::ResetMachine();
    InitTextUi();
    DrawWindow(1, 3, 2, 8, 4, kRedWindow, pc::ShortString(title));
    EXPECT_EQ(CaptureScreen().Text(3, 2, 6), "╔════╗") << '"' << title << '"';
  }
  // Only the one-letter "N" means no title.
  pc::ResetMachine();
  InitTextUi();
  DrawWindow(1, 3, 2, 8, 4, kRedWindow, "NN"_cp);
  // d is 8 - 3 - 2 = 3, and 1.5 rounds to 2, so the title starts in column 5.
  EXPECT_EQ(CaptureScreen().Text(3, 2, 6), "╔═NN═╗");
}

TEST_F(Windows, TitleWiderThanTheFrameIsCutAtItsCorners) {
  DrawWindow(2, 10, 5, 14, 9, kRedWindow, "ABCDEFGHIJ"_cp);
  const pc::Screen s = CaptureScreen();
  EXPECT_EQ(s.Text(10, 5, 5), "ABCDE");
  // The excess must neither run on to the right of the frame nor wrap to the next row.
  EXPECT_NE(s.Text(15, 5, 1), "F");
  EXPECT_NE(s.Text(10, 6, 1), "F");
}

TEST_F(Windows, FrameStyles) {
  // Styles 1 and 2 select the double and single line frames; the other values tried here are
  // themselves the character code that draws the whole frame.
  struct Case {
    int style;
    const char* top;
    const char* side;
    const char* bottom;
  } cases[] = {
      {1, "╔═══╗", "║", "╚═══╝"},   {2, "┌───┐", "│", "└───┘"},
      {32, "     ", " ", "     "},  // blanks in the frame colours
      {'*', "*****", "*", "*****"}, {0xB1, "▒▒▒▒▒", "▒", "▒▒▒▒▒"},
  };
  for (const Case& c : cases) {
    pc::ResetMachine();
    InitTextUi();
    // With the pattern beneath, the blanks expected inside, and in the frame of style 32, can only
    // come from DrawWindow.
    FillPattern();
    DrawWindow(c.style, 10, 3, 14, 6, kBlueWindow, "N"_cp);
    const pc::Screen s = CaptureScreen();
    EXPECT_EQ(s.Text(10, 3, 5), c.top) << c.style;
    EXPECT_EQ(s.Text(10, 4, 1), c.side) << c.style;
    EXPECT_EQ(s.Text(14, 5, 1), c.side) << c.style;
    EXPECT_EQ(s.Text(10, 6, 5), c.bottom) << c.style;
    for (int col = 10; col <= 14; ++col) {
      EXPECT_EQ(s.Attr(col, 3), 0x1E) << c.style;
      EXPECT_EQ(s.Attr(col, 6), 0x1E) << c.style;
    }
    // Inside: blanks in the inner colours.
    EXPECT_EQ(s.Text(11, 4, 3), "   ") << c.style;
    EXPECT_EQ(s.Text(11, 5, 3), "   ") << c.style;
    EXPECT_EQ(s.Attr(13, 5), 0x3F) << c.style;
  }
}

TEST_F(Windows, DrawWindowLeavesTheOutputWindowAndColoursOnTheInside) {
  DrawWindow(1, 19, 5, 61, 15, kBlueWindow, " Заголовок "_cp);
  // The output window is the frame's rectangle less one cell on each side, and the cursor position
  // is relative to it: (1, 1) is screen cell (20, 6).
  const pc::ConsoleRect w = pc::ConsoleWindowRect();
  EXPECT_EQ(w.left, 20);
  EXPECT_EQ(w.top, 6);
  EXPECT_EQ(w.right, 60);
  EXPECT_EQ(w.bottom, 14);
  EXPECT_EQ(pc::ConsoleWhereX(), 1);
  EXPECT_EQ(pc::ConsoleWhereY(), 1);
  EXPECT_EQ(pc::ConsoleAttr(), 0x3F);
  pc::ConsoleWrite("текст"_cp);
  EXPECT_EQ(CaptureScreen().Text(20, 6, 5), "текст");
}

TEST_F(Windows, WindowWithoutInsideClearsNothingElse) {
  const pc::Screen before = CaptureScreen();
  // The inside would run from column 11 to column 10, which is empty; the distant cells checked
  // below show that it is not taken for a larger area.
  DrawWindow(2, 10, 3, 11, 4, kBlueWindow, "N"_cp);  // 2 x 2
  const pc::Screen s = CaptureScreen();
  EXPECT_EQ(s.Text(10, 3, 2), "┌┐");
  EXPECT_EQ(s.Text(10, 4, 2), "└┘");
  EXPECT_EQ(s.Char(1, 1), before.Char(1, 1));
  EXPECT_EQ(s.Char(40, 20), before.Char(40, 20));
}

TEST_F(Windows, OverlappingWindowsClosedInReverseGiveTheScreenBackExactly) {
  const pc::Screen before = CaptureScreen();
  ScreenRegion first, second;
  OpenWindow(first, 1, 10, 4, 50, 14, kRedWindow, " Первое "_cp);
  // Drawing a window leaves output confined to its inside, so the whole screen is set again before
  // the next window is opened.
  SetTextViewport(1, 1, 80, 25);
  const pc::Screen with_first = CaptureScreen();
  OpenWindow(second, 2, 30, 10, 70, 20, kBlueWindow, " Второе "_cp);
  pc::ConsoleWrite("внутри"_cp);
  SetTextViewport(1, 1, 80, 25);
  // Each window is 41 by 11 cells and is saved with its shadow as 43 by 12, two bytes a cell.
  EXPECT_EQ(HeapInUse(), 43u * 12 * 2 + 43u * 12 * 2);

  // The second block holds the part of the first window that it covered, so the windows must be
  // closed last opened, first closed; the other order would bring pieces of the first window back.
  CloseWindow(second, 30, 10, 70, 20);
  EXPECT_EQ(CaptureScreen().cells, with_first.cells);
  CloseWindow(first, 10, 4, 50, 14);
  EXPECT_EQ(CaptureScreen().cells, before.cells);
  EXPECT_EQ(HeapInUse(), 0u);
}

TEST_F(Windows, WholeScreenRoundTrip) {
  const pc::Screen before = CaptureScreen();
  ScreenRegion region;
  SaveRegion(1, 1, 80, 25, region);
  EXPECT_EQ(region.block.size(), 4000u);
  // A different attribute makes the clear change both bytes of a cell, so the restore has to bring
  // back colours as well as characters.
  pc::ConsoleSetAttr(0x70);
  pc::ConsoleClear();
  RestoreRegion(region, 1, 1, 80, 25);
  EXPECT_EQ(CaptureScreen().cells, before.cells);
  // The block stays until it is freed; restoring again gives the same.
  EXPECT_EQ(HeapInUse(), 4000u);
  pc::ConsoleClear();
  RestoreRegion(region, 1, 1, 80, 25);
  EXPECT_EQ(CaptureScreen().cells, before.cells);
  // Freeing releases the heap only; the screen comparison below shows that it draws nothing.
  FreeRegion(region, 1, 1, 80, 25);
  EXPECT_EQ(HeapInUse(), 0u);
  EXPECT_EQ(CaptureScreen().cells, before.cells);
}

TEST_F(Windows, RunningOutOfHeapIsTheHeapOverflowReport) {
  pc::SetHeapLimit(1000);
  ScreenRegion region;
  try {
    OpenWindow(region, 1, 19, 5, 61, 15, kRedWindow, "N"_cp);  // needs 1080 bytes
    FAIL() << "no run-time error";
  } catch (const pc::ProgramHalt& halt) {
    EXPECT_EQ(halt.exit_code, 203);
    EXPECT_EQ(halt.message, "Runtime error 203: heap overflow.");
  }
  // 20 * 25 * 2 is exactly the limit. That it fits shows both that the limit itself is allowed and
  // that the failed request above left nothing allocated.
  SaveRegion(1, 1, 20, 25, region);  // exactly 1000 bytes still fit
  EXPECT_EQ(HeapInUse(), 1000u);
}

TEST_F(Windows, RegionsAddressTheVideoPage) {
  pc::PokeVideo(0x1000 + pc::CellOffset(2, 1), 'P');  // page 1
  TheTextUi().video_page = 1;
  ScreenRegion region;
  SaveRegion(1, 1, 3, 1, region);
  // A cell takes two bytes, so the character of column 2 is at offset 2 in the block.
  EXPECT_EQ(region.block.bytes()[2], 'P');
  RestoreRegion(region, 1, 2, 3, 2);  // row 2 of page 1
  EXPECT_EQ(pc::PeekVideo(0x1000 + pc::CellOffset(2, 2)), 'P');
  FreeRegion(region, 1, 1, 3, 1);
  // Opening and closing a window go back to page 0.
  ScreenRegion window;
  // video_page is still 1 here, so the 0 checked next must have been set by OpenWindow.
  OpenWindow(window, 2, 5, 5, 9, 9, kRedWindow, "N"_cp);
  EXPECT_EQ(TheTextUi().video_page, 0);
  EXPECT_EQ(CaptureScreen().Text(5, 5, 1), "┌");
  CloseWindow(window, 5, 5, 9, 9);
}

TEST_F(Windows, RectanglesOutsideTheLimitsStayInsideTheBlockAndTheScreen) {
  ScreenRegion region;
  SaveRegion(10, 5, 5, 8, region);  // reversed: nothing saved
  EXPECT_TRUE(region.block.empty());
  RestoreRegion(region, 10, 5, 5, 8);

  // A larger rectangle than saved stops at the end of the block.
  const pc::Screen before = CaptureScreen();
  SaveRegion(1, 1, 2, 1, region);
  // The block holds two cells, so only columns 1 and 2 of row 3 are written and column 3 keeps its
  // own character.
  RestoreRegion(region, 1, 3, 80, 25);
  const pc::Screen s = CaptureScreen();
  EXPECT_EQ(s.Char(1, 3), before.Char(1, 1));
  EXPECT_EQ(s.Char(2, 3), before.Char(2, 1));
  EXPECT_EQ(s.Char(3, 3), before.Char(3, 3));
  FreeRegion(region, 1, 1, 2, 1);

  // Cells left of or above the screen are skipped.
  const pc::Screen now = CaptureScreen();
  SaveRegion(0, 0, 2, 1, region);
  // The block is sized for the full rectangle, 3 * 2 cells of 2 bytes, although only two of those
  // cells are on the screen.
  EXPECT_EQ(region.block.size(), 12u);
  // Skipped cells still take their place in the block: row 1 starts at byte 6, and column 2 is the
  // third cell of that row, at 6 + 4 = 10.
  EXPECT_EQ(region.block.bytes()[10], now.Char(2, 1));
  RestoreRegion(region, 0, 0, 2, 1);
  EXPECT_EQ(CaptureScreen().cells, now.cells);
}

TEST_F(Windows, PointerVisibilityIsUnchangedAfterwards) {
  pc::ResetMachine();
  // The driver goes in between the reset and InitTextUi, so that the text UI starts with a mouse
  // present.
  pc::MouseInstallDriver(true);
  InitTextUi();
  MouseShow();
  ScreenRegion region;
  OpenWindow(region, 1, 19, 5, 61, 15, kRedWindow, " Окно "_cp);
  EXPECT_TRUE(pc::MousePointerVisible());
  // The driver counts shows and hides, and the pointer is visible at 0. A hide without its
  // matching show would leave the counter below 0.
  EXPECT_EQ(pc::TheHardware().mouse.show_counter, 0);
  CloseWindow(region, 19, 5, 61, 15);
  EXPECT_EQ(pc::TheHardware().mouse.show_counter, 0);
}

}  // namespace
