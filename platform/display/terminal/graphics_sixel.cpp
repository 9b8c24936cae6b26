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

// The page scaled to width x height at (left, top) of `out` (whose rows are
// out.width long), nearest pixel.
void NearestInto(const PageImage& page, int left, int top, int width, int height, PageImage& out) {
  std::vector<int> source_x;
  NearestColumns(page.width, width, source_x);
  const auto stride = static_cast<std::size_t>(out.width);
  int previous_sy = -1;
  for (int y = 0; y < height; ++y) {
    const auto sy = static_cast<int>((2LL * y + 1) * page.height / (2LL * height));
    std::uint8_t* to = out.pixels.data() + static_cast<std::size_t>(top + y) * stride +
                       static_cast<std::size_t>(left);
    if (sy == previous_sy) {  // the same page row as the line above
      std::copy_n(to - stride, width, to);
      continue;
    }
    previous_sy = sy;
    const std::uint8_t* from =
        page.pixels.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(page.width);
    for (int x = 0; x < width; ++x) to[x] = from[source_x[static_cast<std::size_t>(x)]];
  }
}

// The image from the area's top left to the picture's bottom right, colour
// 0, its buffer reused; false (and empty) when there is nothing to show.
bool StartArea(const PageImage& page, const PictureGeometry& g, PageImage& out) {
  const bool fits = g.width > 0 && g.height > 0 && g.left >= 0 && g.top >= 0 &&
                    g.left + g.width <= g.area_width && g.top + g.height <= g.area_height;
  if (!UsablePage(page) || !fits) {
    out.width = out.height = 0;
    out.pixels.clear();
    return false;
  }
  out.width = g.left + g.width;
  out.height = g.top + g.height;
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  return true;
}

// Area averaging along one axis: for each of n screen pixels over `source`
// page pixels, the page pixels it lies over and their shares of 256.
struct Taps {
  std::vector<int> first, count;  // per screen pixel
  std::vector<int> weight;        // count[i] entries from first_weight[i]
  std::vector<int> first_weight;
};

void MakeTaps(int source, int n, Taps& t) {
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
  if (width <= 0 || height <= 0 || !UsablePage(page)) {
    out.width = out.height = 0;
    out.pixels.clear();
    return;
  }
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  NearestInto(page, 0, 0, width, height, out);
}

void PlacePageInto(const PageImage& page, const PictureGeometry& g, PageImage& out) {
  if (StartArea(page, g, out)) NearestInto(page, g.left, g.top, g.width, g.height, out);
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
  if (!StartArea(page, g, out)) return;
  Taps across, down;
  MakeTaps(page.width, g.width, across);
  MakeTaps(page.height, g.height, down);
  const auto page_width = static_cast<std::size_t>(page.width);
  // Per page column, the colour of the page rows under the screen row where
  // they are all one, else -1 (most columns are one colour: the sums of
  // their blend are made only where a screen pixel needs them).
  std::vector<int> one(page_width);
  const auto stride = static_cast<std::size_t>(out.width);
  for (int y = 0; y < g.height; ++y) {
    const auto yi = static_cast<std::size_t>(y);
    std::uint8_t* to = out.pixels.data() + static_cast<std::size_t>(g.top + y) * stride +
                       static_cast<std::size_t>(g.left);
    const int rows = down.count[yi];
    const std::uint8_t* top_row =
        page.pixels.data() + static_cast<std::size_t>(down.first[yi]) * page_width;
    if (y > 0 && rows == 1 && down.count[yi - 1] == 1 && down.first[yi] == down.first[yi - 1]) {
      std::copy_n(to - stride, g.width, to);  // over the same page row as the line above
      continue;
    }
    for (std::size_t x = 0; x < page_width; ++x) {
      const int c = top_row[x] & 15;
      int colour = c;
      for (int t = 1; t < rows && colour >= 0; ++t)
        if ((top_row[static_cast<std::size_t>(t) * page_width + x] & 15) != c) colour = -1;
      one[x] = colour;
    }
    const int* row_weight = down.weight.data() + down.first_weight[yi];
    // The column's r, g, b over the screen row, times 256, added w times.
    auto add_column = [&](std::size_t x, int w, std::array<int, 3>& sum) {
      if (one[x] >= 0) {
        const Rgb& rgb = palette[static_cast<std::size_t>(one[x])];
        sum[0] += w * 256 * rgb.r;
        sum[1] += w * 256 * rgb.g;
        sum[2] += w * 256 * rgb.b;
        return;
      }
      for (int t = 0; t < rows; ++t) {
        const Rgb& rgb = palette[top_row[static_cast<std::size_t>(t) * page_width + x] & 15u];
        const int wt = w * row_weight[t];
        sum[0] += wt * rgb.r;
        sum[1] += wt * rgb.g;
        sum[2] += wt * rgb.b;
      }
    };
    for (int x = 0; x < g.width; ++x) {
      const auto xi = static_cast<std::size_t>(x);
      const auto first = static_cast<std::size_t>(across.first[xi]);
      const int n = across.count[xi];
      int colour = one[first];
      for (int t = 1; t < n && colour >= 0; ++t)
        if (one[first + static_cast<std::size_t>(t)] != colour) colour = -1;
      if (colour >= 0) {
        to[x] = static_cast<std::uint8_t>(colour);
        continue;
      }
      std::array<int, 3> sum{};
      const int* weight = across.weight.data() + across.first_weight[xi];
      for (int t = 0; t < n; ++t) add_column(first + static_cast<std::size_t>(t), weight[t], sum);
      to[x] =
          static_cast<std::uint8_t>(16 + 36 * Level(sum[0]) + 6 * Level(sum[1]) + Level(sum[2]));
    }
  }
}

