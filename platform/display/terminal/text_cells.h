// A screen of character cells that text is painted on: the terminal's
// (tty_screen.h), or a test's own. 0-based cells; what is put shows at the
// screen's next update.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/display/terminal/text_frame.h"

namespace pc::term {

class CellScreen {
 public:
  virtual ~CellScreen() = default;
  CellScreen() = default;
  CellScreen(const CellScreen&) = delete;
  CellScreen& operator=(const CellScreen&) = delete;

  // The screen's size in cells.
  virtual int Columns() const = 0;
  virtual int Rows() const = 0;
  // The glyph of a CP866 character in a PC attribute.
  virtual void Put(int column, int row, std::uint8_t cp866, std::uint8_t attr) = 0;
  // UTF-8 text from a cell, cut at the right edge.
  virtual void PutText(int column, int row, std::string_view utf8, std::uint8_t attr) = 0;
  // Every cell blank in the attribute.
  virtual void Clear(std::uint8_t attr) = 0;
  virtual void SetCursor(CursorShape shape, int column, int row) = 0;
};

}  // namespace pc::term
