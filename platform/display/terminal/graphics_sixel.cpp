#include "platform/display/terminal/graphics_sixel.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/display/terminal/tty_passthrough.h"

namespace pc::term {

namespace {

// A run this long or longer is written as !count char.
constexpr int kShortestRepeat = 4;

// Encode writes into a buffer made big enough for the longest text of each
// part before it is written.
char* Put(char* to, int n) {
  return std::to_chars(to, to + 11, n).ptr;
}
char* Put(char* to, std::string_view s) {
  return std::copy(s.begin(), s.end(), to);
}

char* PutRun(char* to, int count, char c) {
  if (count >= kShortestRepeat) {
    *to++ = '!';
    to = Put(to, count);
    *to++ = c;
    return to;
  }
  return std::fill_n(to, count, c);
}

// Eight sixels at a time: most lines are long runs, mostly of empty sixels.
std::uint64_t Eight(const std::uint8_t* at) {
  std::uint64_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// One past the last sixel of the line that is not empty (0 when none is).
std::size_t EndOfSixels(const std::uint8_t* line, std::size_t width) {
  std::size_t end = width;
  while (end >= 8 && Eight(line + end - 8) == 0) end -= 8;
  while (end > 0 && line[end - 1] == 0) --end;
  return end;
}

// One past the run of sixels equal to line[from], within [from, end).
std::size_t EndOfRun(const std::uint8_t* line, std::size_t from, std::size_t end) {
  const std::uint64_t same = line[from] * 0x0101010101010101ull;
  std::size_t at = from + 1;
  while (at + 8 <= end && Eight(line + at) == same) at += 8;
  while (at < end && line[at] == line[from]) ++at;
  return at;
}

constexpr std::size_t kLongestNumber = 11;
constexpr std::size_t kLongestHeader = 16 + 2 * kLongestNumber;
constexpr std::size_t kLongestColour = 18;       // #255;2;100;100;100
constexpr std::size_t kLongestColourPrefix = 5;  // $#255

int Percent(std::uint8_t v) {
  return (v * 100 + 127) / 255;
}

}  // namespace

PageImage ScalePage(const PageImage& page, int width, int height) {
  PageImage out;
  ScalePageInto(page, width, height, out);
  return out;
}

namespace {

bool UsablePage(const PageImage& page) {
  const auto size = static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height);
  return page.width > 0 && page.height > 0 && page.pixels.size() >= size;
}

// The nearest page pixel for each of `width` screen pixels across.
void NearestColumns(int page_width, int width, std::vector<int>& source_x) {
  source_x.resize(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x)
    source_x[static_cast<std::size_t>(x)] =
        static_cast<int>((2LL * x + 1) * page_width / (2LL * width));
}

// Whether g places a picture inside its area.
bool Fits(const PictureGeometry& g) {
  return g.width > 0 && g.height > 0 && g.left >= 0 && g.top >= 0 &&
         g.left + g.width <= g.area_width && g.top + g.height <= g.area_height;
}

void MakeTaps(int source, int n, AreaTaps& t) {
  t.first.resize(static_cast<std::size_t>(n));
  t.count.resize(static_cast<std::size_t>(n));
  t.first_weight.resize(static_cast<std::size_t>(n));
  t.weight.clear();
  for (int i = 0; i < n; ++i) {
    // The screen pixel covers [a, b) in units of 1/n page pixels.
    const long long a = static_cast<long long>(i) * source, b = a + source;
    const auto s0 = static_cast<int>(a / n), s1 = static_cast<int>((b - 1) / n);
    const auto at = static_cast<std::size_t>(i);
    t.first[at] = s0;
    t.count[at] = s1 - s0 + 1;
    t.first_weight[at] = static_cast<int>(t.weight.size());
    int given = 0;
    for (int s = s0; s <= s1; ++s) {
      const long long overlap =
          std::min(b, (s + 1LL) * n) - std::max(a, static_cast<long long>(s) * n);
      const int w = s == s1 ? 256 - given : static_cast<int>(overlap * 256 / source);
      given += w;
      t.weight.push_back(w);
    }
  }
}

// The cube's level (0..5) nearest to each channel value 0..255.
constexpr std::array<std::uint8_t, 256> kLevels = [] {
  std::array<std::uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v)
    t[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>((v * 5 + 127) / 255);
  return t;
}();

// The level of a channel summed with weights that add up to 65536.
int Level(int sum) {
  return kLevels[static_cast<std::size_t>(std::min(255, (sum + 32768) >> 16))];
}

}  // namespace

void ScalePageInto(const PageImage& page, int width, int height, PageImage& out) {
  const PictureGeometry g = {
      .area_width = width, .area_height = height, .width = width, .height = height};
  PlacePageInto(page, g, out);
}

void PlacePageInto(const PageImage& page, const PictureGeometry& g, PageImage& out) {
  PageRows rows(page);
  NearestRows nearest(rows, g);
  PictureInto(nearest, out);
}

NearestRows::NearestRows(PageRows& page, const PictureGeometry& g) : page_(page), g_(g) {
  if (!page.Usable() || !Fits(g)) return;
  width_ = g.left + g.width;
  height_ = g.top + g.height;
  NearestColumns(page.Width(), g.width, source_x_);
  last_.resize(static_cast<std::size_t>(g.width));
}

void NearestRows::Row(int y, std::span<std::uint8_t> out) {
  std::fill_n(out.begin(), width_, std::uint8_t{0});
  if (y < g_.top) return;
  std::uint8_t* to = out.data() + g_.left;
  const auto sy = static_cast<int>((2LL * (y - g_.top) + 1) * page_.Height() / (2LL * g_.height));
  if (sy == last_row_) {
    std::copy(last_.begin(), last_.end(), to);  // the same page row as the row before
    return;
  }
  const std::uint8_t* from = page_.Rows(sy, 1);
  for (int x = 0; x < g_.width; ++x) to[x] = from[source_x_[static_cast<std::size_t>(x)]];
  std::copy_n(to, g_.width, last_.begin());
  last_row_ = sy;
}

std::array<Rgb, kSmoothColours> SmoothPalette(const std::array<Rgb, 16>& palette) {
  std::array<Rgb, kSmoothColours> p{};
  std::copy(palette.begin(), palette.end(), p.begin());
  for (int i = 0; i < 216; ++i) {
    auto level = [](int v) { return static_cast<std::uint8_t>(v * 51); };
    p[static_cast<std::size_t>(16 + i)] = {level(i / 36), level(i / 6 % 6), level(i % 6)};
  }
  return p;
}

void SmoothPageInto(const PageImage& page, const std::array<Rgb, 16>& palette,
                    const PictureGeometry& g, PageImage& out) {
  PageRows rows(page);
  SmoothRows smooth(rows, palette, g);
  PictureInto(smooth, out);
}

SmoothRows::SmoothRows(PageRows& page, const std::array<Rgb, 16>& palette, const PictureGeometry& g)
    : page_(page), palette_(palette), g_(g) {
  if (!page.Usable() || !Fits(g)) return;
  width_ = g.left + g.width;
  height_ = g.top + g.height;
  MakeTaps(page.Width(), g.width, across_);
  MakeTaps(page.Height(), g.height, down_);
  // Per page column, the colour of the page rows under the screen row where
  // they are all one, else -1 (most columns are one colour: the sums of
  // their blend are made only where a screen pixel needs them).
  one_.resize(static_cast<std::size_t>(page.Width()));
  last_.resize(static_cast<std::size_t>(g.width));
}

void SmoothRows::Row(int y, std::span<std::uint8_t> out) {
  std::fill_n(out.begin(), width_, std::uint8_t{0});
  if (y < g_.top) return;
  const auto yi = static_cast<std::size_t>(y - g_.top);
  std::uint8_t* to = out.data() + g_.left;
  const int rows = down_.count[yi];
  if (rows == 1 && down_.first[yi] == last_row_) {
    std::copy(last_.begin(), last_.end(), to);  // over the same page row as the row before
    return;
  }
  const auto page_width = static_cast<std::size_t>(page_.Width());
  const std::uint8_t* top_row = page_.Rows(down_.first[yi], rows);
  for (std::size_t x = 0; x < page_width; ++x) {
    const int c = top_row[x] & 15;
    int colour = c;
    for (int t = 1; t < rows && colour >= 0; ++t)
      if ((top_row[static_cast<std::size_t>(t) * page_width + x] & 15) != c) colour = -1;
    one_[x] = colour;
  }
  const int* row_weight = down_.weight.data() + down_.first_weight[yi];
  // The column's r, g, b over the screen row, times 256, added w times.
  auto add_column = [&](std::size_t x, int w, std::array<int, 3>& sum) {
    if (one_[x] >= 0) {
      const Rgb& rgb = palette_[static_cast<std::size_t>(one_[x])];
      sum[0] += w * 256 * rgb.r;
      sum[1] += w * 256 * rgb.g;
      sum[2] += w * 256 * rgb.b;
      return;
    }
    for (int t = 0; t < rows; ++t) {
      const Rgb& rgb = palette_[top_row[static_cast<std::size_t>(t) * page_width + x] & 15u];
      const int wt = w * row_weight[t];
      sum[0] += wt * rgb.r;
      sum[1] += wt * rgb.g;
      sum[2] += wt * rgb.b;
    }
  };
  for (int x = 0; x < g_.width; ++x) {
    const auto xi = static_cast<std::size_t>(x);
    const auto first = static_cast<std::size_t>(across_.first[xi]);
    const int n = across_.count[xi];
    int colour = one_[first];
    for (int t = 1; t < n && colour >= 0; ++t)
      if (one_[first + static_cast<std::size_t>(t)] != colour) colour = -1;
    if (colour >= 0) {
      to[x] = static_cast<std::uint8_t>(colour);
      continue;
    }
    std::array<int, 3> sum{};
    const int* weight = across_.weight.data() + across_.first_weight[xi];
    for (int t = 0; t < n; ++t) add_column(first + static_cast<std::size_t>(t), weight[t], sum);
    to[x] = static_cast<std::uint8_t>(16 + 36 * Level(sum[0]) + 6 * Level(sum[1]) + Level(sum[2]));
  }
  std::copy_n(to, g_.width, last_.begin());
  last_row_ = rows == 1 ? down_.first[yi] : -1;
}

void KeepToPageColours(const std::array<Rgb, 16>& palette, PageImage& image) {
  PageColourMap(palette).Apply(image.pixels);
}

PageColourMap::PageColourMap(const std::array<Rgb, 16>& palette) {
  const std::array<Rgb, kSmoothColours> blends = SmoothPalette(palette);
  std::array<std::uint8_t, kSmoothColours>& nearest = nearest_;
  for (std::size_t i = 0; i < blends.size(); ++i) {
    int best = 0, best_distance = INT_MAX;
    for (int c = 0; c < 16; ++c) {
      const Rgb& a = blends[i];
      const Rgb& b = palette[static_cast<std::size_t>(c)];
      const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < best_distance) {
        best = c;
        best_distance = distance;
      }
    }
    nearest[i] = static_cast<std::uint8_t>(i < 16 ? i : static_cast<std::size_t>(best));
  }
}

