// The icons' shapes as pixels and as SVG: exact coverage at the edges,
// shapes painted in order, the SVG's paths the same polygons, the PNG the
// same pixels.
#include <png.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include "tests/support/scratch.h"
#include "tools/icons/icon_art.h"
#include "tools/icons/icon_png.h"
#include "tools/icons/icon_raster.h"

namespace {

using icons::Art;
using icons::Colour;
using icons::Rasterize;
using icons::Rectangle;

constexpr Colour kRed{255, 0, 0};
constexpr Colour kBlue{0, 0, 255};

int Alpha(const std::vector<std::uint8_t>& rgba, int size, int x, int y) {
  return rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
}

// At 16 pixels one pixel is 16 units: a square on pixel edges covers whole
// pixels, one moved by half a pixel covers half of its edge pixels and a
// quarter of its corners.
TEST(IconRaster, CoverageAtTheEdgesIsExact) {
  struct Case {
    double left, top;
    int x, y, alpha;
  };
  const Case cases[] = {
      {64, 64, 4, 4, 255},  {64, 64, 3, 4, 0},    {64, 64, 11, 11, 255}, {64, 64, 12, 11, 0},
      {72, 64, 4, 5, 128},  {72, 64, 5, 5, 255},  {72, 64, 12, 5, 128},  {72, 72, 4, 4, 64},
      {72, 72, 12, 12, 64}, {72, 72, 8, 12, 128},
  };
  for (const Case& c : cases) {
    const Art art{Rectangle(c.left, c.top, c.left + 128, c.top + 128, kRed)};
    EXPECT_EQ(Alpha(Rasterize(art, 16), 16, c.x, c.y), c.alpha)
        << c.left << "," << c.top << " pixel " << c.x << "," << c.y;
  }
}

// A shape's pixels add up to its area, whatever its slopes.
TEST(IconRaster, CoverageAddsUpToTheArea) {
  const Art shapes[] = {
      {icons::Shape{{{10, 10}, {250, 40}, {60, 230}}, kRed}},
      {icons::Circle(128, 128, 100, kRed)},
      {icons::RoundedRectangle(20, 30, 220, 200, 30, kRed)},
  };
  for (const Art& art : shapes) {
    double area = 0;  // the polygon's own, by the shoelace formula
    const auto& p = art[0].points;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const auto& a = p[i];
      const auto& b = p[(i + 1) % p.size()];
      area += a.x * b.y - b.x * a.y;
    }
    area = std::abs(area) / 2 / (256.0 * 256.0);
    for (int size : {16, 48, 256}) {
      const auto rgba = Rasterize(art, size);
      double sum = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) sum += Alpha(rgba, size, x, y) / 255.0;
      EXPECT_NEAR(sum / (size * size), area, 0.004) << size;
    }
  }
}

TEST(IconRaster, LaterShapesPaintOverEarlierOnes) {
  const Art art{Rectangle(0, 0, 256, 256, kBlue), Rectangle(0, 0, 128, 256, kRed),
                Rectangle(0, 0, 256, 128, Colour{0, 0, 0, 128})};
  const auto rgba = Rasterize(art, 4);
  const auto pixel = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 4 + x) * 4;
    return std::vector<int>{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  };
  EXPECT_EQ(pixel(0, 3), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(3, 3), (std::vector<int>{0, 0, 255, 255}));
  // Half black over red and over blue.
  EXPECT_EQ(pixel(0, 0), (std::vector<int>{127, 0, 0, 255}));
  EXPECT_EQ(pixel(3, 0), (std::vector<int>{0, 0, 127, 255}));
}

// The SVG's paths are the polygons, point for point, in painting order.
TEST(IconRaster, TheSvgDrawsTheSamePolygons) {
  for (const icons::NamedArt& icon : icons::PackageIcons()) {
    SCOPED_TRACE(std::string(icon.name));
    const std::string svg = icons::ToSvg(icon.art, std::string(icon.title));
    const std::regex path(
        "<path fill=\"#([0-9a-f]{6})\"(?: fill-opacity=\"[0-9.]+\")? d=\"([^\"]*) Z\"/>");
    std::size_t shape = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator();
         ++it, ++shape) {
      ASSERT_LT(shape, icon.art.size());
      const icons::Shape& s = icon.art[shape];
      char colour[8];
      std::snprintf(colour, sizeof colour, "%02x%02x%02x", s.fill.r, s.fill.g, s.fill.b);
      EXPECT_EQ((*it)[1].str(), colour);
      const std::string d = (*it)[2].str();
      const std::regex point("[ML](-?[0-9.]+) (-?[0-9.]+)");
      std::size_t k = 0;
      for (auto pt = std::sregex_iterator(d.begin(), d.end(), point); pt != std::sregex_iterator();
           ++pt, ++k) {
        ASSERT_LT(k, s.points.size());
        EXPECT_NEAR(std::stod((*pt)[1].str()), s.points[k].x, 0.006);
        EXPECT_NEAR(std::stod((*pt)[2].str()), s.points[k].y, 0.006);
      }
      EXPECT_EQ(k, s.points.size());
    }
    EXPECT_EQ(shape, icon.art.size());
    // Every shape on the canvas: nothing is cut off at any size.
    for (const icons::Shape& s : icon.art)
      for (const icons::Point& p : s.points) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 256);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 256);
      }
  }
}

TEST(IconRaster, ThePngHoldsThePixels) {
  const testsupport::ScratchDir scratch("icons");
  const auto art = icons::PackageIcons().front().art;
  for (int size : {16, 48}) {
    const auto rgba = Rasterize(art, size);
    const auto file = scratch / (std::to_string(size) + ".png");
    ASSERT_TRUE(icons::WritePng(file, rgba, size));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
    EXPECT_EQ(image.width, static_cast<unsigned>(size));
    EXPECT_EQ(image.height, static_cast<unsigned>(size));
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> back(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
    EXPECT_EQ(back, rgba);
  }
  EXPECT_FALSE(icons::WritePng(scratch / "no" / "such" / "dir.png", Rasterize(art, 16), 16));
}

}  // namespace
