#include "tui/mouse.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "platform/graph/graph.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tui/screen.h"
#include "tui/state.h"

namespace {
using namespace tui;

class MouseDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    pc::MouseInstallDriver(true);
    InitTextUi();
  }
  // One poll: the driver takes the next queued change.
  static void Poll() { pc::KeyPressed(); }
  static void Buttons(unsigned b) { pc::MouseQueueChangeAtCell(10, 10, b); }
  // Polls once per step and reports what MouseLeftClick / MouseRightClick said.
  static std::string Run(std::initializer_list<unsigned> states, bool right = false) {
    std::string out;
    for (unsigned b : states) {
      Buttons(b);
      Poll();
      out += (right ? MouseRightClick() : MouseLeftClick()) ? '1' : '0';
    }
    return out;
  }
};

TEST_F(MouseDriver, ResetReportsTheDriverAndHidesThePointer) {
  EXPECT_TRUE(TheTextUi().mouse_present);
  EXPECT_FALSE(pc::MousePointerVisible());
  std::uint16_t buttons = 0;
  EXPECT_TRUE(MouseReset(buttons));
  EXPECT_EQ(buttons, 2);
  MouseShow();
  EXPECT_TRUE(pc::MousePointerVisible());
  MouseHide();
  EXPECT_FALSE(pc::MousePointerVisible());
}

TEST_F(MouseDriver, NoDriver) {
  pc::ResetMachine();
  InitTextUi();
  EXPECT_FALSE(TheTextUi().mouse_present);
  std::uint16_t buttons = 7;
  EXPECT_FALSE(MouseReset(buttons));
  EXPECT_EQ(buttons, 0);
}

TEST_F(MouseDriver, ClickLatch) {
  // held: one report; released and pressed again: a second
  EXPECT_EQ(Run({1, 1, 1, 0, 1, 1}), "100010");
  // both buttons together: nothing for either
  EXPECT_EQ(Run({0, 3, 3, 0}), "0000");
  EXPECT_EQ(Run({3, 0}, true), "00");
  // left held, then right as well: only the left press, once
  EXPECT_EQ(Run({0, 1, 3, 3, 0}), "01000");
  // middle never
  EXPECT_EQ(Run({4, 0, 4, 0}), "0000");
  // right alone
  EXPECT_EQ(Run({2, 2, 0, 2}, true), "1001");
}

TEST_F(MouseDriver, PressAndReleaseBetweenPollsIsStillSeen) {
  pc::MouseQueueChangeAtCell(5, 5, 1);
  pc::MouseQueueChangeAtCell(5, 5, 0);
  Poll();
  EXPECT_TRUE(MouseLeftClick());
  Poll();
  EXPECT_FALSE(MouseLeftClick());
  EXPECT_TRUE(MouseNoButton());
}

