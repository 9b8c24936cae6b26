// The graphics page as a sixel image, for terminals that show them (they list
// 4 in their primary device attributes). No I/O: an indexed picture in, the
// terminal's bytes out.
//
// The page has 16 colours and each is a colour register of its own, so the
// image needs no palette search or dithering: SixelEncoder writes each band
// of six rows as one run-length coded line per colour present in it. The
// smoothly scaled page has more colours, a fixed palette of its own (the
// page's 16 and a 6 x 6 x 6 cube of blends), and is written the same way.
// (libsixel's encoder, which this one replaced, stays beside it in the tests
// and benchmarks: tests/support/libsixel_reference.h.)
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/terminal/graphics_geometry.h"
#include "platform/display/terminal/graphics_page_rows.h"
#include "platform/pixels.h"

namespace pc::term {

// The page scaled to width x height screen pixels (nearest pixel: every
// output pixel takes the colour of the page pixel under its middle).
PageImage ScalePage(const PageImage& page, int width, int height);
// The same into `out`, whose buffer is reused.
void ScalePageInto(const PageImage& page, int width, int height, PageImage& out);

// The largest image xterm shows unless told otherwise (its maxGraphicSize);
// a bigger one it drops whole.
inline constexpr int kSixelMaxWidth = 1000, kSixelMaxHeight = 1000;
// How far into the window's bottom row of cells xterm shows a sixel image
// drawn in sixel display mode: one band of six pixel rows; the rest of the
// image below the row above is lost.
inline constexpr int kSixelLastRowReach = 6;

// The page as the image of a sixel frame drawn from the picture area's top
// left: (g.left + g.width) x (g.top + g.height) pixels, the page at g's place
// and size, colour 0 above and to the left of it (the cleared screen shows
// to its right and below). Exact (whole factors): every page pixel a block
// of scale_x x scale_y; otherwise the nearest pixel, as ScalePage. `out`'s
// buffer is reused.
void PlacePageInto(const PageImage& page, const PictureGeometry& g, PageImage& out);

// That image a row at a time, from the page's rows (which outlive it).
class NearestRows final : public PictureRows {
 public:
  NearestRows(PageRows& page, const PictureGeometry& g);
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Row(int y, std::span<std::uint8_t> out) override;

 private:
  PageRows& page_;
  PictureGeometry g_;
  int width_ = 0, height_ = 0;
  std::vector<int> source_x_;  // the page column of each picture column
  // The picture's part of the row made last, and the page row it shows.
  std::vector<std::uint8_t> last_;
  int last_row_ = -1;
};

// The registers of a smoothly scaled page: the page's 16 colours, then
// 16 + 36 r + 6 g + b for the blend of levels r, g, b (0..5, of 0..255).
inline constexpr int kSmoothColours = 16 + 6 * 6 * 6;
std::array<Rgb, kSmoothColours> SmoothPalette(const std::array<Rgb, 16>& palette);
// The page scaled smoothly (the area of each screen pixel averaged in RGB)
// to g's place and size, in an image as PlacePageInto's, as numbers
// of SmoothPalette(palette): a screen pixel that lies over page pixels of one
// colour only keeps that colour's number, others take the nearest blend.
void SmoothPageInto(const PageImage& page, const std::array<Rgb, 16>& palette,
                    const PictureGeometry& g, PageImage& out);

// Area averaging along one axis: for each of n screen pixels over `source`
// page pixels, the page pixels it lies over and their shares of 256.
struct AreaTaps {
  std::vector<int> first, count;  // per screen pixel
  std::vector<int> weight;        // count[i] entries from first_weight[i]
  std::vector<int> first_weight;
};

// SmoothPageInto's image a row at a time, from the page's rows (which
// outlive it).
class SmoothRows final : public PictureRows {
 public:
  SmoothRows(PageRows& page, const std::array<Rgb, 16>& palette, const PictureGeometry& g);
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Row(int y, std::span<std::uint8_t> out) override;

 private:
  PageRows& page_;
  std::array<Rgb, 16> palette_;
  PictureGeometry g_;
  int width_ = 0, height_ = 0;
  AreaTaps across_, down_;
  std::vector<int> one_;  // per page column: its colour over the row's page rows, or -1
  // The picture's part of the row made last, and the one page row it lies
  // on (-1: none, or several).
  std::vector<std::uint8_t> last_;
  int last_row_ = -1;
};

// Such an image for a terminal with only 16 registers: every blend becomes
// the nearest of the page's 16 colours.
void KeepToPageColours(const std::array<Rgb, 16>& palette, PageImage& image);
// The same for pixels of such an image (a row of it).
class PageColourMap {
 public:
  explicit PageColourMap(const std::array<Rgb, 16>& palette);
  void Apply(std::span<std::uint8_t> pixels) const;

 private:
  std::array<std::uint8_t, kSmoothColours> nearest_{};
};

// Writes sixel images, reusing its buffer of sixels from one image to the
// next.
class SixelEncoder {
 public:
  // Appends one sixel image (DCS q ... ST) of the colour numbers of `image`,
  // with `palette` as its colour registers, to `out`: with 16 colours (or
  // fewer) the numbers are taken modulo 16, with up to 256 they must be below
  // palette.size(). Pixels left out stay as the terminal shows them (the
  // background is transparent), so an image of only rows [from_row,
  // end_row) is drawn from the band of six rows that holds from_row (the
  // bands above are empty) to end_row, and a picture shown before stays above
  // and below it. `passthrough` wraps it for a terminal multiplexer (tmux),
  // which hands it on to the outer terminal. Nothing when the image or the
  // row range is empty.
  void EncodeInto(const PageImage& image, std::span<const Rgb> palette, bool passthrough,
                  std::string& out, int from_row = 0, int end_row = -1);
  // The same image as a string of its own.
  std::string Encode(const PageImage& image, std::span<const Rgb> palette, bool passthrough,
                     int from_row = 0, int end_row = -1);

 private:
  // Writes the band of `count` (1..6) rows from `rows` at out[at], returns
  // the end.
  // kMask: 15 or 255, as mask_.
  template <unsigned kMask>
  std::size_t Band(const std::uint8_t* rows, std::size_t width, int count, std::string& out,
                   std::size_t at);

  // A line of the band per colour, each all 0 between bands once it is
  // zeroed: a colour's line is zeroed when the colour first comes, so only
  // the lines of the colours an image has take memory.
  std::unique_ptr<std::uint8_t[]> sixels_;
  std::size_t sixels_size_ = 0, sixels_width_ = 0;
  std::array<std::uint64_t, 4> zeroed_{};  // a bit per colour line
  std::uint8_t mask_ = 15;                 // colour numbers are taken & mask_
  std::string unwrapped_;                  // the image before tmux's wrapping
};

// Sixel display mode (DECSDM, private mode 80 set): images start at the
// screen's top left and never scroll the screen (xterm gave the mode the
// opposite sense before its patch 369). Entering saves the terminal's
// setting (XTSAVE) and sets the mode; leaving resets it, the VT340's and
// xterm's default, and brings the saved setting back (XTRESTORE) where the
// terminal keeps one. `passthrough` wraps them for tmux, as the images.
std::string SixelModeEnterBytes(bool passthrough);
std::string SixelModeSetBytes(bool passthrough);
std::string SixelModeLeaveBytes(bool passthrough);

// One image as SixelEncoder::Encode writes it, with an encoder of its own.
std::string EncodeSixel(const PageImage& image, std::span<const Rgb> palette, bool passthrough);

}  // namespace pc::term