void KeepToPageColours(const std::array<Rgb, 16>& palette, PageImage& image) {
  const std::array<Rgb, kSmoothColours> blends = SmoothPalette(palette);
  std::array<std::uint8_t, kSmoothColours> nearest{};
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
  for (std::uint8_t& p : image.pixels)
    p = p < kSmoothColours ? nearest[p] : static_cast<std::uint8_t>(p & 15u);
}

char* SixelEncoder::Room(std::size_t at, std::size_t n) {
  if (at + n > out_.size()) out_.resize(std::max(out_.size() * 2, at + n));
  return out_.data() + at;
}

template <unsigned kMask>
std::size_t SixelEncoder::Band(const std::uint8_t* rows, std::size_t w, int count, std::size_t at) {
  std::array<std::uint64_t, (kMask + 64) / 64> present{};
  auto note = [&present](unsigned c) { present[c >> 6] |= 1ull << (c & 63); };
  const auto all = static_cast<std::uint8_t>((1u << count) - 1);
  constexpr unsigned colour_mask = kMask;
  constexpr std::uint64_t mask = kMask * 0x0101010101010101ull;
  // A local: stores through the byte pointers below could alias the member.
  std::uint8_t* const sixels = sixels_.data();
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
      std::fill_n(sixels + c * w + x, 8, all);
      note(c);
      continue;
    }
    for (int b = 0; b < count; ++b) {
      const std::uint8_t* row = rows + static_cast<std::size_t>(b) * w;
      const auto bit = static_cast<std::uint8_t>(1u << b);
      for (std::size_t k = x; k < x + 8; ++k) {
        const unsigned c = row[k] & colour_mask;
        sixels[c * w + k] |= bit;
        note(c);
      }
    }
  }
  for (int b = 0; b < count; ++b) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(b) * w;
    const auto bit = static_cast<std::uint8_t>(1u << b);
    for (std::size_t k = x; k < w; ++k) {
      const unsigned c = row[k] & colour_mask;
      sixels[c * w + k] |= bit;
      note(c);
    }
  }
  std::size_t lines = 0;
  for (std::uint64_t word : present) lines += static_cast<std::size_t>(std::popcount(word));
  // A colour's line is never longer than its sixels plus "$#255".
  char* const start = Room(at, lines * (kLongestColourPrefix + w));
  char* to = start;
  bool first = true;
  for (std::size_t word = 0; word < present.size(); ++word) {
    for (std::uint64_t bits = present[word]; bits != 0; bits &= bits - 1) {
      const std::size_t c = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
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
    }
  }
  return at + static_cast<std::size_t>(to - start);
}

std::string_view SixelEncoder::Encode(const PageImage& image, std::span<const Rgb> palette,
                                      bool passthrough, int from_row, int end_row) {
  wrapped_.clear();
  if (!UsablePage(image) || palette.empty()) return {};
  if (end_row < 0 || end_row > image.height) end_row = image.height;
  from_row = std::max(0, from_row);
  if (from_row >= end_row) return {};
  const std::size_t colours = std::min<std::size_t>(palette.size(), 256);
  mask_ = colours <= 16 ? 15 : 255;
  const auto width = static_cast<std::size_t>(image.width);
  const int first_band = from_row / 6;
  char* to =
      Room(0, kLongestHeader + colours * kLongestColour + static_cast<std::size_t>(first_band));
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
  std::size_t at = static_cast<std::size_t>(to - start);
  sixels_.assign((mask_ + 1u) * width, 0);
  for (int y = first_band * 6; y < end_row; y += 6) {
    if (y > first_band * 6) *Room(at++, 1) = '-';
    const std::uint8_t* rows = image.pixels.data() + static_cast<std::size_t>(y) * width;
    const int count = std::min(6, end_row - y);
    at = mask_ == 15 ? Band<15>(rows, width, count, at) : Band<255>(rows, width, count, at);
  }
  to = Put(Room(at, 2), "\x1b\\");
  const std::string_view image_bytes(out_.data(), at + 2);
  if (!passthrough) return image_bytes;
  AppendTmuxWrapped(image_bytes, wrapped_);
  return wrapped_;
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
  return std::string(encoder.Encode(image, palette, passthrough));
}

}  // namespace pc::term
