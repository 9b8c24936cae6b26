/*
 * Writes a square RGBA image to a PNG file through libpng, one row of size * 4 bytes at a time.
 * The caller must supply at least size * size * 4 bytes, since the length is not checked.
 */
#include "tools/icons/icon_png.h"

#include <png.h>

#include <cstdio>

namespace icons {

bool WritePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba, int size) {
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp with a nonzero value, which makes ok
  // false and skips to the clean-up.
  bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
  if (ok) {
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
      png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * size * 4);
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  // fclose stands first so that the file is closed even when ok is false; its result also catches
  // buffered data that could not be written.
  return std::fclose(out) == 0 && ok;
}

}  // namespace icons
