/*
 * Draws text into video memory through a movable window with wrapping and scrolling. The window's
 * edges and the colours live in the machine's console state, the cursor in the machine itself,
 * both counted from 0 on the whole screen; the public functions convert from and to the window's
 * 1-based coordinates. Strings go character by character through ConsoleWriteChar, which does not
 * call NoteOutput; the string and clearing functions call it once when they finish.
 */
#include "platform/text/console.h"

#include "platform/dos/clock.h"
#include "platform/machine.h"
#include "platform/poll.h"
#include "platform/text/video.h"

namespace pc {

namespace {

// A row takes 160 bytes, two a cell, character first. Column 5, row 2, both from 0, is at 2 * 160
// + 5 * 2 = 330, its attribute at 331.
void PutCell(int col0, int row0, std::uint8_t ch, std::uint8_t attr) {
  auto off = static_cast<std::uint32_t>(row0 * 160 + col0 * 2);
  PokeVideo(off, ch);
  PokeVideo(off + 1, attr);
}

void ScrollWindowUp() {
  Hardware& m = TheHardware();
  const ConsoleState& c = m.console;
  // Goes from the top down so that each row is read before it is overwritten. In a window one row
  // high nothing is copied and the row is just blanked.
  for (int r = c.win_top; r < c.win_bottom; ++r)
    for (int col = c.win_left; col <= c.win_right; ++col) {
      auto src = static_cast<std::uint32_t>((r + 1) * 160 + col * 2);
      PutCell(col, r, PeekVideo(src), PeekVideo(src + 1));
    }
  for (int col = c.win_left; col <= c.win_right; ++col)
    PutCell(col, c.win_bottom, ' ', c.text_attr);
}

// Moves row down, or scrolls and leaves it at the bottom; the column is the caller's affair.
void LineFeed(int& row) {
  const ConsoleState& c = TheHardware().console;
  if (row < c.win_bottom) {
    ++row;
  } else {
    ScrollWindowUp();
  }
}

}  // namespace

void ConsoleTextMode() {
  Hardware& m = TheHardware();
  // The state is reset before clearing because ConsoleClear takes its window and colours from it.
  m.console = ConsoleState{};
  ConsoleClear();
  BiosSetCursorType(6, 7);
}

void ConsoleSetInk(std::uint8_t ink) {
  auto& a = TheHardware().console.text_attr;
  // The paper bits 0x70 are kept and blink is set anew each time. Ink 20 on attribute 0x17 gives 4
  // | 0x80 = 0x84, then 0x94; ink 4 gives 0x14.
  std::uint8_t colour = ink & 0x0F;
  if (ink > 15) colour |= 0x80;
  a = static_cast<std::uint8_t>((a & 0x70) | colour);
}

void ConsoleSetPaper(std::uint8_t paper) {
  auto& a = TheHardware().console.text_attr;
  // The mask 0x8F keeps ink and blink: paper 9 becomes 1, and attribute 0x07 turns into 0x17.
  a = static_cast<std::uint8_t>((a & 0x8F) | ((paper & 0x07) << 4));
}

std::uint8_t ConsoleAttr() {
  return TheHardware().console.text_attr;
}
void ConsoleSetAttr(std::uint8_t attr) {
  TheHardware().console.text_attr = attr;
}

void ConsoleWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || left > right || top > bottom)
    return;
  ConsoleState& c = TheHardware().console;
  c.win_left = left - 1;
  c.win_top = top - 1;
  c.win_right = right - 1;
  c.win_bottom = bottom - 1;
  BiosSetCursorPosition(c.win_top, c.win_left);
}

ConsoleRect ConsoleWindowRect() {
  const ConsoleState& c = TheHardware().console;
  return {c.win_left + 1, c.win_top + 1, c.win_right + 1, c.win_bottom + 1};
}

void ConsoleGotoXY(int column, int row) {
  const ConsoleState& c = TheHardware().console;
  int col0 = c.win_left + column - 1;
  int row0 = c.win_top + row - 1;
  if (column < 1 || row < 1 || col0 > c.win_right || row0 > c.win_bottom) return;
  BiosSetCursorPosition(row0, col0);
}

int ConsoleWhereX() {
  const Hardware& m = TheHardware();
  return m.cursor_col - m.console.win_left + 1;
}

int ConsoleWhereY() {
  const Hardware& m = TheHardware();
  return m.cursor_row - m.console.win_top + 1;
}

void ConsoleWriteChar(std::uint8_t ch) {
  Hardware& m = TheHardware();
  const ConsoleState& c = m.console;
  int col = m.cursor_col;
  int row = m.cursor_row;
  // A cursor left outside the window (the window changed) starts at its edge.
  if (col < c.win_left || col > c.win_right) col = c.win_left;
  if (row < c.win_top || row > c.win_bottom) row = c.win_top;
  switch (ch) {
    case 7:
      Tone(800, 100);
      break;
    case 8:
      // Backspace only moves the cursor: it erases nothing and stops at the window's left edge
      // without going up a row.
      if (col > c.win_left) --col;
      break;
    case 10:
      LineFeed(row);
      break;
    case 13:
      col = c.win_left;
      break;
    default:
      PutCell(col, row, ch, c.text_attr);
      // In a full-width window a character written at col 79 makes it 80, past win_right 79, so
      // col returns to 0 and the row advances.
      if (++col > c.win_right) {
        col = c.win_left;
        LineFeed(row);
      }
  }
  BiosSetCursorPosition(row, col);
}

void ConsoleWrite(const ShortString& text) {
  for (std::uint8_t ch : text) ConsoleWriteChar(ch);
  NoteOutput();
}

void ConsoleWriteLn(const ShortString& text) {
  for (std::uint8_t ch : text) ConsoleWriteChar(ch);
  ConsoleWriteChar(13);
  ConsoleWriteChar(10);
  NoteOutput();
}

void ConsoleClear() {
  Hardware& m = TheHardware();
  const ConsoleState& c = m.console;
  for (int r = c.win_top; r <= c.win_bottom; ++r)
    for (int col = c.win_left; col <= c.win_right; ++col) PutCell(col, r, ' ', c.text_attr);
  BiosSetCursorPosition(c.win_top, c.win_left);
  NoteOutput();
}

void ConsoleClearToEol() {
  Hardware& m = TheHardware();
  const ConsoleState& c = m.console;
  for (int col = m.cursor_col; col <= c.win_right; ++col)
    PutCell(col, m.cursor_row, ' ', c.text_attr);
  NoteOutput();
}

}  // namespace pc
