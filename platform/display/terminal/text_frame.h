// What the terminal should show for the machine's text page: page 0's cells
// as glyphs and attributes, the mouse driver's pointer laid over them (the
// attribute XORed with 77h while the pointer is visible), and the hardware
// cursor. Pure: built from the frame record, compared cell by cell.
#pragma once

#include <array>
#include <cstdint>

#include "platform/frame.h"

namespace pc::term {

enum class CursorShape { kHidden, kUnderline, kBlock };

// The BIOS shape registers: bit 5 of the start line hides the cursor; a
// shape of three lines or fewer (the text mode's 6-7, insert mode's 5-7) is
// an underline, a taller one (overwrite's 3-7) a block.
constexpr CursorShape ShapeOf(std::uint8_t start_line, std::uint8_t end_line) {
  if (start_line & 0x20) return CursorShape::kHidden;
  const int lines = (end_line & 0x1F) - (start_line & 0x1F) + 1;
  return lines <= 3 ? CursorShape::kUnderline : CursorShape::kBlock;
}

struct FrameCell {
  std::uint8_t character = ' ';
  std::uint8_t attr = 0x07;
  constexpr bool operator==(const FrameCell&) const = default;
};

struct TextFrame {
  std::array<FrameCell, kColumns * kRows> cells{};
  CursorShape cursor = CursorShape::kUnderline;  // kHidden also when off the screen
  int cursor_column = 0, cursor_row = 0;         // 0-based

  const FrameCell& At(int column, int row) const {
    return cells[static_cast<std::size_t>(row * kColumns + column)];
  }
};

TextFrame ComposeTextFrame(const DisplayFrame& frame);

}  // namespace pc::term
