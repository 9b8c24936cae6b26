/*
 * Reads and sets the cursor's shape and place in the shared Hardware record, raising
 * video_generation so that a change shows as a different count.
 */
#include "platform/text/video.h"

#include "platform/machine.h"

namespace pc {

void BiosSetCursorType(std::uint8_t start_line, std::uint8_t end_line) {
  Hardware& m = TheHardware();
  m.cursor_start = start_line;
  m.cursor_end = end_line;
  ++m.video_generation;
}

BiosCursor BiosReadCursor(std::uint8_t /*page*/) {
  const Hardware& m = TheHardware();
  return {static_cast<std::uint8_t>(m.cursor_row), static_cast<std::uint8_t>(m.cursor_col),
          m.cursor_start, m.cursor_end};
}

void BiosSetCursorPosition(int row, int column) {
  Hardware& m = TheHardware();
  // A position off the page is ignored, so the cursor stays where it was.
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
  if (m.cursor_row != row || m.cursor_col != column) {
    m.cursor_row = row;
    m.cursor_col = column;
    ++m.video_generation;
  }
}

}  // namespace pc
