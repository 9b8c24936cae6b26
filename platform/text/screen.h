// A copy of text page 0 with the cursor, for reading what the program shows:
// tests, and the headless front-end's printout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace pc {

struct Screen {
  std::array<std::uint8_t, kColumns * kRows * 2> cells{};
  int cursor_column = 1, cursor_row = 1;  // 1-based
  bool cursor_visible = true;

  std::uint8_t Char(int column, int row) const;  // 1-based
  std::uint8_t Attr(int column, int row) const;
  // UTF-8 of `length` cells from (column, row).
  std::string Text(int column, int row, int length) const;
  // A whole row as UTF-8, trailing blanks kept.
  std::string Row(int row) const;
  // All rows joined by '\n', trailing blanks removed: for failure messages.
  std::string Dump() const;
  bool Contains(std::string_view utf8) const;
};

// Of a frame record's text page and cursor.
Screen CaptureScreen(const DisplayFrame& frame);
// Of the machine's own hardware.
Screen CaptureScreen();

}  // namespace pc
