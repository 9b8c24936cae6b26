/*
 * Provides the drawing, cursor and text helpers on which windows and menus are built. Text, runs
 * and frames go through the console layer and so depend on the current colours and output window,
 * while the attribute painters compute byte offsets and poke video memory directly. Rectangles are
 * built row by row from the run functions, which hide the pointer around each run. Only the
 * pointer calls and ShowCursor use the shared state.
 */
#include "tui/screen.h"

#include <array>
#include <cstdlib>

#include "platform/dos/clock.h"
#include "platform/text/console.h"
#include "platform/text/video.h"
#include "tui/mouse.h"
#include "tui/state.h"

namespace tui {

namespace {
void WriteChar(std::uint8_t ch) {
  pc::ConsoleWrite(ShortString::Char(ch));
}
}  // namespace

void SetInk(std::uint8_t colour) {
  pc::ConsoleSetInk(colour);
}
void SetPaper(std::uint8_t colour) {
  pc::ConsoleSetPaper(colour);
}

std::int32_t MaxLong(std::int32_t a, std::int32_t b) {
  return a > b ? a : b;
}
std::int32_t MinLong(std::int32_t a, std::int32_t b) {
  return a < b ? a : b;
}

void WriteAt(const ShortString& text, int column, int row) {
  pc::ConsoleGotoXY(column, row);
  pc::ConsoleWrite(text);
}

ShortString IntToText(std::int32_t value) {
  std::array<std::uint8_t, 11> digits{};  // the digits backwards
  std::size_t n = 0;
  // Widened to 64 bits because -2147483648 has no positive counterpart in 32 bits.
  std::int64_t v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  // The body runs at least once, so 0 gives "0". For -305 it stores 5, 0, 3; the minus is pushed
  // first and the digits then read back from the end.
  do {
    digits[n++] = static_cast<std::uint8_t>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  ShortString out;
  if (negative) out.Push('-');
  while (n > 0) out.Push(digits[--n]);
  return out;
}

void WriteCharRun(std::uint8_t ch, int column, int row, std::uint8_t count) {
  ShortString run;
  for (int i = 0; i < count; ++i) run.Push(ch);
  MouseHide();
  WriteAt(run, column, row);
  MouseShow();
}

void FillCharRect(std::uint8_t ch, int left, int top, int right, int bottom) {
  for (int row = top; row <= bottom; ++row)
    WriteCharRun(ch, left, row, static_cast<std::uint8_t>(std::abs(right - left) + 1));
}

void DrawLineFrame(int style, int left, int top, int right, int bottom) {
  const bool dbl = style == 1;
  const std::uint8_t tl = dbl ? 0xC9 : 0xDA, hz = dbl ? 0xCD : 0xC4, tr = dbl ? 0xBB : 0xBF;
  const std::uint8_t vt = dbl ? 0xBA : 0xB3, bl = dbl ? 0xC8 : 0xC0, br = dbl ? 0xBC : 0xD9;
  pc::ConsoleGotoXY(left, top);
  WriteChar(tl);
  // Only the corner is positioned; the rest of the edge relies on the cursor advancing after each
  // character.
  for (int c = left + 1; c <= right - 1; ++c) WriteChar(hz);
  WriteChar(tr);
  for (int r = top + 1; r <= bottom - 1; ++r) {
    pc::ConsoleGotoXY(left, r);
    WriteChar(vt);
    pc::ConsoleGotoXY(right, r);
    WriteChar(vt);
  }
  pc::ConsoleGotoXY(left, bottom);
  WriteChar(bl);
  for (int c = left + 1; c <= right - 1; ++c) WriteChar(hz);
  WriteChar(br);
}

void DrawCharFrame(std::uint8_t ch, int left, int top, int right, int bottom) {
  const int x0 = MinLong(left, right);
  const int y0 = MinLong(top, bottom);
  const int y1 = MaxLong(top, bottom);
  // One cell short of the full width, because the loop below draws the right-hand column: for
  // columns 5 and 10 the run covers 5..9 and the loop adds 10.
  const auto w = static_cast<std::uint8_t>(std::abs(left - right));
  const ShortString one = ShortString::Char(ch);
  WriteCharRun(ch, x0, y0, w);
  for (int r = y0; r <= y1; ++r) {
    WriteAt(one, left, r);
    WriteAt(one, right, r);
  }
  WriteCharRun(ch, x0, y1, w);
}

void PaintAttrRun(int direction, int column, int row, int length, std::uint8_t ink,
                  std::uint8_t paper) {
  MouseHide();
  const auto attr = static_cast<std::uint8_t>(paper * 16 + ink);
  // Rows are 160 bytes, two per cell with the attribute second. Column 3, row 2 gives 164, so its
  // attribute is at 165; the next one is at 167 to the right or 325 downwards.
  const std::int64_t first = (static_cast<std::int64_t>(row) - 1) * 160 + (column - 1) * 2;
  const int step = direction == 1 ? 2 : 160;
  for (int i = 0; i < length; ++i) {
    std::int64_t off = first + static_cast<std::int64_t>(i) * step + 1;
    // A start left of or above the screen can give a negative offset, which the unsigned cast
    // would turn into a huge address; such cells are skipped.
    if (off >= 0) pc::PokeVideo(static_cast<std::uint32_t>(off), attr);
  }
  MouseShow();
}

void PaintAttrRect(int left, int top, int right, int bottom, std::uint8_t ink, std::uint8_t paper) {
  for (int row = top; row <= bottom; ++row)
    PaintAttrRun(1, left, row, std::abs(right - left) + 1, ink, paper);
}

void SetCursorShape(std::uint8_t start_line, std::uint8_t end_line) {
  pc::BiosSetCursorType(start_line, end_line);
}

void ShowCursor(bool show) {
  if (!show) {
    pc::BiosCursor c = pc::BiosReadCursor(0);
    TheTextUi().saved_cursor_shape = static_cast<std::uint16_t>(c.start_line << 8 | c.end_line);
    // Bit 5 of the start line turns the cursor off.
    pc::BiosSetCursorType(0x20, c.end_line);
  } else {
    const std::uint16_t shape = TheTextUi().saved_cursor_shape;
    pc::BiosSetCursorType(static_cast<std::uint8_t>(shape >> 8),
                          static_cast<std::uint8_t>(shape & 0xFF));
  }
}

void Tone(std::uint16_t frequency_hz, std::uint16_t duration_ms) {
  pc::Tone(frequency_hz, duration_ms);
}

ShortString Spaces(std::uint8_t n) {
  ShortString s;
  for (int i = 0; i < n; ++i) s.Push(' ');
  return s;
}

ShortString RemoveSpaces(const ShortString& text) {
  ShortString s;
  for (std::uint8_t c : text)
    if (c != ' ') s.Push(c);
  return s;
}

ShortString NormalizePath(const ShortString& path) {
  ShortString s = RemoveSpaces(path);
  // Done before runs are collapsed, so a path ending in two backslashes keeps one.
  if (s.back() == '\\') s.Truncate(s.size() - 1);
  for (std::size_t i = 0; i + 1 < s.size();) {
    if (s[i] == '\\' && s[i + 1] == '\\') {
      // The index stays put after an erase, so the next character is compared too and a run of
      // three or more also shrinks to one.
      s.Erase(i);
    } else {
      ++i;
    }
  }
  return s;
}

}  // namespace tui
