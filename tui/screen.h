// The lowest layer of the text-mode UI library: colours, text at positions,
// runs of one character, frames and filled rectangles, attributes painted
// straight into video memory, the hardware cursor, a blocking beep, a few
// string operations, and the library's start-up InitTextUi.
//
// Two ways of output: through the console layer (positions relative to the
// output window, current colours, the cursor moves, wrap and scroll) and
// directly into text video memory page 0 (absolute positions, no cursor move).
// Coordinates are 1-based: column 1..80, row 1..25.
#pragma once

#include <cstdint>

#include "platform/cp866.h"

namespace tui {

using pc::ShortString;
using pc::operator""_cp;

// Start-up, once before the program's own code: the library's state fresh
// (tui/state.h: text page 0, key script playback off, clock off, no hot
// labels or zones, the saved cursor shape 0), then whether a mouse driver
// answers MouseReset.
void InitTextUi();

void SetInk(std::uint8_t colour);    // 0..15 (16 and above set blink)
void SetPaper(std::uint8_t colour);  // 0..7

std::int32_t MaxLong(std::int32_t a, std::int32_t b);
std::int32_t MinLong(std::int32_t a, std::int32_t b);

// Console layer: cursor to (column, row) of the output window, text written
// in the current colours. The mouse pointer is not hidden.
void WriteAt(const ShortString& text, int column, int row);
// Decimal digits with a leading minus for negative values.
ShortString IntToText(std::int32_t value);
// count copies of ch at (column, row) through the console layer, pointer
// hidden. Count 0 still moves the cursor.
void WriteCharRun(std::uint8_t ch, int column, int row, std::uint8_t count);
// WriteCharRun(ch, left, row, |right - left| + 1) for each row top..bottom;
// nothing when top > bottom.
void FillCharRect(std::uint8_t ch, int left, int top, int right, int bottom);
// Box-drawing frame: style 1 double lines, any other value single lines.
void DrawLineFrame(int style, int left, int top, int right, int bottom);
// Frame of one character; the same picture for exchanged corners.
void DrawCharFrame(std::uint8_t ch, int left, int top, int right, int bottom);
// Attribute paper * 16 + ink on length cells of video memory: direction 1 to
// the right, any other value downwards. Characters stay; pointer hidden.
void PaintAttrRun(int direction, int column, int row, int length, std::uint8_t ink,
                  std::uint8_t paper);
// PaintAttrRun(1, left, row, |right - left| + 1, ...) for each row top..bottom.
void PaintAttrRect(int left, int top, int right, int bottom, std::uint8_t ink, std::uint8_t paper);

// Interrupt 10h function 01h.
void SetCursorShape(std::uint8_t start_line, std::uint8_t end_line);
// false: remember the current shape and hide the cursor; true: restore the
// remembered shape (start line 0, end line 0 before any hide).
void ShowCursor(bool show);

// Speaker on at the frequency, the duration waited, speaker off.
void Tone(std::uint16_t frequency_hz, std::uint16_t duration_ms);

ShortString Spaces(std::uint8_t n);
// Every blank (code 32) removed; tabs stay.
ShortString RemoveSpaces(const ShortString& text);
// Blanks removed, one trailing backslash removed, runs of backslashes made one.
ShortString NormalizePath(const ShortString& path);

}  // namespace tui
