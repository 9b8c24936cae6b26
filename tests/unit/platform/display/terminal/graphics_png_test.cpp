// The PNG writer against libpng's simplified writer with its fast flag: the
// same file byte for byte, for every pixel size, small images (whose zlib
// window and stream header follow the data's size) and large ones (several
// IDAT chunks), with and without a transparent entry.
#include "platform/display/terminal/graphics_png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/image_stream_reader.h"
#include "tests/support/libpng_reference.h"

namespace {

using pc::PageImage;
using pc::Rgb;
using pc::term::PngWriter;

std::vector<Rgb> Palette(int colours) {
  std::vector<Rgb> palette;
  for (int i = 0; i < colours; ++i)
    palette.push_back({static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i),
                       static_cast<std::uint8_t>(i * 11 + 3)});
  return palette;
}

// Runs of colours as a picture has them, with some noise: compressible, yet
// not trivially.
PageImage Image(int width, int height, int colours, std::uint32_t seed) {
  PageImage image{width, height,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
  std::uint32_t state = seed;
  std::uint8_t colour = 0;
  for (std::uint8_t& p : image.pixels) {
    state = state * 1664525u + 1013904223u;
    if ((state >> 24) < 40) colour = static_cast<std::uint8_t>((state >> 8) % colours);
    p = colour;
  }
  return image;
}

std::string Label(int width, int height, int colours, int transparent) {
  return std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(colours) +
         " colours, transparent " + std::to_string(transparent);
}

TEST(PngWriter, WritesLibpngsFileByteForByte) {
  struct Case {
    int width, height, colours, transparent;
  } cases[] = {
      {1, 1, 1, -1},        {1, 1, 2, 0},        {7, 3, 2, -1},      {7, 3, 3, 2},
      {9, 4, 4, -1},        {33, 5, 5, 4},       {33, 5, 16, -1},    {100, 37, 16, 15},
      {100, 37, 17, -1},    {61, 9, 232, 231},   {80, 3, 256, 100},  {256, 127, 16, -1},
      {256, 128, 16, -1},   {511, 31, 16, 3},    {640, 350, 16, -1}, {700, 400, 232, -1},
      {701, 401, 233, 232}, {1000, 1000, 2, -1},
  };
  PngWriter writer;  // one writer for all: its buffers carry nothing over
  for (const Case& c : cases) {
    const PageImage image =
        Image(c.width, c.height, c.colours, static_cast<std::uint32_t>(c.width));
    const std::vector<Rgb> palette = Palette(c.colours);
    const std::string reference = testsupport::WritePngWithLibpng(image, palette, c.transparent);
    ASSERT_FALSE(reference.empty()) << Label(c.width, c.height, c.colours, c.transparent);
    EXPECT_EQ(writer.Write(image, palette, c.transparent), reference)
        << Label(c.width, c.height, c.colours, c.transparent);
  }
}

// Every size of data up to the largest window and beyond, a row at a time:
// the window and the stream header step at powers of two.
TEST(PngWriter, WritesLibpngsFileAtEverySmallSize) {
  PngWriter writer;
  for (int width : {1, 3, 8, 31, 255, 256}) {
    for (int height = 1; height <= 140; ++height) {
      const int colours = width == 8 ? 2 : 16;
      const PageImage image = Image(width, height, colours, static_cast<std::uint32_t>(height));
      const std::vector<Rgb> palette = Palette(colours);
      ASSERT_EQ(writer.Write(image, palette), testsupport::WritePngWithLibpng(image, palette))
          << Label(width, height, colours, -1);
    }
  }
}

TEST(PngWriter, AnIndexPastThePaletteTakesItsLastColour) {
  PageImage image = Image(30, 7, 16, 5);
  image.pixels[3] = 200;
  image.pixels[40] = 16;
  PageImage clamped = image;
  clamped.pixels[3] = clamped.pixels[40] = 15;
  const std::vector<Rgb> palette = Palette(16);
  PngWriter writer;
  EXPECT_EQ(writer.Write(image, palette), testsupport::WritePngWithLibpng(clamped, palette));
  const termtest::Picture picture = termtest::DecodePng(writer.Write(image, palette));
  ASSERT_EQ(picture.error, "");
  EXPECT_EQ(picture.At(3, 0), 0x2BF0A8u) << "entry 15: 15 * 37 (of 256), 255 - 15, 15 * 11 + 3";
}

TEST(PngWriter, NothingForAnEmptyImageOrPalette) {
  PngWriter writer;
  const std::vector<Rgb> palette = Palette(4);
  EXPECT_EQ(writer.Write(PageImage{}, palette), "");
  EXPECT_EQ(writer.Write(Image(4, 4, 4, 1), {}), "");
  PageImage short_of_pixels = Image(4, 4, 4, 1);
  short_of_pixels.pixels.resize(15);
  EXPECT_EQ(writer.Write(short_of_pixels, palette), "");
}

}  // namespace
