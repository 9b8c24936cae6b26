// The stroked font reader: any bytes, as a damaged or hostile .Chr file.
// A font that parses has all its strokes read.
#include <cstdint>
#include <span>

#include "platform/graph/chr_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto font = pc::ParseChrFont(std::span<const std::uint8_t>(data, size));
  if (!font) return 0;
  int sum = 0;
  for (const pc::StrokeGlyph& g : font->glyphs)
    for (const pc::Stroke& s : g.strokes) sum += s.x + s.y;
  return sum == 0x7FFFFFFF;
}
