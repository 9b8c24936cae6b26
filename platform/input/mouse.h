// The mouse driver (interrupt 33h) as the programs see it: presence, the
// pointer's show counter, position in driver units and the button bits.
//
// Units: in the 80 x 25 text mode a 640 x 200 virtual screen, 8 x 8 units a
// cell (x = 0..632, y = 0..192, multiples of 8); in 640 x 350 graphics, pixels
// (a text cell there is 8 x 14). When the screen changes between the two, the
// position and the queued changes stay at the same place of the screen.
//
// Front-ends queue changes (position and buttons). The driver applies at most
// one queued change per input poll (a keyboard test starts a new poll), so all
// the queries of one poll see one state and a press and release that arrive
// together between two polls are still seen, one poll each. That holds for a
// program that looks at the mouse: once two whole polls have gone by without
// a query (a wait that looks at keys alone), the changes that arrived until then
// are taken together, unseen, and the program finds the mouse as it now is.
#pragma once

#include <cstdint>

namespace pc {

struct MouseResetResult {
  std::uint16_t ax;  // FFFFh when a driver is installed, 0 when not
  std::uint16_t bx;  // number of buttons
};
struct MouseQueryResult {
  std::uint16_t bx;  // button bits: 0 left, 1 right, 2 middle
  std::uint16_t cx;  // x
  std::uint16_t dx;  // y
};

// Function 00h: centres the pointer and hides it (show counter -1).
MouseResetResult MouseDriverReset();
// Function 01h: raises the show counter, never above 0.
void MouseDriverShow();
// Function 02h: lowers the show counter.
void MouseDriverHide();
// Function 03h: buttons and position.
MouseQueryResult MouseDriverQuery();

// Front-end side.
void MouseInstallDriver(bool installed);
bool MouseDriverInstalled();
bool MousePointerVisible();
// Queues a change in driver units (clipped to the current mode's range).
void MouseQueueChange(int x, int y, unsigned buttons);
// Queues a change at a 1-based text cell (its top left unit, or in graphics
// its top left pixel).
void MouseQueueChangeAtCell(int column, int row, unsigned buttons);
// The driver's current position in driver units.
int MousePositionX();
int MousePositionY();

// Graphics side: the screen has just changed between text and graphics
// (was_graphics: the mode before). The position and every queued change are
// brought into the new mode's units: x as it was, y scaled between 200 and
// 350, clipped, and in text mode on the cell's top left unit.
void MouseVideoModeChanged(bool was_graphics);

}  // namespace pc
