// Text: styles, sizes, measuring and drawing in the bitmap and stroked fonts.
#include <algorithm>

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

// To the nearest whole, halves away from zero (as lround), in plain
// arithmetic: the text calls stay clear of the maths library, which a
// program that shows no graphics then never loads. v - trunc(v) is exact.
long RoundHalfAway(double v) {
  const auto whole = static_cast<long>(v);
  const double rest = v - static_cast<double>(whole);
  return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

int Scaled(double units, double factor) {
  return static_cast<int>(RoundHalfAway(units * factor));
}

int StrokeUnitsWide(const StrokeFont& font, const ShortString& text) {
  int units = 0;
  for (std::uint8_t c : text) units += font.glyphs[c].width;
  return units;
}

// Maps an offset within horizontally laid out text to the screen: as it is
// for direction 0, turned 90 degrees counter-clockwise within the text's box
// for direction 1. Offsets of stroked text at huge sizes run far beyond 16
// bits, hence the wide arithmetic.
struct Placer {
  std::int64_t x, y, width;
  bool vertical;
  void Map(std::int64_t ox, std::int64_t oy, std::int64_t& px, std::int64_t& py) const {
    if (vertical) {
      px = x + oy;
      py = y + width - 1 - ox;
    } else {
      px = x + ox;
      py = y + oy;
    }
  }
  // Whether any of the box of offsets ox0..ox1, oy0..oy1 lands on the screen.
  bool Visible(std::int64_t ox0, std::int64_t oy0, std::int64_t ox1, std::int64_t oy1) const {
    std::int64_t ax, ay, bx, by;
    Map(ox0, oy0, ax, ay);
    Map(ox1, oy1, bx, by);
    return std::max(ax, bx) >= 0 && std::min(ax, bx) < graph::kScreenWidth &&
           std::max(ay, by) >= 0 && std::min(ay, by) < graph::ScreenHeight();
  }
};

void DrawBitmapText(const Placer& at, const ShortString& text, int colour) {
  const int n = BitmapScale();
  int ox = 0;
  for (std::uint8_t c : text) {
    const BitmapGlyph& glyph = kBitmapFont8x8[c];
    if (!at.Visible(ox, 0, ox + 8 * n - 1, 8 * n - 1)) {  // the whole cell is off the screen
      ox += 8 * n;
      graph::Work(4);
      continue;
    }
    graph::Work(static_cast<std::uint64_t>(64 * n * n));
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        if (!(glyph[static_cast<std::size_t>(row)] & (0x80 >> col))) continue;
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) {
            std::int64_t px, py;
            at.Map(ox + col * n + j, row * n + i, px, py);
            graph::Plot(static_cast<int>(px), static_cast<int>(py), colour);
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
    // Placing the strokes, and their lines where they lie beyond an edge;
    // the others count themselves.
    graph::Work(1 + graph::kStrokeWork * glyph.strokes.size());
    std::int64_t pen_x, pen_y;
    at.Map(Scaled(units, f.x), Scaled(font.top, f.y), pen_x, pen_y);
    for (const Stroke& s : glyph.strokes) {
      std::int64_t px, py;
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
