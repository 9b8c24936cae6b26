// Indexed-colour PNG files in memory, for the terminal image protocols (the
// kitty graphics protocol, inline images). No I/O.
//
// The page's colour numbers go in as palette indices, 1, 2, 4 or 8 bits a
// pixel as the palette needs (up to 2, 4, 16 or 256 colours), every row
// unfiltered, compressed for speed rather than size (zlib's level 3), so a
// frame of the page costs little time. The file is byte for byte the one
// libpng's simplified writer makes of the same image and colour map with its
// fast flag (the tests check it against libpng), written here on zlib alone
// so that a program that shows PNG pictures loads no libpng:
// - chunks IHDR (palette colour, no interlace), sRGB (perceptual), PLTE,
//   tRNS when an entry is transparent (up to the last such entry), IDAT of
//   8192 bytes each but the last, IEND;
// - zlib's window as large as the data needs (32 KB from 16 KB of data up),
//   the stream header then naming the smallest window that holds the data.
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
  // image or the palette is empty, or zlib fails. Valid until the next call.
  const std::string& Write(const PageImage& image, std::span<const Rgb> palette,
                           int transparent = -1);
  // The same of a picture made a row at a time, taken from it row by row
  // as they are compressed (the whole picture is never held).
  const std::string& Write(PictureRows& picture, std::span<const Rgb> palette,
                           int transparent = -1);

 private:
  // Reused from one picture to the next: a row's pixels, the row packed
  // after its filter byte, the IDAT data gathered, the file.
  std::vector<std::uint8_t> pixels_, row_, idat_;
  std::string png_;
};

}  // namespace pc::term
