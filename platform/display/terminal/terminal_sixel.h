// The graphics page as a sixel image, for terminals that show them (they list
// 4 in their primary device attributes). No I/O: an indexed picture in, the
// terminal's bytes out, through libsixel.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/graph/graph.h"

namespace pc::term {

// The page scaled to width x height screen pixels (nearest pixel: every
// output pixel takes the colour of the page pixel under its middle).
PageImage ScalePage(const PageImage& page, int width, int height);

// One sixel image (DCS q ... ST) of the colour numbers 0..15 of `image`, with
// those 16 colours as its colour registers. `passthrough` wraps it for a
// terminal multiplexer (tmux), which hands it on to the outer terminal.
// Empty when the image is empty or the encoder fails.
std::string EncodeSixel(const PageImage& image, const std::array<Rgb, 16>& palette,
                        bool passthrough);

}  // namespace pc::term