void PageColourMap::Apply(std::span<std::uint8_t> pixels) const {
  for (std::uint8_t& p : pixels)
    p = p < kSmoothColours ? nearest_[p] : static_cast<std::uint8_t>(p & 15u);
}

namespace {

// Room for n more bytes after out[at] (out's size at least at + n).
char* Room(std::string& out, std::size_t at, std::size_t n) {
  if (at + n > out.size()) out.resize(at + n);
  return out.data() + at;
}

}  // namespace

template <unsigned kMask>
std::size_t SixelEncoder::Band(const std::uint8_t* rows, std::size_t w, int count, std::string& out,
                               std::size_t at) {
  std::array<std::uint64_t, (kMask + 64) / 64> present{};
  // Before a colour's sixels are written: its line zeroed if it never was.
  auto note = [this, &present, w](unsigned c) {
    const std::uint64_t bit = 1ull << (c & 63);
    present[c >> 6] |= bit;
    if ((zeroed_[c >> 6] & bit) == 0) {
      std::fill_n(sixels_.get() + c * w, w, std::uint8_t{0});
      zeroed_[c >> 6] |= bit;
    }
  };
  const auto all = static_cast<std::uint8_t>((1u << count) - 1);
  constexpr unsigned colour_mask = kMask;
  constexpr std::uint64_t mask = kMask * 0x0101010101010101ull;
  // A local: stores through the byte pointers below could alias the member.
  std::uint8_t* const sixels = sixels_.get();
  std::size_t x = 0;
  // Eight columns at a time: where the band's rows there are all one colour
  // (most of a picture), that colour's eight sixels are full.
  for (; x + 8 <= w; x += 8) {
    const std::uint64_t first = Eight(rows + x) & mask;
    bool one_colour = first == (first & 0xFF) * 0x0101010101010101ull;
    for (int b = 1; b < count && one_colour; ++b)
      one_colour = (Eight(rows + static_cast<std::size_t>(b) * w + x) & mask) == first;
    if (one_colour) {
      const auto c = static_cast<unsigned>(first & 0xFF);
      note(c);
      std::fill_n(sixels + c * w + x, 8, all);
      continue;
    }
    for (int b = 0; b < count; ++b) {
      const std::uint8_t* row = rows + static_cast<std::size_t>(b) * w;
      const auto bit = static_cast<std::uint8_t>(1u << b);
      for (std::size_t k = x; k < x + 8; ++k) {
        const unsigned c = row[k] & colour_mask;
        note(c);
        sixels[c * w + k] |= bit;
      }
    }
  }
  for (int b = 0; b < count; ++b) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(b) * w;
    const auto bit = static_cast<std::uint8_t>(1u << b);
    for (std::size_t k = x; k < w; ++k) {
      const unsigned c = row[k] & colour_mask;
      note(c);
      sixels[c * w + k] |= bit;
    }
  }
  bool first = true;
  for (std::size_t word = 0; word < present.size(); ++word) {
    for (std::uint64_t bits = present[word]; bits != 0; bits &= bits - 1) {
      const std::size_t c = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      // A colour's line is never longer than its sixels plus "$#255".
      char* const start = Room(out, at, kLongestColourPrefix + w);
      char* to = start;
      if (!first) *to++ = '$';
      first = false;
      *to++ = '#';
      to = Put(to, static_cast<int>(c));
      // Runs up to the colour's last sixel: the empty ones after it draw nothing.
      std::uint8_t* line = sixels + c * w;
      const std::size_t end = EndOfSixels(line, w);
      for (std::size_t from = 0; from < end;) {
        const std::size_t run = EndOfRun(line, from, end);
        to = PutRun(to, static_cast<int>(run - from), static_cast<char>('?' + line[from]));
        from = run;
      }
      std::fill_n(line, end, std::uint8_t{0});
      at += static_cast<std::size_t>(to - start);
    }
  }
  return at;
}

