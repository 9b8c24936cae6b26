/*
 * Scales the page to a picture of colour numbers, one row per call, mixing up to four page pixels
 * where a screen pixel crosses an edge. The constructors work out each axis once, as a first page
 * pixel and the share of the next in 256ths; Row then combines the two axes. A row object borrows
 * its page rows and remembers the last row it made, so repeated rows are copied. PlannedRows puts
 * sharp and nearest-pixel scaling behind one interface and tells which colours the numbers index.
 */
#include "platform/display/terminal/graphics_sharp.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace pc::term {

namespace {

// Squared distance: it only ranks candidates, so no root is needed, and at most 3 * 255 * 255 it
// fits an int.
int Distance(const Rgb& a, int r, int g, int b) {
  const int dr = a.r - r, dg = a.g - g, db = a.b - b;
  return dr * dr + dg * dg + db * db;
}

// The cube's level (0..5) nearest to a channel value 0..255.
int CubeLevel(int v) {
  // Levels lie 51 apart, and adding 127 rounds to the nearest: 25 gives 252 / 255 = 0, 26 gives
  // 257 / 255 = 1.
  return (v * 5 + 127) / 255;
}

}  // namespace

void SharpPageInto(const PageImage& page, const std::array<Rgb, 16>& palette,
                   const PictureGeometry& g, SharpColours colours, PageImage& out) {
  PageRows rows(page);
  SharpRows sharp(rows, palette, g, colours);
  PictureInto(sharp, out);
}

SharpRows::SharpRows(PageRows& page, const std::array<Rgb, 16>& palette, const PictureGeometry& g,
                     SharpColours colours)
    : page_(page), palette_(palette), registers_(SmoothPalette(palette)), g_(g), colours_(colours) {
  const bool fits = g.width > 0 && g.height > 0 && g.left >= 0 && g.top >= 0 &&
                    g.left + g.width <= g.area_width && g.top + g.height <= g.area_height;
  // Returning here leaves width and height 0 and the axes unbuilt, so Row has no valid y for such
  // a picture.
  if (!page.Usable() || !fits) return;
  width_ = g.left + g.width;
  height_ = g.top + g.height;
  MakeSharpAxis(page.Width(), g.width, across_);
  MakeSharpAxis(page.Height(), g.height, down_);
  last_.resize(static_cast<std::size_t>(g.width));
}

void SharpRows::Row(int y, std::span<std::uint8_t> out) {
  std::fill_n(out.begin(), width_, std::uint8_t{0});
  // Rows above the picture stay colour 0; going on would turn a negative offset into a huge index.
  if (y < g_.top) return;
  const auto yi = static_cast<std::size_t>(y - g_.top);
  std::uint8_t* to = out.data() + g_.left;
  const int first = down_.first[yi], sy = down_.share[yi];
  // The share must match too: the same first page row with another share blends differently. Both
  // start at -1, so the first row is always made.
  if (first == last_first_ && sy == last_share_) {
    std::copy(last_.begin(), last_.end(), to);  // over the same page rows as the row before
    return;
  }
  // The second row is asked for only when it has a share, since after the page's last row there is
  // none to read; px1 below does the same across.
  const std::uint8_t* row0 = page_.Rows(first, sy > 0 ? 2 : 1);
  const std::uint8_t* row1 = sy > 0 ? row0 + page_.Width() : row0;
  for (int x = 0; x < g_.width; ++x) {
    const auto xi = static_cast<std::size_t>(x);
    const auto px = static_cast<std::size_t>(across_.first[xi]);
    const int sx = across_.share[xi];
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
    if (colours_ == SharpColours::kPageColours) {
      // The colour that covers most of the pixel.
      int best = c[0], best_weight = -1;
      // Equal colours pool their weights: with four quarters coloured 1, 2, 2, 3, colour 2 wins
      // with half the pixel. On a tie the earlier one stays, from the top left.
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
      const Rgb& rgb = palette_[static_cast<std::size_t>(c[k])];
      r += w[k] * rgb.r;
      gr += w[k] * rgb.g;
      b += w[k] * rgb.b;
    }
    // The weights add up to 65536, so this rounds back to 0..255. With sx = 64 and sy = 0 from
    // black to white, each channel becomes 64, cube level 1, number 16 + 36 + 6 + 1 = 59.
    r = (r + 32768) >> 16;
    gr = (gr + 32768) >> 16;
    b = (b + 32768) >> 16;
    // The nearest of the cube's blend and the page colours that meet here:
    // a pixel mostly of one colour keeps it.
    int best = 16 + 36 * CubeLevel(r) + 6 * CubeLevel(gr) + CubeLevel(b);
    int best_distance = Distance(registers_[static_cast<std::size_t>(best)], r, gr, b);
    for (std::size_t k = 0; k < 4; ++k) {
      if (w[k] == 0) continue;
      const int d = Distance(palette_[static_cast<std::size_t>(c[k])], r, gr, b);
      // On equal distance the cube's number stays.
      if (d < best_distance) {
        best = c[k];
        best_distance = d;
      }
    }
    to[x] = static_cast<std::uint8_t>(best);
  }
  std::copy_n(to, g_.width, last_.begin());
  last_first_ = first;
  last_share_ = sy;
}

std::span<const Rgb> PlannedPictureInto(const PageImage& page, const std::array<Rgb, 16>& palette,
                                        const ImagePlan& plan, PageImage& out,
                                        std::array<Rgb, kSmoothColours>& registers) {
  PageRows rows(page);
  PlannedRows planned(rows, palette, plan);
  PictureInto(planned, out);
  // The colours come from the caller's arrays, not from planned.Colours(), whose span would die
  // with planned on return. The palette passed in must therefore outlive the result.
  if (!plan.sharp) return palette;
  registers = SmoothPalette(palette);
  return registers;
}

PlannedRows::PlannedRows(PageRows& page, const std::array<Rgb, 16>& palette, const ImagePlan& plan)
    : palette_(palette) {
  const PictureGeometry g = {.area_width = plan.width,
                             .area_height = plan.height,
                             .width = plan.width,
                             .height = plan.height};
  // Exactly one of the two scalers is made, and the methods below rely on it: without sharp_ they
  // use nearest_ unchecked.
  if (plan.sharp) {
    sharp_.emplace(page, palette, g, SharpColours::kBlended);
    registers_ = SmoothPalette(palette);
  } else {
    nearest_.emplace(page, g);
  }
}

int PlannedRows::Width() const {
  return sharp_ ? sharp_->Width() : nearest_->Width();
}

int PlannedRows::Height() const {
  return sharp_ ? sharp_->Height() : nearest_->Height();
}

void PlannedRows::Row(int y, std::span<std::uint8_t> out) {
  if (sharp_) {
    sharp_->Row(y, out);
    return;
  }
  nearest_->Row(y, out);
  // The nearest scaler copies page bytes as they are, so the high bits are cut here to keep each
  // number within the 16 colours.
  for (std::uint8_t& p : out.first(static_cast<std::size_t>(nearest_->Width()))) p &= 0x0F;
}

// The span points into this object and is valid only while it lives.
std::span<const Rgb> PlannedRows::Colours() const {
  if (sharp_) return registers_;
  return palette_;
}

}  // namespace pc::term
