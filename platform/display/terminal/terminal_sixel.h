// The graphics page as a sixel image, for terminals that show them (they list
// 4 in their primary device attributes). No I/O: an indexed picture in, the
// terminal's bytes out.
//
// The page has 16 colours and each is a colour register of its own, so the
// image needs no palette search or dithering: SixelEncoder writes each band
// of six rows as one run-length coded line per colour present in it. The
// library encoder (libsixel) stays for comparison on the same pictures.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graph/graph.h"

namespace pc::term {

// The page scaled to width x height screen pixels (nearest pixel: every
// output pixel takes the colour of the page pixel under its middle).
PageImage ScalePage(const PageImage& page, int width, int height);
// The same into `out`, whose buffer is reused.
void ScalePageInto(const PageImage& page, int width, int height, PageImage& out);

// Writes sixel images, reusing its buffers from one image to the next.
class SixelEncoder {
 public:
  // One sixel image (DCS q ... ST) of the colour numbers of `image` (taken
  // modulo 16), with the 16 colours as its colour registers. `passthrough`
  // wraps it for a terminal multiplexer (tmux), which hands it on to the
  // outer terminal. Empty when the image is empty. Valid until the next call.
  const std::string& Encode(const PageImage& image, const std::array<Rgb, 16>& palette,
                            bool passthrough);

 private:
  // Writes the band of `count` (1..6) rows from `rows` at `to`, returns its end.
  char* Band(const std::uint8_t* rows, int width, int count, char* to);

  std::vector<std::uint8_t> sixels_;  // 16 lines of the band, one per colour, all 0 between bands
  std::string image_, wrapped_;
};

// One image as SixelEncoder::Encode writes it, with buffers of its own.
std::string EncodeSixel(const PageImage& image, const std::array<Rgb, 16>& palette,
                        bool passthrough);

// The same picture through libsixel's encoder (unwrapped): the figure ours
// is measured against. Empty when the image is empty or the encoder fails.
std::string EncodeSixelWithLibsixel(const PageImage& image, const std::array<Rgb, 16>& palette);

}  // namespace pc::term
