// The graphics page scaled sharply to a picture of any size, for the sharp
// scale (graphics_geometry.h). No I/O.
//
// Each axis is scaled as platform/display/sharp_axis.h says: the page's
// pixels enlarged by the largest whole number that fits and then stretched
// by what remains, a screen pixel that lies on one page pixel taking its
// colour, one that lies across the edge of two (at most one screen pixel
// per edge, on either axis) blending them by the part of it each covers.
// Edges so stay hard, and the picture keeps its proportions at any size
// where whole numbers alone would leave it too wide or too tall.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "platform/display/sharp_axis.h"
#include "platform/display/terminal/graphics_geometry.h"
#include "platform/display/terminal/graphics_page_rows.h"
#include "platform/display/terminal/graphics_placement.h"
#include "platform/display/terminal/graphics_sixel.h"
#include "platform/pixels.h"

namespace pc::term {

// The blends' colours: kBlended as the nearest of the smooth registers
// (SmoothPalette, graphics_sixel.h: the page's 16 colours and a 6 x 6 x 6
// cube), or kPageColours for a terminal with fewer registers: a screen
// pixel across an edge takes the colour that covers most of it.
enum class SharpColours { kBlended, kPageColours };

// The page scaled to g's place and size, in an image from the area's top
// left to the picture's bottom right ((g.left + g.width) x (g.top +
// g.height), colour 0 around it), as colour numbers of SmoothPalette
// (kBlended) or of the page (kPageColours). A pixel on one page pixel keeps
// that pixel's number. `out`'s buffer is reused; empty where g does not fit
// its area or the page is empty.
void SharpPageInto(const PageImage& page, const std::array<Rgb, 16>& palette,
                   const PictureGeometry& g, SharpColours colours, PageImage& out);

// That image a row at a time, from the page's rows (which outlive it).
class SharpRows final : public PictureRows {
 public:
  SharpRows(PageRows& page, const std::array<Rgb, 16>& palette, const PictureGeometry& g,
            SharpColours colours);
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Row(int y, std::span<std::uint8_t> out) override;

 private:
  PageRows& page_;
  std::array<Rgb, 16> palette_;
  std::array<Rgb, kSmoothColours> registers_;
  PictureGeometry g_;
  SharpColours colours_;
  int width_ = 0, height_ = 0;
  SharpAxis across_, down_;
  // The picture's part of the row made last, and the page rows it lies on.
  std::vector<std::uint8_t> last_;
  int last_first_ = -1, last_share_ = -1;
};

// The picture of an image form (kitty, inline images) as `plan` says, into
// `out` (its buffer reused): plan.width x plan.height, scaled sharply
// (plan.sharp) or by the nearest pixel (whole-number factors, or the page
// at its own size for the terminal to scale). Returns the colours its
// numbers index: the page's 16, or for a sharp picture SmoothPalette's,
// kept in `registers`.
std::span<const Rgb> PlannedPictureInto(const PageImage& page, const std::array<Rgb, 16>& palette,
                                        const ImagePlan& plan, PageImage& out,
                                        std::array<Rgb, kSmoothColours>& registers);

// That picture a row at a time, from the page's rows (which outlive it),
// and the colours its numbers index.
class PlannedRows final : public PictureRows {
 public:
  PlannedRows(PageRows& page, const std::array<Rgb, 16>& palette, const ImagePlan& plan);
  int Width() const override;
  int Height() const override;
  void Row(int y, std::span<std::uint8_t> out) override;
  std::span<const Rgb> Colours() const;

 private:
  std::array<Rgb, 16> palette_;
  std::array<Rgb, kSmoothColours> registers_{};
  std::optional<SharpRows> sharp_;
  std::optional<NearestRows> nearest_;
};

}  // namespace pc::term
