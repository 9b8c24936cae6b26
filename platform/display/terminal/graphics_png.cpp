// Through libpng's simplified API: a colour-mapped image in, a palette PNG
// out (libpng picks 4 bits a pixel for up to 16 colours), written fast.
#include "platform/display/terminal/graphics_png.h"

#include <png.h>

#include <algorithm>

namespace pc::term {

const std::string& PngWriter::Write(const PageImage& image, std::span<const Rgb> palette,
                                    int transparent) {
  png_.clear();
  const std::size_t colours = std::min<std::size_t>(palette.size(), 256);
  const auto width = static_cast<std::size_t>(std::max(image.width, 0));
  const auto height = static_cast<std::size_t>(std::max(image.height, 0));
  if (width == 0 || height == 0 || colours == 0 || image.pixels.size() < width * height)
    return png_;

  // Indices past the palette take its last colour.
  const auto last = static_cast<std::uint8_t>(colours - 1);
  const auto pixels_end = image.pixels.begin() + static_cast<std::ptrdiff_t>(width * height);
  const std::uint8_t* indices = image.pixels.data();
  if (std::any_of(image.pixels.begin(), pixels_end, [last](std::uint8_t p) { return p > last; })) {
    indices_.resize(width * height);
    std::transform(image.pixels.begin(), pixels_end, indices_.begin(),
                   [last](std::uint8_t p) { return std::min(p, last); });
    indices = indices_.data();
  }
  colour_map_.resize(colours * 4);
  for (std::size_t i = 0; i < colours; ++i) {
    colour_map_[i * 4] = palette[i].r;
    colour_map_[i * 4 + 1] = palette[i].g;
    colour_map_[i * 4 + 2] = palette[i].b;
    colour_map_[i * 4 + 3] = static_cast<int>(i) == transparent ? 0 : 255;
  }

  // The simplified API reports failures in the image's message, never by a
  // long jump through our frames.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA_COLORMAP;
  png.colormap_entries = static_cast<png_uint_32>(colours);
  png.flags = PNG_IMAGE_FLAG_FAST;
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
  if (size > room_size_) {
    room_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    room_size_ = size;
  }
  const int ok =
      png_image_write_to_memory(&png, room_.get(), &size, 0, indices, 0, colour_map_.data());
  png_image_free(&png);
  if (ok != 0) png_.assign(reinterpret_cast<const char*>(room_.get()), size);
  return png_;
}

}  // namespace pc::term
