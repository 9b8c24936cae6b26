// The visual page as a PNG file.
#include <png.h>

#include "fixture.h"
#include "platform/graph/page_png.h"

namespace {

using graphtest::GraphTest;

TEST_F(GraphTest, TheVisualPageIsWrittenAsAPngWithThePaletteColours) {
  pc::SetActivePage(1);
  pc::PutPixel(0, 0, 6);
  pc::PutPixel(639, 349, 15);
  pc::SetVisualPage(1);
  const std::string path = (Dir() / "page.png").string();
  ASSERT_TRUE(pc::WriteVisualPagePng(path));

  png_image image{};
  // libpng refuses a png_image whose version field is not set.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 350u);
  // Set before the buffer is sized, as PNG_IMAGE_SIZE depends on it: 640 * 350 * 3 = 672,000
  // bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(rgb[0], 0xAA);  // brown
  EXPECT_EQ(rgb[1], 0x55);
  EXPECT_EQ(rgb[2], 0x00);
  // Red of pixel (1, 0), left at colour 0.
  EXPECT_EQ(rgb[3], 0x00);
  // Blue of the last pixel, (639, 349), drawn in colour 15.
  EXPECT_EQ(rgb.back(), 0xFF);
  // With its parent directories missing, the write must report failure by returning false.
  EXPECT_FALSE(pc::WriteVisualPagePng((Dir() / "no" / "such" / "dir.png").string()));
}

}  // namespace
