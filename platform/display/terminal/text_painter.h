// The text painter: a frame record's text page on a screen of cells
// (text_cells.h), as text_frame.h composes it (the glyphs, the driver's
// pointer, the cursor), putting only the cells that changed since the last
// paint; on a screen it has just cleared, only those that are not blanks in
// light grey on black (attribute 07h), as the cleared screen shows them.
//
// A screen smaller than 80 x 25 shows SmallTerminalMessage() centred
// instead, in both languages, with the cursor hidden, put once for each
// size; the program keeps running, and the text page comes back whole when
// the screen grows again.
#pragma once

#include <string>
#include <vector>

#include "platform/display/terminal/text_cells.h"
#include "platform/display/terminal/text_frame.h"
#include "platform/frame.h"

namespace pc::term {

// The lines shown in place of the screen on a terminal of columns x rows.
std::vector<std::string> SmallTerminalMessage(int columns, int rows);

class TextPainter {
 public:
  // Paints on `screen`, which outlives the painter.
  explicit TextPainter(CellScreen& screen) : screen_(screen) {}

  // Whether the screen is too small for the text page.
  bool TooSmall() const;
  // Paints the frame's text page, or the message on a screen too small.
  void Paint(const DisplayFrame& frame);
  // The whole screen is being drawn again: the next paint puts every cell.
  void Invalidate() { shown_valid_ = false; }
  // The screen shows something else now: the next paint clears it first.
  void Forget() {
    shown_ = Shown::kNothing;
    shown_valid_ = false;
  }
  // Clears the screen and hides the cursor (behind the graphics page).
  void Blank();

 private:
  void PaintText(const TextFrame& frame);
  void PaintSmall();

  enum class Shown { kNothing, kText, kSmall };
  CellScreen& screen_;
  Shown shown_ = Shown::kNothing;
  TextFrame shown_frame_;
  bool shown_valid_ = false;
  int small_columns_ = 0, small_rows_ = 0;
};

}  // namespace pc::term
