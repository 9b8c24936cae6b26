// The frame record of the machine's hardware, and a planar page read out.
#include "platform/frame.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/graph/ega.h"
#include "platform/graph/state.h"
#include "platform/machine.h"

namespace pc {

namespace {

// The eight bits of a plane byte, leftmost first, as eight bytes of 0 or 1
// in memory order: the byte of each pixel.
constexpr std::array<std::uint64_t, 256> kSpreadBits = [] {
  std::array<std::uint64_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
      const int byte = std::endian::native == std::endian::little ? i : 7 - i;
      if (b & (0x80 >> i)) v |= std::uint64_t{1} << (8 * byte);
    }
    t[static_cast<std::size_t>(b)] = v;
  }
  return t;
}();

constexpr int kBytesPerPageLine = 80;

}  // namespace

PageImage PlanarPage::Read() const {
  PageImage image;
  ReadInto(image);
  return image;
}

void PlanarPage::ReadInto(PageImage& image) const {
  image.width = 0;
  image.height = 0;
  image.pixels.clear();
  if (width <= 0 || height <= 0) return;
  image.width = width;
  image.height = height;
  // Every pixel is written (ReadRows fills what the planes' lines lack).
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  ReadRows(0, height, image.pixels);
}

void PlanarPage::ReadRows(int first, int count, std::span<std::uint8_t> out) const {
  if (width <= 0 || first < 0 || count <= 0 || first + count > height ||
      out.size() < static_cast<std::size_t>(count) * static_cast<std::size_t>(width))
    return;
  const int columns = std::min(width / 8, kBytesPerPageLine);
  const auto w = static_cast<std::size_t>(width);
  // Pixels past the planes' bytes of a line (a page wider than 640) are 0.
  if (columns * 8 < width)
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count) * width, 0);
  std::size_t shortest = planes[0].size();
  for (const auto& plane : planes) shortest = std::min(shortest, plane.size());
  const auto n = static_cast<std::size_t>(columns);
  // Eight pixels at a time: each plane gives one bit of all eight.
  for (int y = first; y < first + count; ++y) {
    const std::size_t line = offset + static_cast<std::size_t>(y) * kBytesPerPageLine;
    std::uint8_t* to = out.data() + static_cast<std::size_t>(y - first) * w;
    if (line + n <= shortest) {  // the whole line within every plane
      for (std::size_t column = 0; column < n; ++column) {
        const std::uint64_t eight =
            kSpreadBits[planes[0][line + column]] | kSpreadBits[planes[1][line + column]] << 1 |
            kSpreadBits[planes[2][line + column]] << 2 | kSpreadBits[planes[3][line + column]] << 3;
        std::memcpy(to + column * 8, &eight, sizeof eight);
      }
      continue;
    }
    for (std::size_t column = 0; column < n; ++column) {
      const std::size_t at = line + column;
      std::uint64_t eight = 0;
      for (std::size_t k = 0; k < planes.size(); ++k)
        if (at < planes[k].size()) eight |= kSpreadBits[planes[k][at]] << k;
      std::memcpy(to + column * 8, &eight, sizeof eight);
    }
  }
}

DisplayFrame FrameOf(const Hardware& m) {
  DisplayFrame f;
  std::memcpy(f.text.data(), m.video.data(), f.text.size());
  f.cursor = {m.cursor_col, m.cursor_row, m.cursor_start, m.cursor_end};
  f.pointer = {m.mouse.installed && m.mouse.show_counter == 0, m.mouse.x, m.mouse.y};
  f.graphics = m.graphics_active;
  const GraphLibState& lib = m.graph.lib;
  const EgaState& ega = m.graph.ega;
  f.page.width = kPageWidth;
  f.page.height = PageHeight(lib);
  for (std::size_t k = 0; k < f.page.planes.size(); ++k) f.page.planes[k] = ega.planes.Bytes(k);
  f.page.offset = PageStart(lib, lib.visual_page);
  for (std::size_t i = 0; i < f.palette.size(); ++i) f.palette[i] = PaletteColour(ega.palette[i]);
  f.generation = DisplayGeneration(m);
  f.page_generation = ega.generation;
  return f;
}

}  // namespace pc
