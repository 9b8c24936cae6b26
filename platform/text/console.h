// The text console layer: current colours, the output window, the cursor
// relative to that window, writing with wrap and scroll, clearing.
//
// Coordinates here are 1-based and relative to the output window, as the
// programs use them. Writing a character puts it at the cursor in the current
// attribute and advances the cursor; past the window's right edge the cursor
// goes to the start of the next row, and past the bottom row the window
// scrolls up one row (the new row blank in the current attribute). Writing the
// window's bottom right cell therefore scrolls at once. CR, LF, BS and BEL act
// as controls; every other byte is drawn as its glyph.
#pragma once

#include <cstdint>

#include "platform/cp866.h"

namespace pc {

// Switches to the 80 x 25 colour text mode: whole-screen window, light grey on
// black, screen cleared, cursor at the top left with the mode's own shape.
void ConsoleTextMode();

// Ink 0..15; values of 16 and more set the blink bit (ink & 0x0F | 0x80),
// as the run-time library's TextColor does.
void ConsoleSetInk(std::uint8_t ink);
// Paper 0..7 (higher values are taken modulo 8).
void ConsoleSetPaper(std::uint8_t paper);
std::uint8_t ConsoleAttr();
void ConsoleSetAttr(std::uint8_t attr);

// The output window in 1-based screen coordinates. An invalid rectangle is
// ignored; a valid one moves the cursor to its top left cell.
void ConsoleWindow(int left, int top, int right, int bottom);
struct ConsoleRect {
  int left, top, right, bottom;  // 1-based screen coordinates
};
ConsoleRect ConsoleWindowRect();

// Cursor relative to the output window; a position outside it is ignored.
void ConsoleGotoXY(int column, int row);
int ConsoleWhereX();
int ConsoleWhereY();

void ConsoleWrite(const ShortString& text);
void ConsoleWriteChar(std::uint8_t c);
void ConsoleWriteLn(const ShortString& text = {});
// Blanks the output window in the current attribute; cursor to its top left.
void ConsoleClear();
// Blanks from the cursor to the window's right edge.
void ConsoleClearToEol();

}  // namespace pc
