// A stroked font file (.Chr, the layout of platform/graph/chr_font.h) made to
// be costly: all 256 characters share one list of `strokes` strokes, moves
// and draws by turns, each draw a line across most of the glyph's box. With
// 4,095 strokes a character (the most a font may have) a text of 255
// characters is a million lines.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace testfonts {

inline std::vector<std::uint8_t> CostlyFontBytes(int strokes) {
  std::vector<std::uint8_t> data = {'+', 0, 1,    0, 0, 0, 0, 0,   // 256 characters from 0
                                    40,  0, 0xF0, 0, 0, 0, 0, 0};  // top 40, bottom -16
  const std::size_t strokes_at = data.size() + 2 * 256 + 256;
  data[5] = static_cast<std::uint8_t>(strokes_at & 0xFF);
  data[6] = static_cast<std::uint8_t>(strokes_at >> 8);
  data.resize(data.size() + 2 * 256, 0);  // every character's strokes at offset 0
  data.resize(data.size() + 256, 20);     // widths
  for (int k = 0; k < strokes; ++k) {
    const int x = (k * 37) % 100 - 50, y = (k * 53) % 100 - 40;
    const bool draw = k % 2 == 1;
    data.push_back(static_cast<std::uint8_t>((x & 0x7F) | 0x80));
    data.push_back(static_cast<std::uint8_t>((y & 0x7F) | (draw ? 0x80 : 0)));
  }
  data.push_back(0);  // end
  data.push_back(0);

  // Made at its full size first: growing a vector made from a list trips
  // GCC 12's -Warray-bounds false positive in optimised builds.
  const std::array<std::uint8_t, 11> start = {'P', 'K', 8, 8, 'c', 'o', 's', 't', 'l', 'y', 0x1A};
  std::vector<std::uint8_t> file(0x80 + data.size(), 0);
  std::copy(start.begin(), start.end(), file.begin());
  const std::size_t fields = start.size();
  file[fields] = 0x80;  // header size
  file[fields + 2] = 'C', file[fields + 3] = 'O', file[fields + 4] = 'S', file[fields + 5] = 'T';
  file[fields + 6] = static_cast<std::uint8_t>(data.size() & 0xFF);
  file[fields + 7] = static_cast<std::uint8_t>(data.size() >> 8);
  std::copy(data.begin(), data.end(), file.begin() + 0x80);
  return file;
}

}  // namespace testfonts
