/*
 * Converts between PNG files and pixel vectors through libpng's simplified API, each call using
 * its own png_image. Reading has libpng deliver three bytes a pixel and packs them; writing counts
 * the colours first, then picks indexed or RGB output.
 */
#include "png_io.h"

#include <png.h>

#include <algorithm>
#include <map>

namespace wintest {

bool ReadPng(const std::string& path, Image& image, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    error = png.message;
    return false;
  }
  // Set before PNG_IMAGE_SIZE, which works out the buffer's bytes from the format.
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    error = png.message;
    return false;
  }
  // The image is filled only now, so a failed read leaves it as it was.
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(static_cast<std::size_t>(image.width) *
                      static_cast<std::size_t>(image.height));
  // Bytes 12h, 34h, 56h become 0x123456.
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] =
        std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  return true;
}

// The pixels must number width times height, as libpng goes by those two.
bool WritePng(const std::string& path, const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  std::map<std::uint32_t, std::uint8_t> index;
  for (std::uint32_t p : image.pixels) {
    // A 257th colour wraps to index 0, but the size of 257 then rules out the colour map.
    if (index.size() > 256) break;
    // A colour already present keeps its first index.
    index.emplace(p, static_cast<std::uint8_t>(index.size()));
  }
  if (index.size() <= 256) {
    std::vector<std::uint8_t> colours(index.size() * 3);
    for (const auto& [rgb, i] : index) {
      colours[i * 3u] = static_cast<std::uint8_t>(rgb >> 16);
      colours[i * 3u + 1] = static_cast<std::uint8_t>(rgb >> 8);
      colours[i * 3u + 2] = static_cast<std::uint8_t>(rgb);
    }
    std::vector<std::uint8_t> pixels(image.pixels.size());
    // The count did not stop early here, so at() finds every pixel.
    std::transform(image.pixels.begin(), image.pixels.end(), pixels.begin(),
                   [&](std::uint32_t p) { return index.at(p); });
    png.format = PNG_FORMAT_RGB_COLORMAP;
    png.colormap_entries = static_cast<png_uint_32>(index.size());
    return png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, colours.data()) != 0;
  }
  std::vector<std::uint8_t> rgb(image.pixels.size() * 3);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    rgb[3 * i] = static_cast<std::uint8_t>(image.pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(image.pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(image.pixels[i]);
  }
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace wintest