TEST_F(MouseDriver, ClicksWhileTheProgramLooksAtKeysAloneAreOver) {
  struct Case {
    const char* what;
    unsigned press;
    int key_polls;  // keyboard tests without a query after the click
    bool seen;
  };
  const Case cases[] = {
      {"left, looked at in the same poll", 1, 0, true},
      {"right, looked at in the same poll", 2, 0, true},
      {"left, looked at in the next poll", 1, 1, true},
      {"left, one whole poll without a look", 1, 2, true},
      {"left, two whole polls without a look", 1, 3, false},
      {"right, a long wait for keys", 2, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::ResetMachine();
    pc::MouseInstallDriver(true);
    InitTextUi();
    Poll();
    MouseNoButton();  // the program looks at the mouse
    pc::MouseQueueChangeAtCell(30, 7, c.press);
    pc::MouseQueueChangeAtCell(30, 7, 0);
    for (int i = 0; i < c.key_polls; ++i) Poll();
    const bool left = MouseLeftClick(), right = MouseRightClick();
    EXPECT_EQ(c.press == 1 ? left : right, c.seen);
    EXPECT_FALSE(c.press == 1 ? right : left);
    // Either way the driver is where the mouse is, with no button down.
    Poll();
    EXPECT_TRUE(MouseNoButton());
    EXPECT_EQ(MouseX() / 4 + 1, 30);
    EXPECT_EQ(MouseY() / 8 + 1, 7);
    EXPECT_TRUE(pc::TheHardware().mouse.queue.empty());
  }
  // A button held down through the wait is down when the program looks.
  Poll();
  MouseNoButton();
  pc::MouseQueueChangeAtCell(3, 3, 1);
  for (int i = 0; i < 5; ++i) Poll();
  EXPECT_TRUE(MouseLeftClick());
}

TEST_F(MouseDriver, CornerPositions) {
  struct Case {
    int col, row;
  } cases[] = {{1, 1}, {80, 25}, {40, 13}};
  for (auto c : cases) {
    pc::MouseQueueChangeAtCell(c.col, c.row, 1);
    Poll();
    std::uint16_t x, y, b;
    MouseState(x, y, b);
    EXPECT_EQ(x / 4 + 1, c.col);
    EXPECT_EQ(y / 8 + 1, c.row);
    EXPECT_EQ(b, 1);
    pc::MouseQueueChangeAtCell(c.col, c.row, 0);
    Poll();
    EXPECT_TRUE(MouseNoButton());
  }
  // The driver's own limits: (639, 199) is still column 80, row 25.
  pc::MouseQueueChange(639, 199, 0);
  Poll();
  EXPECT_EQ(MouseX() / 4 + 1, 80);
  EXPECT_EQ(MouseY() / 8 + 1, 25);
}

// The graphics library switches the screen; the driver keeps the pointer at
// the same place of the screen in the new mode's units.
class MouseThroughGraphics : public MouseDriver {
 protected:
  void SetUp() override {
    MouseDriver::SetUp();
    testsupport::WriteBytes(scratch_ / "EGAVGA.BGI", "driver");
    cwd_.emplace(scratch_.path());
  }
  static void Graphics() {
    int driver = pc::kDetect, mode = 0;
    pc::InitGraph(driver, mode, pc::ShortString());
    ASSERT_EQ(pc::GraphResult(), pc::kGrOk);
  }
  static void Text() { pc::CloseGraph(); }
  static std::pair<int, int> At() { return {pc::MousePositionX(), pc::MousePositionY()}; }

 private:
  testsupport::ScratchDir scratch_{"kvaliks-mouse"};
  std::optional<testsupport::ScopedCwd> cwd_;
};

TEST_F(MouseThroughGraphics, TextPositionsGoToTheirCellsPixelsAndBack) {
  struct Case {
    int x, y;    // text units
    int gx, gy;  // the cell's top left pixel (cells of 8 x 14)
  } cases[] = {{0, 0, 0, 0}, {72, 32, 72, 56}, {320, 96, 320, 168}, {632, 192, 632, 336}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    pc::MouseQueueChange(c.x, c.y, 0);
    Graphics();
    EXPECT_EQ(At(), std::pair(c.gx, c.gy));
    Text();
    EXPECT_EQ(At(), std::pair(c.x, c.y));
  }
}

TEST_F(MouseThroughGraphics, PixelsComeBackAsTheCellUnderThem) {
  struct Case {
    int gx, gy;  // pixel
    int x, y;    // text units
  } cases[] = {
      {0, 13, 0, 0},         // the last line of row 1
      {7, 14, 0, 8},         // the first line of row 2
      {76, 63, 72, 32},      // the middle of cell (10, 5)
      {639, 349, 632, 192},  // the far corner
      {324, 175, 320, 96},   // the centre
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gx << "," << c.gy);
    Graphics();
    pc::MouseQueueChange(c.gx, c.gy, 0);
    Text();
    EXPECT_EQ(At(), std::pair(c.x, c.y));
  }
  // Every pixel line lands in the text row it lies in.
  for (int y = 0; y < 350; ++y) {
    Graphics();
    pc::MouseQueueChange(y * 639 / 349, y, 0);
    Text();
    ASSERT_EQ(pc::MousePositionY(), y / 14 * 8) << "pixel line " << y;
    ASSERT_EQ(pc::MousePositionX(), y * 639 / 349 / 8 * 8) << "pixel line " << y;
  }
}

TEST_F(MouseThroughGraphics, ClicksNotYetSeenLandWhereTheyWereMade) {
  // Made in text at cell (10, 5), seen in graphics: the cell's top left pixel.
  pc::MouseQueueChangeAtCell(10, 5, 1);
  pc::MouseQueueChangeAtCell(10, 5, 0);
  Graphics();
  Poll();
  EXPECT_EQ(pc::MouseDriverQuery().bx, 1);
  EXPECT_EQ(At(), std::pair(72, 56));
  Poll();
  EXPECT_EQ(pc::MouseDriverQuery().bx, 0);
  // Made in graphics over cell (30, 20), seen in text.
  pc::MouseQueueChange(235, 272, 2);
  pc::MouseQueueChangeAtCell(30, 20, 0);
  Text();
  Poll();
  EXPECT_EQ(pc::MouseDriverQuery().bx, 2);
  EXPECT_EQ(At(), std::pair(29 * 8, 19 * 8));
  Poll();
  EXPECT_EQ(pc::MouseDriverQuery().bx, 0);
  EXPECT_EQ(At(), std::pair(29 * 8, 19 * 8));
  EXPECT_TRUE(pc::TheHardware().mouse.queue.empty());
}

TEST_F(MouseThroughGraphics, StartingGraphicsAgainMovesNothing) {
  Graphics();
  pc::MouseQueueChange(100, 300, 0);
  Graphics();
  EXPECT_EQ(At(), std::pair(100, 300));
  Text();
  Text();
  EXPECT_EQ(At(), std::pair(96, 168));
}

}  // namespace
