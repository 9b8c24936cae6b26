// Through libpng's write structures, a row at a time. libpng reports a
// failure by a long jump back into WriteRows; nothing with a destructor
// lives in the frames it jumps over.
#include "platform/display/terminal/graphics_png.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstddef>

namespace pc::term {

namespace {

// Bits a pixel for this many palette entries.
int BitDepth(std::size_t colours) {
  return colours > 16 ? 8 : colours > 4 ? 4 : colours > 2 ? 2 : 1;
}

void AppendData(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), size);
}

void NoFlush(png_structp) {}

// A row's pixels packed at `depth` bits, indices past `last` taken to it.
void PackRow(std::span<const std::uint8_t> pixels, std::uint8_t last, int depth,
             std::span<std::uint8_t> to) {
  const std::size_t width = pixels.size();
  if (depth == 8) {
    for (std::size_t x = 0; x < width; ++x) to[x] = std::min(pixels[x], last);
    return;
  }
  std::fill(to.begin(), to.end(), std::uint8_t{0});
  const auto per_byte = static_cast<std::size_t>(8 / depth);
  for (std::size_t x = 0; x < width; ++x) {
    const auto shift = static_cast<unsigned>(8 - depth * (1 + static_cast<int>(x % per_byte)));
    to[x / per_byte] |= static_cast<std::uint8_t>(std::min(pixels[x], last) << shift);
  }
}

// What WriteRows needs: plain views only, which a long jump may leave.
struct Picture {
  PictureRows* rows;
  std::span<const Rgb> palette;  // 1..256 entries
  int transparent;
  std::span<std::uint8_t> pixels;  // Width() bytes
  std::span<std::uint8_t> packed;  // a packed row
};

// The whole file through libpng; false when libpng failed.
bool WriteRows(png_structp png, png_infop info, const Picture& p) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  const std::size_t colours = p.palette.size();
  const int depth = BitDepth(colours);
  const auto height = static_cast<png_uint_32>(p.rows->Height());
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.rows->Width()), height, depth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  std::array<png_color, 256> entries{};
  for (std::size_t i = 0; i < colours; ++i)
    entries[i] = {p.palette[i].r, p.palette[i].g, p.palette[i].b};
  png_set_PLTE(png, info, entries.data(), static_cast<int>(colours));
  std::array<png_byte, 256> alpha{};
  if (p.transparent >= 0 && static_cast<std::size_t>(p.transparent) < colours) {
    std::fill_n(alpha.begin(), p.transparent, png_byte{255});
    png_set_tRNS(png, info, alpha.data(), p.transparent + 1, nullptr);
  }
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_NO_FILTERS);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  const auto last = static_cast<std::uint8_t>(colours - 1);
  for (png_uint_32 y = 0; y < height; ++y) {
    p.rows->Row(static_cast<int>(y), p.pixels);
    PackRow(p.pixels, last, depth, p.packed);
    png_write_row(png, p.packed.data());
  }
  png_write_end(png, nullptr);
  return true;
}

// libpng's structures, destroyed with the scope.
struct WriteStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  WriteStructs() {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png) info = png_create_info_struct(png);
  }
  ~WriteStructs() { png_destroy_write_struct(&png, &info); }
  WriteStructs(const WriteStructs&) = delete;
  WriteStructs& operator=(const WriteStructs&) = delete;
};

}  // namespace

const std::string& PngWriter::Write(const PageImage& image, std::span<const Rgb> palette,
                                    int transparent) {
  ImageRows rows(image);
  return Write(rows, palette, transparent);
}

const std::string& PngWriter::Write(PictureRows& picture, std::span<const Rgb> palette,
                                    int transparent) {
  png_.clear();
  const std::size_t colours = std::min<std::size_t>(palette.size(), 256);
  const auto width = static_cast<std::size_t>(std::max(picture.Width(), 0));
  const auto height = static_cast<std::size_t>(std::max(picture.Height(), 0));
  if (width == 0 || height == 0 || colours == 0) return png_;
  pixels_.resize(width);
  row_.resize((width * static_cast<std::size_t>(BitDepth(colours)) + 7) / 8);

  WriteStructs s;
  if (s.info == nullptr) return png_;
  png_set_write_fn(s.png, &png_, AppendData, NoFlush);
  const Picture p{&picture, palette.first(colours), transparent, pixels_, row_};
  if (!WriteRows(s.png, s.info, p)) png_.clear();
  return png_;
}

}  // namespace pc::term
