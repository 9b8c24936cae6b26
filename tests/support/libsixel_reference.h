// The graphics page through libsixel's encoder: the reference that our own
// sixel encoder (platform/display/terminal/graphics_sixel.h) is checked and
// measured against. For tests and benchmarks only; the programs never load
// libsixel.
#pragma once

#include <array>
#include <string>

#include "platform/graph/graph.h"

namespace testsupport {

// One sixel image (unwrapped) of the colour numbers of `image` (taken modulo
// 16) with the 16 colours as its registers. Empty when the image is empty or
// the encoder fails.
std::string EncodeSixelWithLibsixel(const pc::PageImage& image,
                                    const std::array<pc::Rgb, 16>& palette);

}  // namespace testsupport
