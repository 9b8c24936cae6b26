// The graphics page as an inline image (OSC 1337 ; File=), the form of
// iTerm2, WezTerm and mintty. No I/O.
//
// - Detection: these terminals name themselves in their answer to XTVERSION
//   (kVersionQuery, capabilities.h: DCS > | name version ST): "iTerm2 ...", "WezTerm ...",
//   "mintty ..." (InlineImageTerminal below); there is no query for the
//   protocol itself that they all answer.
// - A frame moves the cursor to the cell that graphics_placement.h plans and
//   sends ESC ] 1337 ; File=inline=1;size=N;width=Wpx;height=Hpx;
//   preserveAspectRatio=0;doNotMoveCursor=1 : base64 PNG BEL. The offset
//   within the cell is transparent padding at the PNG's left and top. Smooth:
//   the page at its own size with width and height in cells (80 x rows).
// - Scrolling: after an image the terminal moves the cursor below it, and an
//   image whose last row is the window's bottom row then scrolls the screen.
//   WezTerm documents doNotMoveCursor=1, which keeps the cursor: there the
//   image covers all 25 rows. The others (iTerm2, mintty) document nothing
//   of the kind, so there the picture is fitted to 24 rows, one row shorter
//   (doNotMoveCursor is still sent: a terminal ignores keys it does not know).
// - Each frame draws over the last one; the images go with the text cells
//   when the screen is cleared, so nothing needs deleting.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/display/terminal/graphics_page_rows.h"
#include "platform/display/terminal/graphics_placement.h"
#include "platform/display/terminal/graphics_png.h"
#include "platform/display/terminal/graphics_sixel.h"
#include "platform/pixels.h"

namespace pc::term {

// What an XTVERSION answer tells about inline images.
struct InlineImageSupport {
  bool shows = false;         // the terminal shows inline images
  bool keeps_cursor = false;  // and documents doNotMoveCursor
};
InlineImageSupport InlineImageTerminal(std::string_view version);

class InlineImageEncoder {
 public:
  // The bytes that show `page` (colour numbers taken modulo 16, the 16
  // colours of `palette`) as planned. Empty when the page is empty, and
  // with `changed_only` when they would be those of the last frame. The
  // page is taken a few rows at a time as the PNG is made.
  std::string Frame(PageRows& page, const std::array<Rgb, 16>& palette, const ImagePlan& plan,
                    bool changed_only = false);
  std::string Frame(const PageImage& page, const std::array<Rgb, 16>& palette,
                    const ImagePlan& plan, bool changed_only = false);

 private:
  PngWriter png_;
  std::string shown_;  // the last frame's bytes
};

}  // namespace pc::term
