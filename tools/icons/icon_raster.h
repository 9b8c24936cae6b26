// Icons drawn from plain shapes: polygons filled in order on a square
// canvas of 256 units, turned into an SVG drawing and into RGBA pixels at
// any size, both from the same polygons, so every size shows one picture.
// Coverage is exact across each row and sampled 16 times down each pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace icons {

inline constexpr double kCanvas = 256;

struct Point {
  double x, y;  // canvas units, y downwards
};

struct Colour {
  std::uint8_t r, g, b;
  std::uint8_t a = 255;
};

// A closed polygon filled by the non-zero rule.
struct Shape {
  std::vector<Point> points;
  Colour fill;
};

using Art = std::vector<Shape>;

// Shapes for the art: a rectangle, one with rounded corners (radius,
// corners as 12 segments each), and a circle (64 segments).
Shape Rectangle(double left, double top, double right, double bottom, Colour fill);
Shape RoundedRectangle(double left, double top, double right, double bottom, double radius,
                       Colour fill);
Shape Circle(double cx, double cy, double radius, Colour fill);
// The same shape moved by dx, dy and filled with another colour (a shadow).
Shape Moved(const Shape& shape, double dx, double dy, Colour fill);

// Pixels of a size x size image, rows top to bottom, each R, G, B, A (not
// premultiplied); the shapes painted in order over a transparent ground.
std::vector<std::uint8_t> Rasterize(const Art& art, int size);

// The art as an SVG document of kCanvas x kCanvas units.
std::string ToSvg(const Art& art, const std::string& title);

}  // namespace icons
