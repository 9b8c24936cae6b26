#include "tui/mouse.h"

#include <gtest/gtest.h>

#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "tui/screen.h"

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
  EXPECT_TRUE(MousePresent);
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
  EXPECT_FALSE(MousePresent);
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

}  // namespace
