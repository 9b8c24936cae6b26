// Text: styles, sizes, measuring and drawing in the bitmap and stroked fonts.
#include <algorithm>
#include <cmath>

#include "platform/graph/bitmap_font.h"
#include "platform/graph/draw.h"

namespace pc {

using graph::Lib;

namespace {

const StrokeFont* ActiveStrokeFont() {
  const int n = Lib().stroke_font;
  if (n < 1 || n > static_cast<int>(Lib().fonts.size())) return nullptr;
  const auto& entry = Lib().fonts[static_cast<std::size_t>(n - 1)];
  return entry.font ? &*entry.font : nullptr;
}

int BitmapScale() {
  return std::clamp(Lib().size, 1, 10);
}

struct Factors {
  double x, y;
};
Factors StrokeFactors() {
  const GraphLibState& g = Lib();
  if (g.size == 0)
    return {static_cast<double>(g.mult_x) / g.div_x, static_cast<double>(g.mult_y) / g.div_y};
  return {g.size / 4.0, g.size / 4.0};
}

int Scaled(double units, double factor) {
  return static_cast<int>(std::lround(units * factor));
}

int StrokeUnitsWide(const StrokeFont& font, const ShortString& text) {
  int units = 0;
  for (std::uint8_t c : text) units += font.glyphs[c].width;
  return units;
}

// Maps an offset within horizontally laid out text to the screen: as it is
// for direction 0, turned 90 degrees counter-clockwise within the text's box
// for direction 1.
struct Placer {
  int x, y, width;
  bool vertical;
  void Map(int ox, int oy, int& px, int& py) const {
    if (vertical) {
      px = x + oy;
      py = y + width - 1 - ox;
    } else {
      px = x + ox;
      py = y + oy;
    }
  }
};

void DrawBitmapText(const Placer& at, const ShortString& text, int colour) {
  const int n = BitmapScale();
  int ox = 0;
  for (std::uint8_t c : text) {
    const BitmapGlyph& glyph = kBitmapFont8x8[c];
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        if (!(glyph[static_cast<std::size_t>(row)] & (0x80 >> col))) continue;
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) {
            int px, py;
            at.Map(ox + col * n + j, row * n + i, px, py);
            graph::Plot(px, py, colour);
          }
      }
    }
    ox += 8 * n;
  }
}

void DrawStrokeText(const Placer& at, const StrokeFont& font, const ShortString& text, int colour) {
  const Factors f = StrokeFactors();
  int units = 0;  // advance so far, in font units
  for (std::uint8_t c : text) {
    const StrokeGlyph& glyph = font.glyphs[c];
    int pen_x, pen_y;
    at.Map(Scaled(units, f.x), Scaled(font.top, f.y), pen_x, pen_y);
    for (const Stroke& s : glyph.strokes) {
      int px, py;
      at.Map(Scaled(units + s.x, f.x), Scaled(font.top - s.y, f.y), px, py);
      if (s.draw) graph::PlainLine(pen_x, pen_y, px, py, colour);
      pen_x = px;
      pen_y = py;
    }
    units += glyph.width;
  }
}

}  // namespace

void SetTextStyle(int font, int direction, int size) {
  GraphLibState& g = Lib();
  if ((direction != kHorizDir && direction != kVertDir) || size < 0) {
    g.result = kGrError;
    return;
  }
  if (font < 0 || font > static_cast<int>(g.fonts.size())) {
    g.result = kGrInvalidFontNum;
    return;
  }
  g.font = font;
  g.direction = direction;
  g.size = std::min(size, 10);
  g.stroke_font = font != kDefaultFont && graph::StrokeFontFor(font) ? font : 0;
}

void SetUserCharSize(int mult_x, int div_x, int mult_y, int div_y) {
  GraphLibState& g = Lib();
  mult_x = graph::WrapWord(mult_x), div_x = graph::WrapWord(div_x);
  mult_y = graph::WrapWord(mult_y), div_y = graph::WrapWord(div_y);
  // A divisor of 0 would divide by zero: that direction keeps the design size.
  g.mult_x = div_x == 0 ? 1 : mult_x;
  g.div_x = div_x == 0 ? 1 : div_x;
  g.mult_y = div_y == 0 ? 1 : mult_y;
  g.div_y = div_y == 0 ? 1 : div_y;
  g.size = 0;
}

int TextWidth(const ShortString& text) {
  if (const StrokeFont* font = ActiveStrokeFont())
    return Scaled(StrokeUnitsWide(*font, text), StrokeFactors().x);
  return 8 * BitmapScale() * static_cast<int>(text.size());
}

int TextHeight(const ShortString& /*text*/) {
  if (const StrokeFont* font = ActiveStrokeFont())
    return Scaled(font->top - font->bottom, StrokeFactors().y);
  return 8 * BitmapScale();
}

void OutTextXY(int x, int y, const ShortString& text) {
  if (!graph::BeginDrawing()) return;
  const Placer at{graph::Wrap16(x), graph::Wrap16(y), TextWidth(text), Lib().direction == kVertDir};
  if (const StrokeFont* font = ActiveStrokeFont())
    DrawStrokeText(at, *font, text, Lib().colour);
  else
    DrawBitmapText(at, text, Lib().colour);
}

}  // namespace pc
