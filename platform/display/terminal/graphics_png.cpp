#include "platform/display/terminal/graphics_png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace pc::term {

namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
// The IDAT chunks' size: all but the last are this long.
constexpr std::size_t kIdatSize = 8192;
constexpr int kLevel = 3;
constexpr int kMemLevel = 8;
// Beyond this much data the window is always the largest.
constexpr std::size_t kSmallData = 16384;
// What zlib's deflate needs in its window beyond the data to see all of it.
constexpr std::size_t kDeflateLookahead = 262;

void AppendBigEndian(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

// A chunk: its length, type, data and the CRC of type and data.
void AppendChunk(std::string& out, std::string_view type, std::span<const std::uint8_t> data) {
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  out += type;
  out.append(reinterpret_cast<const char*>(data.data()), data.size());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
  // (No call for no data: crc32 of a null buffer starts afresh.)
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  AppendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Bits a pixel for this many palette entries.
int BitDepth(std::size_t colours) {
  return colours > 16 ? 8 : colours > 4 ? 4 : colours > 2 ? 2 : 1;
}

// zlib's window (log2) for this much image data: halved while half of it
// still holds the data and the lookahead.
int WindowBits(std::size_t data_size) {
  int bits = 15;
  if (data_size > kSmallData) return bits;
  while (data_size + kDeflateLookahead <= (std::size_t{1} << (bits - 1))) --bits;
  return bits;
}

// The first two bytes of the zlib stream name the smallest window (256
// bytes up) that holds all of a small image's data; the check bits follow.
void NarrowStreamHeader(std::uint8_t* header, std::size_t data_size) {
  if (data_size > kSmallData) return;
  unsigned cmf = header[0];
  if ((cmf & 0x0F) != Z_DEFLATED || (cmf >> 4) > 7) return;
  unsigned info = cmf >> 4;
  while (info > 0 && data_size <= (std::size_t{1} << (info + 7))) --info;
  cmf = (cmf & 0x0F) | (info << 4);
  unsigned flags = header[1] & 0xE0u;
  flags += 31 - ((cmf << 8) + flags) % 31;
  header[0] = static_cast<std::uint8_t>(cmf);
  header[1] = static_cast<std::uint8_t>(flags);
}

// A deflate stream that ends with its scope.
struct Deflater {
  z_stream z{};
  bool open = false;
  Deflater(int window_bits) {
    open = deflateInit2(&z, kLevel, Z_DEFLATED, window_bits, kMemLevel, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Deflater() {
    if (open) deflateEnd(&z);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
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
  const int depth = BitDepth(colours);
  const std::size_t row_bytes = (width * static_cast<std::size_t>(depth) + 7) / 8;
  const std::size_t data_size = (row_bytes + 1) * height;
  Deflater deflater(WindowBits(data_size));
  if (!deflater.open) return png_;

  png_ += kSignature;
  std::array<std::uint8_t, 13> header{};
  for (int i = 0; i < 4; ++i) {
    header[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    header[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  header[8] = static_cast<std::uint8_t>(depth);
  header[9] = 3;  // palette colour; compression, filter and interlace methods 0
  AppendChunk(png_, "IHDR", header);
  const std::array<std::uint8_t, 1> perceptual = {0};
  AppendChunk(png_, "sRGB", perceptual);
  std::array<std::uint8_t, 256 * 3> entries{};
  for (std::size_t i = 0; i < colours; ++i) {
    entries[i * 3] = palette[i].r;
    entries[i * 3 + 1] = palette[i].g;
    entries[i * 3 + 2] = palette[i].b;
  }
  AppendChunk(png_, "PLTE", std::span(entries).first(colours * 3));
  if (transparent >= 0 && static_cast<std::size_t>(transparent) < colours) {
    std::array<std::uint8_t, 256> alpha{};
    std::fill_n(alpha.begin(), transparent, std::uint8_t{255});
    AppendChunk(png_, "tRNS", std::span(alpha).first(static_cast<std::size_t>(transparent) + 1));
  }

  // The rows, each after its filter byte (0: none), through deflate into
  // IDAT chunks.
  const auto last = static_cast<std::uint8_t>(colours - 1);
  const int per_byte = 8 / depth;
  pixels_.resize(width);
  row_.assign(row_bytes + 1, 0);
  idat_.resize(kIdatSize);
  z_stream& z = deflater.z;
  z.next_out = idat_.data();
  z.avail_out = static_cast<uInt>(idat_.size());
  bool first_idat = true;
  auto put_idat = [&](std::size_t size) {
    if (first_idat && size >= 2) NarrowStreamHeader(idat_.data(), data_size);
    first_idat = false;
    AppendChunk(png_, "IDAT", std::span(idat_).first(size));
    z.next_out = idat_.data();
    z.avail_out = static_cast<uInt>(idat_.size());
  };
  for (std::size_t y = 0; y <= height; ++y) {
    const bool end = y == height;
    if (!end) {
      picture.Row(static_cast<int>(y), pixels_);
      const std::uint8_t* pixels = pixels_.data();
      std::uint8_t* to = row_.data() + 1;
      if (depth == 8) {
        for (std::size_t x = 0; x < width; ++x) to[x] = std::min(pixels[x], last);
      } else if (depth == 4) {
        for (std::size_t x = 0; x + 1 < width; x += 2)
          to[x / 2] = static_cast<std::uint8_t>(std::min(pixels[x], last) << 4 |
                                                std::min(pixels[x + 1], last));
        if (width % 2 != 0)
          to[width / 2] = static_cast<std::uint8_t>(std::min(pixels[width - 1], last) << 4);
      } else {
        std::fill(to, to + row_bytes, std::uint8_t{0});
        for (std::size_t x = 0; x < width; ++x) {
          const auto shift = static_cast<unsigned>(
              8 - depth * (1 + static_cast<int>(x % static_cast<std::size_t>(per_byte))));
          to[x / static_cast<std::size_t>(per_byte)] |=
              static_cast<std::uint8_t>(std::min(pixels[x], last) << shift);
        }
      }
      z.next_in = row_.data();
      z.avail_in = static_cast<uInt>(row_.size());
    }
    for (;;) {
      const int r = deflate(&z, end ? Z_FINISH : Z_NO_FLUSH);
      if (r == Z_STREAM_ERROR) {
        png_.clear();
        return png_;
      }
      if (z.avail_out == 0) {
        put_idat(idat_.size());
        continue;
      }
      if (end ? r == Z_STREAM_END : z.avail_in == 0) break;
    }
  }
  if (z.avail_out < idat_.size()) put_idat(idat_.size() - z.avail_out);
  AppendChunk(png_, "IEND", {});
  return png_;
}

}  // namespace pc::term
