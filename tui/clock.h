// The on-screen clock: the time of day as "H:M:S" without leading zeros, cut
// or padded with blanks to 8 characters, refreshed by GetEvent only, and drawn
// only when those 8 characters change. It is on while its column is not 0.
//
// On a text screen the 8 characters go straight into video memory page 0 in
// the clock's row, columns column + 1 .. column + 8, in the attribute
// paper * 16 + ink; the cursor does not move. On a graphics screen column and
// row are a pixel position (DrawGraphicsClock).
#pragma once

#include <cstdint>

#include "platform/cp866.h"

namespace tui {

// Kept in the library's state (tui/state.h).
struct ClockState {
  std::int16_t column = 0;  // 0: clock off
  std::int16_t row = 0;
  std::int16_t ink = 0;
  std::int16_t paper = 0;
  pc::ShortString shown;  // the text last drawn
};

// Switches the clock on with that place and those colours. The clock is drawn
// at the next GetEvent if its text differs from the one last shown.
void SetClock(std::int16_t column, std::int16_t row, std::int16_t ink, std::int16_t paper);
// Column 0 and the last shown text emptied, so that the next SetClock draws
// at once.
void ClockOff();

// For GetEvent: when the clock is on, reads the time of day and draws the
// text if it changed.
void RefreshClock();
// The time of day as the clock shows it: hour, minute and second joined by
// ':' and seven blanks, cut to 8 characters ("9:5:3   ", "12:34:56").
pc::ShortString ClockText(int hour, int minute, int second);
// The clock on a graphics screen, through the graphics library: the built-in
// font at size 0, horizontal; a solid bar in the paper colour from
// (column - 2, row - 2) to (column + TextWidth, row + TextHeight); the text in
// the ink at pixel (column, row). The library's colour, fill and text style
// are left at those values.
void DrawGraphicsClock(const pc::ShortString& text);

}  // namespace tui
