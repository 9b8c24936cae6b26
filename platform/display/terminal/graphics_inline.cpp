#include "platform/display/terminal/graphics_inline.h"

#include <algorithm>

#include "platform/display/terminal/graphics_base64.h"
#include "platform/display/terminal/graphics_sharp.h"

namespace pc::term {

namespace {}  // namespace

InlineImageSupport InlineImageTerminal(std::string_view version) {
  if (version.starts_with("WezTerm")) return {.shows = true, .keeps_cursor = true};
  if (version.starts_with("iTerm2") || version.starts_with("mintty"))
    return {.shows = true, .keeps_cursor = false};
  return {};
}

const std::string& InlineImageEncoder::Frame(PageImage page, const std::array<Rgb, 16>& palette,
                                             const ImagePlan& plan, bool changed_only) {
  out_.clear();
  const std::span<const Rgb> picture_colours =
      PlannedPictureInto(page, palette, plan, scaled_, registers_);
  page = {};
  if (scaled_.pixels.empty()) return out_;
  // The palette entry of the padding, after the picture's: transparent.
  const auto padding_colour = static_cast<std::uint8_t>(picture_colours.size());
  const int left = std::max(0, plan.x_offset), top = std::max(0, plan.y_offset);
  padded_.width = scaled_.width + left;
  padded_.height = scaled_.height + top;
  padded_.pixels.assign(static_cast<std::size_t>(padded_.width) * padded_.height, padding_colour);
  for (int y = 0; y < scaled_.height; ++y) {
    const std::uint8_t* from = scaled_.pixels.data() + static_cast<std::size_t>(y) * scaled_.width;
    std::uint8_t* to =
        padded_.pixels.data() + static_cast<std::size_t>(y + top) * padded_.width + left;
    std::copy_n(from, scaled_.width, to);
  }
  std::array<Rgb, kSmoothColours + 1> colours{};
  std::copy(picture_colours.begin(), picture_colours.end(), colours.begin());
  const bool padding = left > 0 || top > 0;
  const std::string& png =
      padding ? png_.Write(padded_, std::span<const Rgb>(colours).first(picture_colours.size() + 1),
                           padding_colour)
              : png_.Write(padded_, picture_colours);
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
  if (changed_only && out_ == shown_) {
    out_.clear();
    return out_;
  }
  shown_ = out_;
  return out_;
}

}  // namespace pc::term
