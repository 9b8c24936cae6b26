/*
 * Wraps the driver calls and turns the raw button word into one-shot clicks. Queries ask the
 * driver afresh, so MouseState's three values come from three separate calls. Showing and hiding
 * depend on mouse_present.
 */
#include "tui/mouse.h"

#include "platform/input/mouse.h"
#include "tui/state.h"

namespace tui {

namespace {
bool ButtonClick(std::uint16_t alone) {
  bool& latch = TheTextUi().click_latch;
  bool reported = false;
  // Equality, not a bit test: with both buttons down the word is 3 and matches neither 1 nor 2.
  if (!latch && MouseAnyButton() && MouseButtons() == alone) {
    latch = true;
    reported = true;
  }
  // Runs on reporting and non-reporting calls alike, so polling rearms the latch.
  if (MouseNoButton()) latch = false;
  return reported;
}
}  // namespace

bool MouseReset(std::uint16_t& buttons) {
  pc::MouseResetResult r = pc::MouseDriverReset();
  buttons = r.ax != 0 ? r.bx : 0;
  return r.ax != 0;
}

void MouseShow() {
  if (TheTextUi().mouse_present) pc::MouseDriverShow();
}

void MouseHide() {
  if (TheTextUi().mouse_present) pc::MouseDriverHide();
}

std::uint16_t MouseX() {
  return static_cast<std::uint16_t>(pc::MouseDriverQuery().cx / 2);
}
std::uint16_t MouseY() {
  return pc::MouseDriverQuery().dx;
}
std::uint16_t MouseButtons() {
  return pc::MouseDriverQuery().bx;
}

void MouseState(std::uint16_t& x, std::uint16_t& y, std::uint16_t& buttons) {
  x = MouseX();
  y = MouseY();
  buttons = MouseButtons();
}

bool MouseAnyButton() {
  return MouseButtons() != 0;
}
bool MouseNoButton() {
  return MouseButtons() == 0;
}
bool MouseLeftClick() {
  return ButtonClick(1);
}
bool MouseRightClick() {
  return ButtonClick(2);
}

}  // namespace tui
