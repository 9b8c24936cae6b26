#include "platform/display/terminal/graphics_sharp.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace pc::term {

namespace {

int Distance(const Rgb& a, int r, int g, int b) {
  const int dr = a.r - r, dg = a.g - g, db = a.b - b;
  return dr * dr + dg * dg + db * db;
}

// The cube's level (0..5) nearest to a channel value 0..255.
int CubeLevel(int v) {
  return (v * 5 + 127) / 255;
}

}  // namespace

void SharpPageInto(const PageImage& page, const std::array<Rgb, 16>& palette,
                   const PictureGeometry& g, SharpColours colours, PageImage& out) {
  const auto page_size = static_cast<std::size_t>(std::max(0, page.width)) *
                         static_cast<std::size_t>(std::max(0, page.height));
  const bool fits = g.width > 0 && g.height > 0 && g.left >= 0 && g.top >= 0 &&
                    g.left + g.width <= g.area_width && g.top + g.height <= g.area_height;
  if (page.width <= 0 || page.height <= 0 || page.pixels.size() < page_size || !fits) {
    out.width = out.height = 0;
    out.pixels.clear();
    return;
  }
  out.width = g.left + g.width;
  out.height = g.top + g.height;
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  SharpAxis across, down;
  MakeSharpAxis(page.width, g.width, across);
  MakeSharpAxis(page.height, g.height, down);
  const std::array<Rgb, kSmoothColours> registers = SmoothPalette(palette);
  const auto stride = static_cast<std::size_t>(out.width);
  const auto page_width = static_cast<std::size_t>(page.width);
  for (int y = 0; y < g.height; ++y) {
    const auto yi = static_cast<std::size_t>(y);
    std::uint8_t* to = out.pixels.data() + static_cast<std::size_t>(g.top + y) * stride +
                       static_cast<std::size_t>(g.left);
    if (y > 0 && down.first[yi] == down.first[yi - 1] && down.share[yi] == down.share[yi - 1]) {
      std::copy_n(to - stride, g.width, to);  // over the same page rows as the line above
      continue;
    }
    const std::uint8_t* row0 =
        page.pixels.data() + static_cast<std::size_t>(down.first[yi]) * page_width;
    const int sy = down.share[yi];
    const std::uint8_t* row1 = sy > 0 ? row0 + page_width : row0;
    for (int x = 0; x < g.width; ++x) {
      const auto xi = static_cast<std::size_t>(x);
      const auto px = static_cast<std::size_t>(across.first[xi]);
      const int sx = across.share[xi];
      const std::size_t px1 = sx > 0 ? px + 1 : px;
      // The up to four page pixels under the screen pixel and their weights
      // (of 65536).
      const std::array<int, 4> c = {row0[px] & 15, row0[px1] & 15, row1[px] & 15, row1[px1] & 15};
      if (c[0] == c[1] && c[0] == c[2] && c[0] == c[3]) {
        to[x] = static_cast<std::uint8_t>(c[0]);
        continue;
      }
      const std::array<int, 4> w = {(256 - sx) * (256 - sy), sx * (256 - sy), (256 - sx) * sy,
                                    sx * sy};
      if (colours == SharpColours::kPageColours) {
        // The colour that covers most of the pixel.
        int best = c[0], best_weight = -1;
        for (std::size_t k = 0; k < 4; ++k) {
          int total = 0;
          for (std::size_t j = 0; j < 4; ++j)
            if (c[j] == c[k]) total += w[j];
          if (total > best_weight) {
            best = c[k];
            best_weight = total;
          }
        }
        to[x] = static_cast<std::uint8_t>(best);
        continue;
      }
      int r = 0, gr = 0, b = 0;
      for (std::size_t k = 0; k < 4; ++k) {
        const Rgb& rgb = palette[static_cast<std::size_t>(c[k])];
        r += w[k] * rgb.r;
        gr += w[k] * rgb.g;
        b += w[k] * rgb.b;
      }
      r = (r + 32768) >> 16;
      gr = (gr + 32768) >> 16;
      b = (b + 32768) >> 16;
      // The nearest of the cube's blend and the page colours that meet here:
      // a pixel mostly of one colour keeps it.
      int best = 16 + 36 * CubeLevel(r) + 6 * CubeLevel(gr) + CubeLevel(b);
      int best_distance = Distance(registers[static_cast<std::size_t>(best)], r, gr, b);
      for (std::size_t k = 0; k < 4; ++k) {
        if (w[k] == 0) continue;
        const int d = Distance(palette[static_cast<std::size_t>(c[k])], r, gr, b);
        if (d < best_distance) {
          best = c[k];
          best_distance = d;
        }
      }
      to[x] = static_cast<std::uint8_t>(best);
    }
  }
}

std::span<const Rgb> PlannedPictureInto(const PageImage& page, const std::array<Rgb, 16>& palette,
                                        const ImagePlan& plan, PageImage& out,
                                        std::array<Rgb, kSmoothColours>& registers) {
  if (!plan.sharp) {
    ScalePageInto(page, plan.width, plan.height, out);
    for (std::uint8_t& p : out.pixels) p &= 0x0F;
    return palette;
  }
  const PictureGeometry g = {.area_width = plan.width,
                             .area_height = plan.height,
                             .width = plan.width,
                             .height = plan.height};
  SharpPageInto(page, palette, g, SharpColours::kBlended, out);
  registers = SmoothPalette(palette);
  return registers;
}

}  // namespace pc::term
