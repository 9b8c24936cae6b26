#include "platform/display/terminal/terminal_frame.h"

namespace pc::term {

TextFrame ComposeTextFrame(const Hardware& m) {
  TextFrame f;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const std::size_t at =
          static_cast<std::size_t>(r) * kBytesPerRow + static_cast<std::size_t>(c) * 2;
      f.cells[static_cast<std::size_t>(r * kColumns + c)] = {m.video[at], m.video[at + 1]};
    }
  }
  const MouseDriverState& d = m.mouse;
  if (d.installed && d.show_counter == 0) {
    const int c = d.x / 8, r = d.y / 8;
    if (c >= 0 && c < kColumns && r >= 0 && r < kRows) {
      FrameCell& cell = f.cells[static_cast<std::size_t>(r * kColumns + c)];
      cell.attr ^= 0x77;
    }
  }
  f.cursor = ShapeOf(m.cursor_start, m.cursor_end);
  f.cursor_column = m.cursor_col;
  f.cursor_row = m.cursor_row;
  if (m.cursor_col < 0 || m.cursor_col >= kColumns || m.cursor_row < 0 || m.cursor_row >= kRows)
    f.cursor = CursorShape::kHidden;
  return f;
}

}  // namespace pc::term
