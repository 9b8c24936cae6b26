#include "platform/display/terminal/graphics_inline.h"

#include <algorithm>

#include "platform/display/terminal/graphics_base64.h"
#include "platform/display/terminal/graphics_sixel.h"

namespace pc::term {

namespace {

// The palette entry of the padding: transparent.
constexpr std::uint8_t kPadding = 16;

}  // namespace

InlineImageSupport InlineImageTerminal(std::string_view version) {
  if (version.starts_with("WezTerm")) return {.shows = true, .keeps_cursor = true};
  if (version.starts_with("iTerm2") || version.starts_with("mintty"))
    return {.shows = true, .keeps_cursor = false};
  return {};
}

const std::string& InlineImageEncoder::Frame(const PageImage& page,
                                             const std::array<Rgb, 16>& palette,
                                             const ImagePlan& plan) {
  out_.clear();
  ScalePageInto(page, plan.width, plan.height, scaled_);
  if (scaled_.pixels.empty()) return out_;
  const int left = std::max(0, plan.x_offset), top = std::max(0, plan.y_offset);
  padded_.width = scaled_.width + left;
  padded_.height = scaled_.height + top;
  padded_.pixels.assign(static_cast<std::size_t>(padded_.width) * padded_.height, kPadding);
  for (int y = 0; y < scaled_.height; ++y) {
    const std::uint8_t* from = scaled_.pixels.data() + static_cast<std::size_t>(y) * scaled_.width;
    std::uint8_t* to =
        padded_.pixels.data() + static_cast<std::size_t>(y + top) * padded_.width + left;
    for (int x = 0; x < scaled_.width; ++x) to[x] = from[x] & 0x0F;
  }
  std::array<Rgb, 17> colours{};
  std::copy(palette.begin(), palette.end(), colours.begin());
  const bool padding = left > 0 || top > 0;
  const std::string& png =
      padding ? png_.Write(padded_, colours, kPadding) : png_.Write(padded_, palette);
  if (png.empty()) return out_;

  out_ += "\x1b[" + std::to_string(plan.row + 1) + ';' + std::to_string(plan.column + 1) + 'H';
  out_ += "\x1b]1337;File=inline=1;size=" + std::to_string(png.size());
  if (plan.columns > 0) {
    out_ += ";width=" + std::to_string(plan.columns) + ";height=" + std::to_string(plan.rows);
  } else {
    out_ += ";width=" + std::to_string(padded_.width) +
            "px;height=" + std::to_string(padded_.height) + "px";
  }
  out_ += ";preserveAspectRatio=0;doNotMoveCursor=1:";
  AppendBase64(png, out_);
  out_ += '\a';
  return out_;
}

}  // namespace pc::term
