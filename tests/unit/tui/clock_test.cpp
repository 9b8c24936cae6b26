#include "tui/clock.h"

#include <gtest/gtest.h>

#include "platform/dos/clock.h"
#include "platform/machine.h"
#include "platform/runner/scenario.h"
#include "platform/text/console.h"
#include "platform/text/video.h"
#include "tui/events.h"
#include "tui/screen.h"
#include "tui/state.h"

namespace {
using namespace tui;

class OnScreenClock : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    InitTextUi();
  }
  static std::string Shown() { return pc::CaptureScreen().Text(73, 25, 8); }
  static void Scribble() { pc::PokeVideo(pc::CellOffset(73, 25), '#'); }
};

TEST(ClockText, NoLeadingZerosAndPaddedToEight) {
  struct Case {
    int h, m, s;
    const char* text;
  } cases[] = {{9, 5, 3, "9:5:3   "},
               {12, 34, 56, "12:34:56"},
               {0, 0, 0, "0:0:0   "},
               {23, 59, 59, "23:59:59"},
               {10, 0, 7, "10:0:7  "}};
  for (const Case& c : cases) EXPECT_EQ(ClockText(c.h, c.m, c.s).ToUtf8(), c.text);
}

TEST_F(OnScreenClock, DrawnStraightIntoVideoMemoryAfterTheClockColumn) {
  pc::UseVirtualClock(9, 5, 3);
  pc::ConsoleGotoXY(5, 5);
  SetClock(72, 25, 0, 7);
  EXPECT_EQ(Shown(), "        ");  // nothing until GetEvent
  EXPECT_EQ(GetEvent(), 0);
  const pc::Screen s = pc::CaptureScreen();
  EXPECT_EQ(s.Text(72, 25, 9), " 9:5:3   ");
  for (int col = 73; col <= 80; ++col) EXPECT_EQ(s.Attr(col, 25), 0x70) << col;
  EXPECT_EQ(s.Attr(72, 25), 0x07);
  EXPECT_EQ(s.cursor_column, 5);  // the cursor did not move
  EXPECT_EQ(s.cursor_row, 5);

  pc::UseVirtualClock(12, 34, 56);
  GetEvent();
  EXPECT_EQ(Shown(), "12:34:56");
}

TEST_F(OnScreenClock, RedrawnOnlyWhenTheTextChanges) {
  pc::UseVirtualClock(12, 34, 56);
  SetClock(72, 25, 0, 7);
  GetEvent();
  Scribble();
  pc::AdvanceVirtualClock(999);  // the same second
  GetEvent();
  EXPECT_EQ(Shown(), "#2:34:56");
  pc::AdvanceVirtualClock(1);
  GetEvent();
  EXPECT_EQ(Shown(), "12:34:57");

  // SetClock alone keeps the text last shown; after ClockOff it draws at once.
  Scribble();
  SetClock(72, 25, 0, 7);
  GetEvent();
  EXPECT_EQ(Shown(), "#2:34:57");
  ClockOff();
  GetEvent();
  EXPECT_EQ(Shown(), "#2:34:57");  // off: nothing drawn
  SetClock(72, 25, 0, 7);
  GetEvent();
  EXPECT_EQ(Shown(), "12:34:57");
}

TEST_F(OnScreenClock, OffAfterStartUp) {
  pc::UseVirtualClock(12, 34, 56);
  SetClock(72, 25, 0, 7);
  GetEvent();
  InitTextUi();
  EXPECT_EQ(TheTextUi().clock.column, 0);
  Scribble();
  pc::AdvanceVirtualClock(5000);
  GetEvent();
  EXPECT_EQ(Shown(), "#2:34:56");
}

TEST_F(OnScreenClock, OtherPlacesAndColours) {
  pc::UseVirtualClock(8, 0, 0);
  SetClock(1, 1, 15, 12);  // paper 12 sets the blink bit
  GetEvent();
  const pc::Screen s = pc::CaptureScreen();
  EXPECT_EQ(s.Text(1, 1, 10), " 8:0:0    ");
  EXPECT_EQ(s.Attr(2, 1), 0xCF);
  // Past the right edge the text runs on into the next row, as in video memory.
  ClockOff();
  SetClock(76, 3, 0, 7);
  GetEvent();
  EXPECT_EQ(pc::CaptureScreen().Text(77, 3, 4), "8:0:");
  EXPECT_EQ(pc::CaptureScreen().Text(1, 4, 4), "0   ");
  // Positions before the page start are dropped.
  ClockOff();
  SetClock(-30, 0, 0, 7);
  GetEvent();
  EXPECT_EQ(pc::CaptureScreen().Text(1, 1, 10), " 8:0:0    ");
}

TEST_F(OnScreenClock, NothingOnTheTextPageInGraphicsMode) {
  pc::UseVirtualClock(12, 34, 56);
  pc::TheHardware().graphics_active = true;
  SetClock(72, 25, 0, 7);
  GetEvent();
  EXPECT_EQ(Shown(), "        ");
  EXPECT_EQ(TheTextUi().clock.shown, "12:34:56"_cp);
}

// The installer's clock on a running program: it advances while the program
// polls, on the virtual clock.
void PollForever() {
  InitTextUi();
  SetClock(72, 25, 0, 7);
  for (;;) GetEvent();
}

TEST(ClockHeadless, AdvancesWhileTheProgramPolls) {
  pc::Scenario s;
  s.WaitFor("9:5:3").WaitFor("9:5:4").Pass(std::chrono::seconds(60)).WaitFor("9:6:");
  pc::HeadlessOptions options;
  options.hour = 9;
  options.minute = 5;
  options.second = 3;
  pc::HeadlessRun run = pc::RunHeadless(PollForever, {"clock"}, s, options);
  EXPECT_TRUE(run.all_steps_done) << run.error_report;
}

}  // namespace
