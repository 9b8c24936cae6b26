#include "tests/support/libpng_reference.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace testsupport {

std::string WritePngWithLibpng(const pc::PageImage& image, std::span<const pc::Rgb> palette,
                               int transparent) {
  std::vector<std::uint8_t> colour_map(palette.size() * 4);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    colour_map[i * 4] = palette[i].r;
    colour_map[i * 4 + 1] = palette[i].g;
    colour_map[i * 4 + 2] = palette[i].b;
    colour_map[i * 4 + 3] = static_cast<int>(i) == transparent ? 0 : 255;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA_COLORMAP;
  png.colormap_entries = static_cast<png_uint_32>(palette.size());
  png.flags = PNG_IMAGE_FLAG_FAST;
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
  std::vector<std::uint8_t> out(size);
  const int ok = png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0,
                                           colour_map.data());
  png_image_free(&png);
  if (ok == 0) return {};
  return std::string(reinterpret_cast<const char*>(out.data()), size);
}

}  // namespace testsupport
