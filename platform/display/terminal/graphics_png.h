// Indexed-colour PNG files in memory, for the terminal image protocols (the
// kitty graphics protocol, inline images). No I/O.
//
// Written through libpng a row at a time, as libpng's simplified writer
// with its fast flag would write the same image and colour map: the page's
// colour numbers go in as palette indices, 1, 2, 4 or 8 bits a pixel as the
// palette needs (up to 2, 4, 16 or 256 colours), an sRGB chunk, a tRNS
// chunk when an entry is transparent, every row unfiltered, compressed for
// speed rather than size (zlib's level 3), so a frame costs little time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/display/terminal/graphics_page_rows.h"
#include "platform/pixels.h"

namespace pc::term {

class PngWriter {
 public:
  // A PNG of `image`, whose pixels index `palette` (1..256 colours; an index
  // past its end takes the last colour). `transparent`, when it names an
  // entry, makes that one fully transparent (a tRNS chunk). Empty when the
  // image or the palette is empty, or libpng fails. Valid until the next
  // call.
  const std::string& Write(const PageImage& image, std::span<const Rgb> palette,
                           int transparent = -1);
  // The same of a picture made a row at a time, taken from it row by row
  // as they are compressed (the whole picture is never held).
  const std::string& Write(PictureRows& picture, std::span<const Rgb> palette,
                           int transparent = -1);

 private:
  // Reused from one picture to the next: a row's pixels, the same packed.
  std::vector<std::uint8_t> pixels_, row_;
  std::string png_;
};

}  // namespace pc::term
