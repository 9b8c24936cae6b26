/*
 * Takes a copy of the text page and reads it back as UTF-8. CaptureScreen copies the bytes, so a
 * Screen stays as it was while the program draws on; the text functions build on one another, from
 * Char up to Dump and Contains.
 */
#include "platform/text/screen.h"

#include <algorithm>

#include "platform/cp866.h"

namespace pc {

// Cells outside the page read as 0. Column 3, row 2 is at 160 + 4 = 164.
std::uint8_t Screen::Char(int column, int row) const {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return 0;
  return cells[static_cast<std::size_t>((row - 1) * 160 + (column - 1) * 2)];
}

std::uint8_t Screen::Attr(int column, int row) const {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return 0;
  return cells[static_cast<std::size_t>((row - 1) * 160 + (column - 1) * 2 + 1)];
}

std::string Screen::Text(int column, int row, int length) const {
  ShortString s;
  // Cut at the right edge: column 78 with length 10 gives three characters.
  for (int i = 0; i < length && column + i <= kColumns; ++i) s.Push(Char(column + i, row));
  return s.ToUtf8();
}

std::string Screen::Row(int row) const {
  return Text(1, row, kColumns);
}

std::string Screen::Dump() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    std::string line = Row(r);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

// Rows are searched one by one, so text wrapped over two rows is not found.
bool Screen::Contains(std::string_view utf8) const {
  for (int r = 1; r <= kRows; ++r)
    if (Row(r).find(utf8) != std::string::npos) return true;
  return false;
}

Screen CaptureScreen(const DisplayFrame& frame) {
  Screen s;
  std::copy_n(frame.text.begin(), s.cells.size(), s.cells.begin());
  s.cursor_column = frame.cursor.column + 1;
  s.cursor_row = frame.cursor.row + 1;
  // Bit 0x20 of the start line switches the text cursor off.
  s.cursor_visible = (frame.cursor.start_line & 0x20) == 0;
  return s;
}

Screen CaptureScreen() {
  return CaptureScreen(FrameOf(TheHardware()));
}

}  // namespace pc
