#include "platform/display/terminal/terminal_sixel.h"

#include <sixel.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace pc::term {

namespace {

constexpr int kColours = 16;
// A run this long or longer is written as !count char.
constexpr int kShortestRepeat = 4;

// Encode writes into a buffer sized for the longest image first (a colour's
// line is never longer than its pixels plus "$#15"), then cuts it to size.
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
constexpr std::size_t kLongestHeader = 16 + 2 * kLongestNumber + kColours * (6 + 3 * 4);
constexpr std::size_t kLongestColourPrefix = 4;  // $#15

int Percent(std::uint8_t v) {
  return (v * 100 + 127) / 255;
}

int AppendToString(char* data, int size, void* priv) {
  if (size > 0) static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
  return size;
}

// libsixel's objects, released on every way out.
struct Output {
  sixel_output_t* p = nullptr;
  ~Output() {
    if (p) sixel_output_unref(p);
  }
};
struct Dither {
  sixel_dither_t* p = nullptr;
  ~Dither() {
    if (p) sixel_dither_unref(p);
  }
};

}  // namespace

PageImage ScalePage(const PageImage& page, int width, int height) {
  PageImage out;
  ScalePageInto(page, width, height, out);
  return out;
}

void ScalePageInto(const PageImage& page, int width, int height, PageImage& out) {
  const auto size = static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height);
  if (width <= 0 || height <= 0 || page.width <= 0 || page.height <= 0 ||
      page.pixels.size() < size) {
    out.width = out.height = 0;
    out.pixels.clear();
    return;
  }
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::vector<int> source_x(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x)
    source_x[static_cast<std::size_t>(x)] =
        static_cast<int>((2LL * x + 1) * page.width / (2LL * width));
  int previous_sy = -1;
  for (int y = 0; y < height; ++y) {
    const auto sy = static_cast<int>((2LL * y + 1) * page.height / (2LL * height));
    std::uint8_t* to =
        out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    if (sy == previous_sy) {  // the same page row as the line above
      std::copy_n(to - width, width, to);
      continue;
    }
    previous_sy = sy;
    const std::uint8_t* from = page.pixels.data() + static_cast<std::size_t>(sy * page.width);
    for (int x = 0; x < width; ++x) to[x] = from[source_x[static_cast<std::size_t>(x)]];
  }
}

char* SixelEncoder::Band(const std::uint8_t* rows, int width, int count, char* to) {
  const auto w = static_cast<std::size_t>(width);
  unsigned present = 0;
  const auto all = static_cast<std::uint8_t>((1u << count) - 1);
  const std::uint64_t low_bits = 0x0F0F0F0F0F0F0F0Full;
  std::size_t x = 0;
  // Eight columns at a time: where the band's rows there are all one colour
  // (most of a picture), that colour's eight sixels are full.
  for (; x + 8 <= w; x += 8) {
    const std::uint64_t first = Eight(rows + x) & low_bits;
    bool one_colour = first == (first & 0xFF) * 0x0101010101010101ull;
    for (int b = 1; b < count && one_colour; ++b)
      one_colour = (Eight(rows + static_cast<std::size_t>(b) * w + x) & low_bits) == first;
    if (one_colour) {
      const auto c = static_cast<unsigned>(first & 0xFF);
      std::fill_n(sixels_.data() + c * w + x, 8, all);
      present |= 1u << c;
      continue;
    }
    for (int b = 0; b < count; ++b) {
      const std::uint8_t* row = rows + static_cast<std::size_t>(b) * w;
      const auto bit = static_cast<std::uint8_t>(1u << b);
      for (std::size_t k = x; k < x + 8; ++k) {
        const unsigned c = row[k] & 15u;
        sixels_[c * w + k] |= bit;
        present |= 1u << c;
      }
    }
  }
  for (int b = 0; b < count; ++b) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(b) * w;
    const auto bit = static_cast<std::uint8_t>(1u << b);
    for (std::size_t k = x; k < w; ++k) {
      const unsigned c = row[k] & 15u;
      sixels_[c * w + k] |= bit;
      present |= 1u << c;
    }
  }
  bool first = true;
  for (std::size_t c = 0; c < kColours; ++c) {
    if (!(present & (1u << c))) continue;
    if (!first) *to++ = '$';
    first = false;
    *to++ = '#';
    to = Put(to, static_cast<int>(c));
    // Runs up to the colour's last sixel: the empty ones after it draw nothing.
    std::uint8_t* line = sixels_.data() + c * w;
    const std::size_t end = EndOfSixels(line, w);
    for (std::size_t at = 0; at < end;) {
      const std::size_t run = EndOfRun(line, at, end);
      to = PutRun(to, static_cast<int>(run - at), static_cast<char>('?' + line[at]));
      at = run;
    }
    std::fill_n(line, end, std::uint8_t{0});
  }
  return to;
}

