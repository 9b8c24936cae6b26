// Indexed-colour PNG files in memory, for the terminal image protocols (the
// kitty graphics protocol, inline images). No I/O.
//
// The page's colour numbers go in as palette indices: libpng writes 4 bits a
// pixel with a palette of up to 16 colours, 8 bits with more, and compresses
// for speed rather than size, so a frame of the page costs little time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/pixels.h"

namespace pc::term {

class PngWriter {
 public:
  // A PNG of `image`, whose pixels index `palette` (1..256 colours; an index
  // past its end takes the last colour). `transparent`, when it names an
  // entry, makes that one fully transparent (a tRNS chunk). Empty when the
  // image or the palette is empty. Valid until the next call.
  const std::string& Write(const PageImage& image, std::span<const Rgb> palette,
                           int transparent = -1);

 private:
  // Reused from one picture to the next. The indices only when the image
  // has one past the palette's end; the room for the file uninitialised, as
  // big as the file can grow, of which the file takes a small part (only the
  // pages written are memory).
  std::vector<std::uint8_t> indices_, colour_map_;
  std::unique_ptr<std::uint8_t[]> room_;
  std::size_t room_size_ = 0;
  std::string png_;
};

}  // namespace pc::term
