#include "platform/display/terminal/terminal_sixel.h"

#include <sixel.h>

#include <vector>

namespace pc::term {

namespace {

int Append(char* data, int size, void* priv) {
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
  const auto size = static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height);
  if (width <= 0 || height <= 0 || page.width <= 0 || page.height <= 0 || page.pixels.size() < size)
    return out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::vector<int> source_x(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x)
    source_x[static_cast<std::size_t>(x)] =
        static_cast<int>((2LL * x + 1) * page.width / (2LL * width));
  for (int y = 0; y < height; ++y) {
    const auto sy = static_cast<int>((2LL * y + 1) * page.height / (2LL * height));
    const std::uint8_t* from = page.pixels.data() + static_cast<std::size_t>(sy * page.width);
    std::uint8_t* to =
        out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) to[x] = from[source_x[static_cast<std::size_t>(x)]];
  }
  return out;
}

std::string EncodeSixel(const PageImage& image, const std::array<Rgb, 16>& palette,
                        bool passthrough) {
  const auto size = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() < size) return {};
  std::string out;
  Output output;
  Dither dither;
  if (SIXEL_FAILED(sixel_output_new(&output.p, Append, &out, nullptr))) return {};
  sixel_output_set_encode_policy(output.p, SIXEL_ENCODEPOLICY_FAST);
  if (SIXEL_FAILED(sixel_dither_new(&dither.p, 16, nullptr))) return {};
  std::array<unsigned char, 48> colours{};
  for (std::size_t i = 0; i < 16; ++i) {
    colours[i * 3] = palette[i].r;
    colours[i * 3 + 1] = palette[i].g;
    colours[i * 3 + 2] = palette[i].b;
  }
  sixel_dither_set_palette(dither.p, colours.data());
  sixel_dither_set_pixelformat(dither.p, SIXEL_PIXELFORMAT_PAL8);
  // The encoder takes a writable buffer; colour numbers above 15 would name
  // registers the image does not define.
  std::vector<unsigned char> pixels(image.pixels.begin(),
                                    image.pixels.begin() + static_cast<std::ptrdiff_t>(size));
  for (unsigned char& p : pixels) p &= 15u;
  if (SIXEL_FAILED(sixel_encode(pixels.data(), image.width, image.height, 8, dither.p, output.p)))
    return {};
  if (!passthrough) return out;
  // tmux hands on what stands between ESC P tmux; and ESC \, its own Escs doubled.
  std::string wrapped = "\x1bPtmux;";
  wrapped.reserve(out.size() + out.size() / 64 + 16);
  for (char c : out) {
    if (c == '\x1b') wrapped += '\x1b';
    wrapped += c;
  }
  wrapped += "\x1b\\";
  return wrapped;
}

}  // namespace pc::term