void SixelEncoder::EncodeInto(const PageImage& image, std::span<const Rgb> palette,
                              bool passthrough, std::string& into, int from_row, int end_row) {
  if (!UsablePage(image) || palette.empty()) return;
  if (end_row < 0 || end_row > image.height) end_row = image.height;
  from_row = std::max(0, from_row);
  if (from_row >= end_row) return;
  std::string& out = passthrough ? unwrapped_ : into;
  if (passthrough) out.clear();
  const std::size_t colours = std::min<std::size_t>(palette.size(), 256);
  mask_ = colours <= 16 ? 15 : 255;
  const auto width = static_cast<std::size_t>(image.width);
  const std::size_t lines = (mask_ + 1u) * width;
  if (lines > sixels_size_) {
    sixels_ = std::make_unique_for_overwrite<std::uint8_t[]>(lines);
    sixels_size_ = lines;
    zeroed_ = {};
  } else if (width != sixels_width_) {
    zeroed_ = {};  // the lines lie elsewhere now
  }
  sixels_width_ = width;
  const int first_band = from_row / 6;
  const std::size_t begin = out.size();
  // Room for a byte a pixel, far more than a picture takes: the text then
  // grows in place, and only what it fills of the room becomes memory (a
  // text grown step by step would leave its smaller copies behind).
  out.reserve(begin + kLongestHeader + colours * kLongestColour +
              static_cast<std::size_t>(end_row - first_band * 6) * width);
  char* to = Room(out, begin,
                  kLongestHeader + colours * kLongestColour + static_cast<std::size_t>(first_band));
  char* const start = to;
  // Pixel aspect 1:1, pixels left out transparent.
  to = Put(to, "\x1bP0;1;0q\"1;1;");
  to = Put(to, image.width);
  *to++ = ';';
  to = Put(to, end_row);
  for (std::size_t c = 0; c < colours; ++c) {
    const Rgb& rgb = palette[c];
    *to++ = '#';
    to = Put(to, static_cast<int>(c));
    to = Put(to, ";2;");
    to = Put(to, Percent(rgb.r));
    *to++ = ';';
    to = Put(to, Percent(rgb.g));
    *to++ = ';';
    to = Put(to, Percent(rgb.b));
  }
  to = std::fill_n(to, first_band, '-');  // the bands above, empty
  std::size_t at = begin + static_cast<std::size_t>(to - start);
  for (int y = first_band * 6; y < end_row; y += 6) {
    if (y > first_band * 6) *Room(out, at++, 1) = '-';
    const std::uint8_t* rows = image.pixels.data() + static_cast<std::size_t>(y) * width;
    const int count = std::min(6, end_row - y);
    at = mask_ == 15 ? Band<15>(rows, width, count, out, at)
                     : Band<255>(rows, width, count, out, at);
  }
  Put(Room(out, at, 2), "\x1b\\");
  out.resize(at + 2);
  if (passthrough) AppendTmuxWrapped(out, into);
}

std::string SixelEncoder::Encode(const PageImage& image, std::span<const Rgb> palette,
                                 bool passthrough, int from_row, int end_row) {
  std::string out;
  EncodeInto(image, palette, passthrough, out, from_row, end_row);
  return out;
}

namespace {

std::string ForTmux(std::string_view bytes, bool passthrough) {
  std::string out;
  AppendWrapped(passthrough ? Multiplexer::kTmux : Multiplexer::kNone, bytes, out);
  return out;
}

}  // namespace

std::string SixelModeEnterBytes(bool passthrough) {
  return ForTmux("\x1b[?80s\x1b[?80h", passthrough);
}
std::string SixelModeSetBytes(bool passthrough) {
  return ForTmux("\x1b[?80h", passthrough);
}
std::string SixelModeLeaveBytes(bool passthrough) {
  return ForTmux("\x1b[?80l\x1b[?80r", passthrough);
}

std::string EncodeSixel(const PageImage& image, std::span<const Rgb> palette, bool passthrough) {
  SixelEncoder encoder;
  return encoder.Encode(image, palette, passthrough);
}

}  // namespace pc::term
