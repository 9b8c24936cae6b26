// The visual page as a PNG file, through libpng's simplified API.
#include "platform/graph/page_png.h"

#include <png.h>

#include "platform/graph/graph.h"

namespace pc {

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
  // Speed over size: the level that the terminal's pictures take too; a
  // drawing's file is written in a fraction of the default's time, a few
  // tenths larger.
  image.flags = PNG_IMAGE_FLAG_FAST;
  const int ok =
      png_image_write_to_file(&image, host_path.c_str(), 0, page.pixels.data(), 0, colours);
  png_image_free(&image);
  return ok != 0;
}

}  // namespace pc
