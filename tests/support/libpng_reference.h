// An indexed image through libpng's simplified writer with its fast flag:
// the reference that our own PNG writer (platform/display/terminal/
// graphics_png.h) is checked against, byte for byte. For tests only; the
// programs never load libpng.
#pragma once

#include <span>
#include <string>

#include "platform/pixels.h"

namespace testsupport {

// The PNG of `image` whose pixels index `palette` (1..256 colours, every
// index below palette.size()); `transparent`, when it names an entry, fully
// transparent. Empty when libpng fails.
std::string WritePngWithLibpng(const pc::PageImage& image, std::span<const pc::Rgb> palette,
                               int transparent = -1);

}  // namespace testsupport