const std::string& SixelEncoder::Encode(const PageImage& image, const std::array<Rgb, 16>& palette,
                                        bool passthrough) {
  image_.clear();
  wrapped_.clear();
  const auto width = static_cast<std::size_t>(image.width);
  const auto size = width * static_cast<std::size_t>(image.height);
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() < size) return image_;
  const std::size_t bands = (static_cast<std::size_t>(image.height) + 5) / 6;
  image_.resize(kLongestHeader + bands * (kColours * (kLongestColourPrefix + width) + 1) + 2);
  char* const start = image_.data();
  // Pixel aspect 1:1; colour 0 is drawn like the others, so the background
  // choice does not matter.
  char* to = Put(start, "\x1bP0;1;0q\"1;1;");
  to = Put(to, image.width);
  *to++ = ';';
  to = Put(to, image.height);
  for (int c = 0; c < kColours; ++c) {
    const Rgb& rgb = palette[static_cast<std::size_t>(c)];
    *to++ = '#';
    to = Put(to, c);
    to = Put(to, ";2;");
    to = Put(to, Percent(rgb.r));
    *to++ = ';';
    to = Put(to, Percent(rgb.g));
    *to++ = ';';
    to = Put(to, Percent(rgb.b));
  }
  sixels_.assign(kColours * width, 0);
  for (int y = 0; y < image.height; y += 6) {
    if (y > 0) *to++ = '-';
    to = Band(image.pixels.data() + static_cast<std::size_t>(y) * width, image.width,
              std::min(6, image.height - y), to);
  }
  to = Put(to, "\x1b\\");
  image_.resize(static_cast<std::size_t>(to - start));
  if (!passthrough) return image_;
  // tmux hands on what stands between ESC P tmux; and ESC \, its own Escs doubled.
  wrapped_.reserve(image_.size() + 16);
  wrapped_ += "\x1bPtmux;";
  for (char c : image_) {
    if (c == '\x1b') wrapped_ += '\x1b';
    wrapped_ += c;
  }
  wrapped_ += "\x1b\\";
  return wrapped_;
}

std::string EncodeSixel(const PageImage& image, const std::array<Rgb, 16>& palette,
                        bool passthrough) {
  SixelEncoder encoder;
  return encoder.Encode(image, palette, passthrough);
}

std::string EncodeSixelWithLibsixel(const PageImage& image, const std::array<Rgb, 16>& palette) {
  const auto size = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() < size) return {};
  std::string out;
  Output output;
  Dither dither;
  if (SIXEL_FAILED(sixel_output_new(&output.p, AppendToString, &out, nullptr))) return {};
  sixel_output_set_encode_policy(output.p, SIXEL_ENCODEPOLICY_FAST);
  if (SIXEL_FAILED(sixel_dither_new(&dither.p, kColours, nullptr))) return {};
  std::array<unsigned char, 48> colours{};
  for (std::size_t i = 0; i < 16; ++i) {
    colours[i * 3] = palette[i].r;
    colours[i * 3 + 1] = palette[i].g;
    colours[i * 3 + 2] = palette[i].b;
  }
  sixel_dither_set_palette(dither.p, colours.data());
  sixel_dither_set_pixelformat(dither.p, SIXEL_PIXELFORMAT_PAL8);
  // The encoder takes a writable buffer.
  std::vector<unsigned char> pixels(image.pixels.begin(),
                                    image.pixels.begin() + static_cast<std::ptrdiff_t>(size));
  for (unsigned char& p : pixels) p &= 15u;
  if (SIXEL_FAILED(sixel_encode(pixels.data(), image.width, image.height, 8, dither.p, output.p)))
    return {};
  return out;
}

}  // namespace pc::term
