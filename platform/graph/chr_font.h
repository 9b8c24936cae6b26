// Stroked font files (.Chr): the reader and the parsed font.
//
// File layout: "PK" 08h 08h, a description ended by 1Ah within the first 256
// bytes, then the header size (the offset of the font header, 80h in
// practice), a 4-character name, the data size (header size + data size is
// at most the file size; bytes after that are ignored), versions. The font
// header at the header size: '+', character count n, an unused byte, the
// first character code, the offset of the stroke data (from the font header),
// the scan flag, the signed distances from the origin to the top of capitals,
// the baseline and the bottom of descenders, 5 unused bytes; at +10h n 16-bit
// offsets of each character's strokes within the stroke data, then n widths.
//
// A stroke is two bytes: bit 7 of each forms the operation (00 end, 01 scan,
// 10 move, 11 draw), the low 7 bits a signed coordinate, x then y, with y
// growing upwards from the baseline.
//
// ParseChrFont checks every length and offset against the bytes it was given
// and refuses a file where anything points outside them, a character's
// strokes run off the data without their end mark, there are no characters,
// the characters run past code 255, or a character has more than 4096 strokes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pc {

struct Stroke {
  bool draw;  // false: move to
  std::int8_t x;
  std::int8_t y;  // upwards from the baseline
};

struct StrokeGlyph {
  std::uint8_t width = 0;
  std::vector<Stroke> strokes;
};

struct StrokeFont {
  std::string name;     // the 4-character name in the file
  std::int8_t top = 0;  // origin to the top of capitals (positive)
  std::int8_t baseline = 0;
  std::int8_t bottom = 0;  // origin to the bottom of descenders (negative)
  // Indexed by character code (all 256); codes outside the file's range are
  // empty. On the heap, so that a font returned, moved or kept in the font
  // table costs no 8 KB table of its own there.
  std::vector<StrokeGlyph> glyphs = std::vector<StrokeGlyph>(256);
};

std::optional<StrokeFont> ParseChrFont(std::span<const std::uint8_t> bytes);

}  // namespace pc
