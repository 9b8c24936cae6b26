// Pages as images: colour numbers for front-ends, PNG files for tests and tools.
#include <png.h>

#include "platform/graph/draw.h"

namespace pc {

PageImage ReadPageImage(int page) {
  PageImage image;
  image.width = graph::kScreenWidth;
  image.height = graph::ScreenHeight();
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0);
  const EgaState& e = graph::Ega();
  const std::uint32_t base = PageOffset(page);
  for (int y = 0; y < image.height; ++y) {
    for (int column = 0; column < kBytesPerLine; ++column) {
      const std::uint32_t at = base + static_cast<std::uint32_t>(y * kBytesPerLine + column);
      if (at >= kPlaneSize) continue;
      for (int bit = 0; bit < 8; ++bit) {
        int colour = 0;
        for (int k = 0; k < kPlaneCount; ++k) colour |= ((e.planes[k][at] >> (7 - bit)) & 1) << k;
        image.pixels[static_cast<std::size_t>(y * image.width + column * 8 + bit)] =
            static_cast<std::uint8_t>(colour);
      }
    }
  }
  return image;
}

PageImage ReadVisualPage() {
  return ReadPageImage(graph::Lib().visual_page);
}

bool WriteVisualPagePng(const std::string& host_path) {
  PageImage page = ReadVisualPage();
  png_color colours[16];
  for (int i = 0; i < 16; ++i) {
    const Rgb c = PaletteRgb(i);
    colours[i] = {c.r, c.g, c.b};
  }
  // The simplified API reports errors in the image's message instead of a
  // long jump.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(page.width);
  image.height = static_cast<png_uint_32>(page.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  const int ok =
      png_image_write_to_file(&image, host_path.c_str(), 0, page.pixels.data(), 0, colours);
  png_image_free(&image);
  return ok != 0;
}

}  // namespace pc
