/*
 * Turns the machine's display record into pixels. In text mode ComposeTextView first resolves
 * attributes, pointer, cursor and blink phase into one look per cell, and DrawText then paints the
 * cells whose look differs from the earlier view. Graphics pages skip that step and are painted
 * whole from the palette. The frame keeps its pixels between calls, so the earlier view must be
 * the one last drawn into that same frame.
 */
#include "platform/display/window/window_render.h"

#include <algorithm>

#include "platform/display/window/window_font.h"
#include "platform/pixels.h"

namespace pc::win {

namespace {

// Frames of the 70 Hz text mode between blink changes.
constexpr std::int64_t kFrameRate = 70;
constexpr std::int64_t kCursorFrames = 8;
constexpr std::int64_t kCharacterFrames = 16;

// Rounds down: 114 ms is still frame 7, 115 ms is frame 8.
std::int64_t FramesAt(std::chrono::milliseconds t) {
  return t.count() * kFrameRate / 1000;
}

}  // namespace

void Frame::Resize(int w, int h) {
  // An unchanged size keeps the pixels, which DrawText needs when it repaints only some cells; a
  // new size clears everything to opaque black.
  if (w == width && h == height) return;
  width = w;
  height = h;
  pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFF000000);
}

std::uint32_t TextColour(int colour) {
  const Rgb c = kStandardColours[static_cast<std::size_t>(colour & 15)];
  return 0xFF000000u | static_cast<std::uint32_t>(c.r) << 16 |
         static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

BlinkPhase BlinkPhaseAt(std::chrono::milliseconds since_start) {
  const std::int64_t f = std::max<std::int64_t>(0, FramesAt(since_start));
  return {(f / kCharacterFrames) % 2 == 0, (f / kCursorFrames) % 2 == 0};
}

std::chrono::milliseconds NextBlinkChange(std::chrono::milliseconds since_start) {
  const std::int64_t f = std::max<std::int64_t>(0, FramesAt(since_start));
  // Character changes fall on multiples of 16 frames, which are multiples of 8 too, so the next
  // cursor change is never later than the next character change. From 0 ms the next frame is 8,
  // reached at 115 ms.
  const std::int64_t next_frame = (f / kCursorFrames + 1) * kCursorFrames;
  // The first millisecond at which FramesAt reaches next_frame.
  return std::chrono::milliseconds((next_frame * 1000 + kFrameRate - 1) / kFrameRate);
}

CursorLines CursorLinesOf(std::uint8_t start_register, std::uint8_t end_register) {
  if (start_register & 0x20) return {};
  const int start = start_register & 0x1F, end = end_register & 0x1F;
  if (start > end) return {};
  const int first = start * 2;
  if (first >= kGlyphHeight) return {};
  return {true, first, std::min(end * 2 + 1, kGlyphHeight - 1)};
}

TextView ComposeTextView(const DisplayFrame& m, BlinkPhase phase) {
  TextView v;
  const MousePointer& d = m.pointer;
  // The pointer counts 8 units per cell both ways. The signs are tested before dividing because -3
  // / 8 is 0 and would pass for the first column.
  const int pointer_cell = d.shown && d.x >= 0 && d.x / 8 < kColumns && d.y >= 0 && d.y / 8 < kRows
                               ? (d.y / 8) * kColumns + d.x / 8
                               : -1;
  const TextCursor& k = m.cursor;
  const CursorLines lines = CursorLinesOf(k.start_line, k.end_line);
  const bool cursor_here =
      lines.visible && k.column >= 0 && k.column < kColumns && k.row >= 0 && k.row < kRows;
  for (int i = 0; i < kColumns * kRows; ++i) {
    std::uint8_t attr = m.Attribute(i % kColumns, i / kColumns);
    // The XOR leaves bits 3 and 7 alone: 07h becomes 70h, ink 0 on paper 7.
    if (i == pointer_cell) attr ^= 0x77;
    CellLook& c = v.cells[static_cast<std::size_t>(i)];
    c.character = m.Character(i % kColumns, i / kColumns);
    c.paper = (attr >> 4) & 7;
    c.ink = attr & 15;
    if (attr & 0x80) {
      v.blinks = true;
      if (!phase.characters_on) c.ink = c.paper;
    }
  }
  if (cursor_here) {
    // Set in the cursor's off phase too, or a caller going by this flag would not know to draw it
    // again.
    v.blinks = true;
    if (phase.cursor_on) {
      CellLook& c = v.cells[static_cast<std::size_t>(k.row * kColumns + k.column)];
      c.cursor = lines;
      // The cursor shows in the cell's own ink, also while its character blinks off.
      std::uint8_t attr = m.Attribute(k.column, k.row);
      if (k.row * kColumns + k.column == pointer_cell) attr ^= 0x77;
      c.cursor_ink = attr & 15;
    }
  }
  return v;
}

DirtyRect DrawText(const TextView& now, const TextView* before, Frame& frame) {
  if (frame.width != kScreenWidth || frame.height != kTextScreenHeight) {
    frame.Resize(kScreenWidth, kTextScreenHeight);
    // The new frame holds none of the earlier view's pixels, so every cell must be drawn.
    before = nullptr;
  }
  int min_col = kColumns, max_col = -1, min_row = kRows, max_row = -1;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const auto i = static_cast<std::size_t>(row * kColumns + col);
      const CellLook& c = now.cells[i];
      if (before && before->cells[i] == c) continue;
      min_col = std::min(min_col, col);
      max_col = std::max(max_col, col);
      min_row = std::min(min_row, row);
      max_row = std::max(max_row, row);
      const Glyph8x16& glyph = kFont8x16[c.character];
      const std::uint32_t ink = TextColour(c.ink), paper = TextColour(c.paper);
      const std::uint32_t cursor_ink = TextColour(c.cursor_ink);
      for (int line = 0; line < kGlyphHeight; ++line) {
        const bool cursor_line =
            c.cursor.visible && line >= c.cursor.first && line <= c.cursor.last;
        const std::uint8_t bits = glyph[static_cast<std::size_t>(line)];
        std::uint32_t* out =
            &frame.pixels[static_cast<std::size_t>(row * kGlyphHeight + line) * kScreenWidth +
                          static_cast<std::size_t>(col * kGlyphWidth)];
        for (int x = 0; x < kGlyphWidth; ++x)
          out[x] = cursor_line ? cursor_ink : ((bits << x) & 0x80) ? ink : paper;
      }
    }
  }
  if (max_col < 0) return {};
  // One rectangle spans all changed cells and any unchanged ones between them: cells at column 2,
  // row 1 and column 5, row 3 give x 16, y 16, width 32, height 48.
  return {min_col * kGlyphWidth, min_row * kGlyphHeight, (max_col - min_col + 1) * kGlyphWidth,
          (max_row - min_row + 1) * kGlyphHeight};
}

DirtyRect DrawGraphics(const DisplayFrame& record, Frame& frame) {
  const PageImage page = record.page.Read();
  if (page.width <= 0 || page.height <= 0) return {};
  frame.Resize(page.width, page.height);
  std::array<std::uint32_t, 16> colours{};
  for (int c = 0; c < 16; ++c) {
    const Rgb rgb = record.palette[static_cast<std::size_t>(c)];
    colours[static_cast<std::size_t>(c)] =
        0xFF000000u | std::uint32_t{rgb.r} << 16 | std::uint32_t{rgb.g} << 8 | rgb.b;
  }
  const std::size_t n = std::min(frame.pixels.size(), page.pixels.size());
  for (std::size_t i = 0; i < n; ++i) frame.pixels[i] = colours[page.pixels[i] & 15];
  return {0, 0, frame.width, frame.height};
}

}  // namespace pc::win
