// The window front-end's picture of the machine, as pixels, without SDL: the
// text page drawn with the 8 x 16 CP866 font on a 640 x 400 screen (blinking
// characters, the BIOS cursor in its shape, the mouse driver's text pointer),
// and the visible graphics page on 640 x 350.
//
// Decisions:
// - Blink rates are the 6845 CRT controller's: the cursor blinks at 1/16 of
//   the frame rate, blinking characters at 1/32, taken at the 70 Hz of the
//   400-line text mode (cursor 8 frames on, 8 off; characters 16 and 16).
// - Attribute bit 7 is blink: its paper is bits 4-6, and while the blink is
//   off the character is drawn in its paper colour.
// - The cursor's shape registers count lines 0..7 of an 8-line cell; on the
//   16-line cell each line is two: start s, end e cover lines 2s..2e+1. Bit 5
//   of the start register hides it, and so does a start after the end (as
//   the VGA does). It is drawn in the ink of its cell, over the character.
// - Text colours are the 16 fixed colours of the colour text mode; graphics
//   colours are the frame record's palette (the EGA palette registers).
// - The driver's text pointer XORs its cell's attribute with 77h, so it
//   blinks too when the result has bit 7 set.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/frame.h"

namespace pc::win {

inline constexpr int kScreenWidth = 640;
inline constexpr int kTextScreenHeight = 400;
inline constexpr int kGraphicsScreenHeight = 350;

// 0xFFRRGGBB, one a pixel, rows top to bottom.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  void Resize(int w, int h);
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// The colour text mode's colour 0..15 as 0xFFRRGGBB.
std::uint32_t TextColour(int colour);

struct BlinkPhase {
  bool characters_on = true;
  bool cursor_on = true;
  constexpr bool operator==(const BlinkPhase&) const = default;
};
// The phase at a time since the window opened, and the time of the next change.
BlinkPhase BlinkPhaseAt(std::chrono::milliseconds since_start);
std::chrono::milliseconds NextBlinkChange(std::chrono::milliseconds since_start);

// Lines of the 16-line cell that the cursor covers; none when hidden.
struct CursorLines {
  bool visible = false;
  int first = 0, last = 0;
  constexpr bool operator==(const CursorLines&) const = default;
};
CursorLines CursorLinesOf(std::uint8_t start_register, std::uint8_t end_register);

// What one cell looks like on the screen at one moment.
struct CellLook {
  std::uint8_t character = ' ';
  std::uint8_t ink = 7, paper = 0;  // ink equals paper while a blink is off
  CursorLines cursor;               // not visible unless the cursor is shown here now
  std::uint8_t cursor_ink = 0;      // the cell's own ink, in which the cursor is drawn
  constexpr bool operator==(const CellLook&) const = default;
};

// The text screen at one moment.
struct TextView {
  std::array<CellLook, kColumns * kRows> cells{};
  // Whether anything on it would change with the blink phase.
  bool blinks = false;
};
// From the frame record (page 0, the pointer while the driver shows it, the
// cursor).
TextView ComposeTextView(const DisplayFrame& frame, BlinkPhase phase);

// Pixel rectangle that a draw changed; empty when width is 0.
struct DirtyRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width == 0; }
};

// Draws the cells of `now` that differ from `before` (all of them without
// `before`) into a 640 x 400 frame (resized when it is not).
DirtyRect DrawText(const TextView& now, const TextView* before, Frame& frame);
// Draws the record's visual page in its palette into a frame of the page's
// size (640 x 350 in mode 1).
DirtyRect DrawGraphics(const DisplayFrame& record, Frame& frame);

}  // namespace pc::win
