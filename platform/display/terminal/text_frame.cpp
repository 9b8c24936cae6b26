#include "platform/display/terminal/text_frame.h"

namespace pc::term {

TextFrame ComposeTextFrame(const DisplayFrame& m) {
  TextFrame f;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      f.cells[static_cast<std::size_t>(r * kColumns + c)] = {m.Character(c, r), m.Attribute(c, r)};
  const MousePointer& p = m.pointer;
  if (p.shown) {
    const int c = p.x / 8, r = p.y / 8;
    if (c >= 0 && c < kColumns && r >= 0 && r < kRows) {
      FrameCell& cell = f.cells[static_cast<std::size_t>(r * kColumns + c)];
      cell.attr ^= 0x77;
    }
  }
  const TextCursor& k = m.cursor;
  f.cursor = ShapeOf(k.start_line, k.end_line);
  f.cursor_column = k.column;
  f.cursor_row = k.row;
  if (k.column < 0 || k.column >= kColumns || k.row < 0 || k.row >= kRows)
    f.cursor = CursorShape::kHidden;
  return f;
}

}  // namespace pc::term
