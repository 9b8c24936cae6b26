#include "platform/display/terminal/text_painter.h"

#include <algorithm>
#include <utility>

#include "platform/cp866.h"

namespace pc::term {

std::vector<std::string> SmallTerminalMessage(int columns, int rows) {
  // Appended piece by piece: "(" + std::to_string(...) trips GCC 12's
  // -Wrestrict false positive (GCC bug 105329) in optimised builds.
  std::string size = "(";
  size += std::to_string(columns);
  size += " x ";
  size += std::to_string(rows);
  size += ')';
  return {"Окно терминала мало для программы.", "Увеличьте его до 80 x 25.",
          "The terminal window is too small.", "Please make it at least 80 x 25.", std::move(size)};
}

bool TextPainter::TooSmall() const {
  return screen_.Columns() < kColumns || screen_.Rows() < kRows;
}

void TextPainter::Paint(const DisplayFrame& frame) {
  if (TooSmall())
    PaintSmall();
  else
    PaintText(ComposeTextFrame(frame));
}

void TextPainter::PaintText(const TextFrame& frame) {
  if (shown_ != Shown::kText) {
    // The cleared screen shows blanks in light grey on black: only the cells
    // that differ from them are put.
    screen_.Clear(0x07);
    shown_frame_ = TextFrame{};
    shown_valid_ = true;
    shown_ = Shown::kText;
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const FrameCell& cell = frame.At(c, r);
      if (shown_valid_ && shown_frame_.At(c, r) == cell) continue;
      screen_.Put(c, r, cell.character, cell.attr);
    }
  }
  screen_.SetCursor(frame.cursor, frame.cursor_column, frame.cursor_row);
  shown_frame_ = frame;
  shown_valid_ = true;
}

void TextPainter::PaintSmall() {
  const int cols = screen_.Columns(), rows = screen_.Rows();
  if (shown_ == Shown::kSmall && cols == small_columns_ && rows == small_rows_) return;
  shown_ = Shown::kSmall;
  shown_valid_ = false;
  small_columns_ = cols;
  small_rows_ = rows;
  screen_.Clear(0x07);
  const auto lines = SmallTerminalMessage(cols, rows);
  const int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < rows; ++i) {
    const int width = static_cast<int>(ShortString::FromUtf8(lines[i]).size());
    screen_.PutText(std::max(0, (cols - width) / 2), top + static_cast<int>(i), lines[i], 0x07);
  }
  screen_.SetCursor(CursorShape::kHidden, 0, 0);
}

void TextPainter::Blank() {
  screen_.Clear(0x07);
  screen_.SetCursor(CursorShape::kHidden, 0, 0);
  Forget();
}

}  // namespace pc::term
