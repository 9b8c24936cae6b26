/*
 * Keeps a scaled copy of the screen's frame and refreshes parts of it. Rescale builds the two axes
 * and the whole picture for a layout; afterwards Update maps a changed screen rectangle through
 * the same axes to the picture pixels it touches and scales just those. For each picture pixel an
 * axis gives the first screen pixel under it and the share, out of 256, of the next one.
 */
#include "platform/display/window/window_scale.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pc::win {

namespace {

// Colours mixed by weights that add up to 65536.
std::uint32_t Mix(const std::array<std::uint32_t, 4>& c, const std::array<int, 4>& w) {
  std::uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    // Half of 65536, so the shift rounds to nearest: 0 and 255 in equal parts give 128.
    std::int64_t sum = 32768;
    for (std::size_t k = 0; k < 4; ++k) sum += std::int64_t{w[k]} * ((c[k] >> shift) & 0xFF);
    out |= static_cast<std::uint32_t>(sum >> 16) << shift;
  }
  return out;
}

// The first picture pixel whose screen pixels reach `from`, and the first
// one past those that start before `to`.
std::pair<int, int> Reach(const SharpAxis& axis, int from, int to) {
  // Both searches rely on the axis rising. With first 0, 0, 1, 1 and shares 0, 128, 0, 0, screen
  // pixel 1 (from 1, to 2) gives 1 and 4: picture pixel 1 counts because it blends into screen
  // pixel 1.
  std::size_t lo = 0, hi = axis.first.size();
  const auto end_of = [&axis](std::size_t i) { return axis.first[i] + (axis.share[i] > 0); };
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (end_of(mid) < from)
      lo = mid + 1;
    else
      hi = mid;
  }
  const std::size_t first = lo;
  hi = axis.first.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (axis.first[mid] < to)
      lo = mid + 1;
    else
      hi = mid;
  }
  return {static_cast<int>(first), static_cast<int>(lo)};
}

}  // namespace

bool ScaledScreen::Fits(const Frame& screen) const {
  return layout_.width > 0 && layout_.height > 0 && screen.width == layout_.screen_width &&
         screen.height == layout_.screen_height &&
         screen.pixels.size() ==
             static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height) &&
         across_.first.size() == static_cast<std::size_t>(layout_.width) &&
         down_.first.size() == static_cast<std::size_t>(layout_.height);
}

void ScaledScreen::Rescale(const Frame& screen, const Layout& layout) {
  layout_ = layout;
  // Cells of whole pixels span whole cells of the screen: the axis over the
  // whole picture is the same in every cell.
  MakeSharpAxis(layout.screen_width, layout.width, across_);
  MakeSharpAxis(layout.screen_height, layout.height, down_);
  if (!Fits(screen)) {
    // An empty picture makes Shows false and Update do nothing until a later Rescale fits.
    picture_ = Frame{};
    return;
  }
  picture_.Resize(layout.width, layout.height);
  Scale(screen, 0, layout.width, 0, layout.height);
}

DirtyRect ScaledScreen::Update(const Frame& screen, DirtyRect changed) {
  if (changed.empty() || picture_.pixels.empty() || !Fits(screen)) return {};
  const auto [x0, x1] = Reach(across_, changed.x, changed.x + changed.width);
  const auto [y0, y1] = Reach(down_, changed.y, changed.y + changed.height);
  if (x0 >= x1 || y0 >= y1) return {};
  Scale(screen, x0, x1, y0, y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

void ScaledScreen::Scale(const Frame& screen, int x0, int x1, int y0, int y1) {
  const auto screen_width = static_cast<std::size_t>(screen.width);
  const auto stride = static_cast<std::size_t>(picture_.width);
  for (int y = y0; y < y1; ++y) {
    const auto yi = static_cast<std::size_t>(y);
    std::uint32_t* to = picture_.pixels.data() + yi * stride;
    // The test y > y0 keeps yi - 1 in range and copies only from a line already scaled in this
    // call.
    if (y > y0 && down_.first[yi] == down_.first[yi - 1] &&
        down_.share[yi] == down_.share[yi - 1]) {
      // Over the same screen rows as the line above.
      std::copy(to - stride + x0, to - stride + x1, to + x0);
      continue;
    }
    const std::uint32_t* row0 =
        screen.pixels.data() + static_cast<std::size_t>(down_.first[yi]) * screen_width;
    const int sy = down_.share[yi];
    // With no share there is nothing to read below, and on the screen's last row the next one
    // would lie outside the pixels.
    const std::uint32_t* row1 = sy > 0 ? row0 + screen_width : row0;
    for (int x = x0; x < x1; ++x) {
      const auto xi = static_cast<std::size_t>(x);
      const auto px = static_cast<std::size_t>(across_.first[xi]);
      const int sx = across_.share[xi];
      const std::size_t px1 = sx > 0 ? px + 1 : px;
      const std::array<std::uint32_t, 4> c = {row0[px], row0[px1], row1[px], row1[px1]};
      if (c[0] == c[1] && c[0] == c[2] && c[0] == c[3]) {
        to[x] = c[0];
        continue;
      }
      // The weights add up to 256 * 256: sx 64 and sy 128 give 24576, 8192, 24576 and 8192.
      to[x] = Mix(c, {(256 - sx) * (256 - sy), sx * (256 - sy), (256 - sx) * sy, sx * sy});
    }
  }
}

}  // namespace pc::win
