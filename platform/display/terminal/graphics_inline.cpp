/*
 * Recognises terminals that show inline images by their version text, and encodes a page as a
 * cursor move followed by one escape sequence with a base64 PNG. Rows pass from PageRows through
 * PlannedRows, which scales and colours them by the plan, and PaddedRows, which shifts them right
 * and down, into the PNG writer. The encoder remembers the last frame's bytes so that an unchanged
 * one can be dropped.
 */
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

namespace {

// A picture with `left` columns and `top` rows of one colour before it.
class PaddedRows final : public PictureRows {
 public:
  // Holds only a reference, so the picture must outlive this object.
  PaddedRows(PictureRows& picture, int left, int top, std::uint8_t colour)
      : picture_(picture), left_(left), top_(top), colour_(colour) {}
  int Width() const override { return picture_.Width() + left_; }
  int Height() const override { return picture_.Height() + top_; }
  void Row(int y, std::span<std::uint8_t> out) override {
    const auto left = static_cast<std::size_t>(left_);
    // Rows above the picture are padding across their full width; the others get it only at the
    // left, and the picture then writes its row after it.
    std::fill_n(out.begin(), y < top_ ? static_cast<std::size_t>(Width()) : left, colour_);
    if (y >= top_) picture_.Row(y - top_, out.subspan(left));
  }

 private:
  PictureRows& picture_;
  int left_, top_;
  std::uint8_t colour_;
};

}  // namespace

std::string InlineImageEncoder::Frame(const PageImage& page, const std::array<Rgb, 16>& palette,
                                      const ImagePlan& plan, bool changed_only) {
  PageRows rows(page);
  return Frame(rows, palette, plan, changed_only);
}

std::string InlineImageEncoder::Frame(PageRows& page, const std::array<Rgb, 16>& palette,
                                      const ImagePlan& plan, bool changed_only) {
  PlannedRows picture(page, palette, plan);
  if (picture.Width() == 0 || picture.Height() == 0) return {};
  const std::span<const Rgb> picture_colours = picture.Colours();
  // The palette entry of the padding, after the picture's: transparent.
  const auto padding_colour = static_cast<std::uint8_t>(picture_colours.size());
  const int left = std::max(0, plan.x_offset), top = std::max(0, plan.y_offset);
  PaddedRows padded(picture, left, top, padding_colour);
  // One slot more than the largest palette leaves room for the padding entry. Only the entries in
  // use, plus that one, go to the writer.
  std::array<Rgb, kSmoothColours + 1> colours{};
  std::copy(picture_colours.begin(), picture_colours.end(), colours.begin());
  const bool padding = left > 0 || top > 0;
  const std::string& png =
      padding ? png_.Write(padded, std::span<const Rgb>(colours).first(picture_colours.size() + 1),
                           padding_colour)
              : png_.Write(padded, picture_colours);
  if (png.empty()) return {};
  std::string out;
  out.reserve(Base64Length(png.size()) + 160);

  // The plan counts cells from 0 and the escape sequence from 1: row 0, column 5 becomes 1;6.
  out += "\x1b[" + std::to_string(plan.row + 1) + ';' + std::to_string(plan.column + 1) + 'H';
  out += "\x1b]1337;File=inline=1;size=" + std::to_string(png.size());
  // A size in cells makes the terminal scale the image. Otherwise the size in pixels includes the
  // padding, so that the picture keeps its own size.
  if (plan.columns > 0) {
    out += ";width=" + std::to_string(plan.columns) + ";height=" + std::to_string(plan.rows);
  } else {
    out += ";width=" + std::to_string(padded.Width()) +
           "px;height=" + std::to_string(padded.Height()) + "px";
  }
  out += ";preserveAspectRatio=0;doNotMoveCursor=1:";
  AppendBase64(png, out);
  out += '\a';
  // The comparison covers the cursor move and the size as well as the PNG, so the same picture at
  // another cell is still sent.
  if (changed_only && out == shown_) return {};
  shown_ = out;
  return out;
}

}  // namespace pc::term
