/*
 * Parses a stroked font from bytes in memory, giving either a whole font or nothing. ParseChrFont
 * goes through the file header first, then reads the font header, widths and strokes from a span
 * cut to the data size. Reader does not check its own reads, so each one relies on an earlier Has.
 */
#include "platform/graph/chr_font.h"

namespace pc {

namespace {
// Bounds-checked little-endian reads over the font's bytes.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Has(std::size_t offset, std::size_t count) const {
    // Subtracting instead of adding offset and count keeps a huge value from wrapping round and
    // passing.
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  std::uint8_t Byte(std::size_t offset) const { return bytes_[offset]; }
  std::uint16_t Word(std::size_t offset) const {
    return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  std::int8_t Signed(std::size_t offset) const { return static_cast<std::int8_t>(bytes_[offset]); }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Sign-extends the low 7 bits, ignoring the operation bit: 3Fh gives 63, 40h gives -64 and 7Fh
// gives -1.
std::int8_t Coordinate(std::uint8_t b) {
  const int v = b & 0x7F;
  return static_cast<std::int8_t>(v >= 0x40 ? v - 0x80 : v);
}

constexpr std::size_t kFontHeaderSize = 0x10;
// Far more than any glyph needs; a file with more is taken as damaged.
constexpr std::size_t kMaxStrokes = 4096;
}  // namespace

std::optional<StrokeFont> ParseChrFont(std::span<const std::uint8_t> file) {
  Reader in(file);
  if (!in.Has(0, 4) || in.Byte(0) != 'P' || in.Byte(1) != 'K' || in.Byte(2) != 8 || in.Byte(3) != 8)
    return std::nullopt;
  std::size_t pos = 4;
  while (pos < 256 && in.Has(pos, 1) && in.Byte(pos) != 0x1A) ++pos;
  if (pos >= 256 || !in.Has(pos, 1)) return std::nullopt;
  ++pos;
  if (!in.Has(pos, 8)) return std::nullopt;
  const std::size_t header_size = in.Word(pos);
  std::string name;
  for (std::size_t i = 0; i < 4; ++i) name.push_back(static_cast<char>(in.Byte(pos + 2 + i)));
  const std::size_t data_size = in.Word(pos + 6);
  // The font header follows the file header's fields and lies inside the file.
  if (header_size < pos + 8 || !in.Has(header_size, data_size)) return std::nullopt;
  const std::span<const std::uint8_t> data = file.subspan(header_size, data_size);

  Reader f(data);
  if (!f.Has(0, kFontHeaderSize) || f.Byte(0) != '+') return std::nullopt;
  const std::size_t count = f.Word(1);
  const std::size_t first = f.Byte(4);
  const std::size_t strokes_at = f.Word(5);
  // Keeps first + i a valid index into the 256 glyphs: first 32 with count 224 just fits.
  if (count == 0 || first + count > 256) return std::nullopt;
  // Three bytes a character: a 2-byte stroke offset and a 1-byte width.
  if (!f.Has(kFontHeaderSize, 3 * count) || strokes_at > data.size()) return std::nullopt;

  StrokeFont font;
  font.name = std::move(name);
  font.top = f.Signed(8);
  font.baseline = f.Signed(9);
  font.bottom = f.Signed(10);
  // The widths follow all the offsets: for 224 characters they start at 16 + 448 = 464.
  const std::size_t widths_at = kFontHeaderSize + 2 * count;
  for (std::size_t i = 0; i < count; ++i) {
    StrokeGlyph& glyph = font.glyphs[first + i];
    glyph.width = f.Byte(widths_at + i);
    const std::size_t start = strokes_at + f.Word(kFontHeaderSize + 2 * i);
    // Counted first, so that the strokes take one allocation.
    std::size_t end = start, strokes = 0;
    for (;;) {
      if (!f.Has(end, 2)) return std::nullopt;  // no end mark inside the data
      // The top bits of both bytes make the operation: 85h 0Ah gives 2, a move to (5, 10).
      const unsigned op = ((f.Byte(end) >> 7) << 1) | (f.Byte(end + 1) >> 7);
      end += 2;
      if (op == 0) break;
      if (op == 1) continue;  // scan: not used by stroked text
      if (++strokes > kMaxStrokes) return std::nullopt;
    }
    glyph.strokes.reserve(strokes);
    // end lies just past the end mark, so this bound leaves the mark out; a glyph with nothing but
    // the mark gets no strokes.
    for (std::size_t at = start; at + 2 < end; at += 2) {
      const std::uint8_t a = f.Byte(at);
      const std::uint8_t b = f.Byte(at + 1);
      const unsigned op = ((a >> 7) << 1) | (b >> 7);
      if (op >= 2) glyph.strokes.push_back({op == 3, Coordinate(a), Coordinate(b)});
    }
  }
  return font;
}

}  // namespace pc
