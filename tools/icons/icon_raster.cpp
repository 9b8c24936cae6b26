/*
 * Turns lists of filled polygons into either antialiased RGBA pixels or SVG text. The shape
 * builders reduce curves to points, so both outputs work from the same polygons and need no notion
 * of an arc. Rasterize takes the shapes in order, gets each one's share of every pixel from
 * Coverage and paints it over what is there, so later shapes lie on top. ToSvg writes one path per
 * shape in the same order.
 */
#include "tools/icons/icon_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

namespace icons {

namespace {

// Vertical coverage comes in steps of 1/16, while horizontal coverage within a sample row is
// computed exactly.
constexpr int kRowsPerPixel = 16;

// Appends a quarter turn, both ends included, so 12 segments give 13 points. As y grows downwards,
// rising angles go clockwise on the canvas: 270 is the top and 0 the right.
void Arc(std::vector<Point>& points, double cx, double cy, double radius, double from_degrees,
         int segments) {
  for (int i = 0; i <= segments; ++i) {
    const double a = (from_degrees + 90.0 * i / segments) * std::numbers::pi / 180;
    points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
}

// Adds the coverage of the span [x0, x1) (pixel units) of one sample row,
// weighted by weight, to the row of coverage values.
void AddSpan(std::vector<double>& row, double x0, double x1, double weight) {
  const int size = static_cast<int>(row.size());
  x0 = std::clamp(x0, 0.0, static_cast<double>(size));
  x1 = std::clamp(x1, 0.0, static_cast<double>(size));
  if (x1 <= x0) return;
  const int first = static_cast<int>(std::floor(x0));
  // The last pixel is the one that holds the end of the span: 1.25 to 3.5 touches pixels 1 to 3
  // with 0.75, 1 and 0.5, while an end of exactly 3.0 stops at pixel 2.
  const int last = std::min(size - 1, static_cast<int>(std::ceil(x1)) - 1);
  for (int px = first; px <= last; ++px) {
    const double covered = std::min(x1, px + 1.0) - std::max(x0, static_cast<double>(px));
    if (covered > 0) row[static_cast<std::size_t>(px)] += covered * weight;
  }
}

// How much of each pixel the shape covers, 0..1.
std::vector<double> Coverage(const Shape& shape, int size) {
  std::vector<double> coverage(static_cast<std::size_t>(size) * size, 0.0);
  const double scale = size / kCanvas;
  std::vector<double> row(static_cast<std::size_t>(size));
  std::vector<std::pair<double, int>> crossings;
  const std::size_t n = shape.points.size();
  for (int py = 0; py < size; ++py) {
    std::fill(row.begin(), row.end(), 0.0);
    for (int sub = 0; sub < kRowsPerPixel; ++sub) {
      // Samples are taken at the middle of each sixteenth and converted back to canvas units, the
      // units of the points.
      const double y = (py + (sub + 0.5) / kRowsPerPixel) / scale;
      crossings.clear();
      for (std::size_t i = 0; i < n; ++i) {
        const Point& a = shape.points[i];
        const Point& b = shape.points[(i + 1) % n];
        // Each edge includes its upper end and excludes its lower one, so a sample row through a
        // vertex does not count a passing outline twice. Horizontal edges never match, which keeps
        // the division below from having a zero divisor.
        if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) {
          const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
          crossings.emplace_back(x * scale, b.y > a.y ? 1 : -1);
        }
      }
      std::sort(crossings.begin(), crossings.end());
      // Edges going down count 1 and edges going up -1, and a span is filled while the sum is not
      // zero. The result does not depend on the direction of the outline, and parts overlapped in
      // the same direction stay filled, as with SVG's default fill rule.
      int winding = 0;
      for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += crossings[i].second;
        if (winding != 0)
          AddSpan(row, crossings[i].first, crossings[i + 1].first, 1.0 / kRowsPerPixel);
      }
    }
    std::copy(row.begin(), row.end(), coverage.begin() + static_cast<std::ptrdiff_t>(py) * size);
  }
  return coverage;
}

// The two decimals guarantee a point in the text, so stripping zeros cannot eat into the whole
// part: 170.00 becomes 170 and 12.50 becomes 12.5.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

Shape Rectangle(double left, double top, double right, double bottom, Colour fill) {
  return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}, fill};
}

// The corners are added clockwise from the top right, and the straight sides arise from joining
// the end of one arc to the start of the next. The radius should not exceed half the shorter side,
// or the arcs cross.
Shape RoundedRectangle(double left, double top, double right, double bottom, double radius,
                       Colour fill) {
  Shape s{{}, fill};
  Arc(s.points, right - radius, top + radius, radius, 270, 12);
  Arc(s.points, right - radius, bottom - radius, radius, 0, 12);
  Arc(s.points, left + radius, bottom - radius, radius, 90, 12);
  Arc(s.points, left + radius, top + radius, radius, 180, 12);
  return s;
}

Shape Circle(double cx, double cy, double radius, Colour fill) {
  Shape s{{}, fill};
  // The first point is not repeated at the end, because both Coverage and the SVG path close the
  // outline themselves.
  for (int i = 0; i < 64; ++i) {
    const double a = 2 * std::numbers::pi * i / 64;
    s.points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  return s;
}

Shape Moved(const Shape& shape, double dx, double dy, Colour fill) {
  Shape s{shape.points, fill};
  for (Point& p : s.points) p = {p.x + dx, p.y + dy};
  return s;
}

std::vector<std::uint8_t> Rasterize(const Art& art, int size) {
  // Premultiplied colour and alpha, 0..1, painted over one another.
  std::vector<double> rgba(static_cast<std::size_t>(size) * size * 4, 0.0);
  for (const Shape& shape : art) {
    const std::vector<double> coverage = Coverage(shape, size);
    const double alpha = shape.fill.a / 255.0;
    const double colour[3] = {shape.fill.r / 255.0, shape.fill.g / 255.0, shape.fill.b / 255.0};
    for (std::size_t i = 0; i < coverage.size(); ++i) {
      // The sum of the sample rows can exceed 1 by rounding, so it is capped before it is used as
      // opacity.
      const double a = std::min(1.0, coverage[i]) * alpha;
      if (a <= 0) continue;
      // The new shape hides a share a of what is beneath: white with a = 0.5 over opaque black
      // gives 0.5 in each colour, and the alpha stays 1.
      for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = colour[c] * a + rgba[i * 4 + c] * (1 - a);
      rgba[i * 4 + 3] = a + rgba[i * 4 + 3] * (1 - a);
    }
  }
  std::vector<std::uint8_t> pixels(rgba.size());
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    const double a = rgba[i + 3];
    for (int c = 0; c < 3; ++c) {
      // The output holds colours not multiplied by alpha, so they are divided back: 0.5 at alpha
      // 0.5 becomes 1 and is stored as 255. Untouched pixels have alpha 0 and skip the division.
      const double straight = a > 0 ? rgba[i + c] / a : 0;
      pixels[i + c] = static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0, 1.0) * 255));
    }
    pixels[i + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
  }
  return pixels;
}

std::string ToSvg(const Art& art, const std::string& title) {
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 256 256\">\n"
      "  <title>" +
      title + "</title>\n";
  for (const Shape& shape : art) {
    // Room for the hash sign, six hex digits and the terminating null.
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", shape.fill.r, shape.fill.g, shape.fill.b);
    svg += "  <path fill=\"" + std::string(colour) + "\"";
    // Opacity is left out for opaque shapes; an alpha of 0x60 is 96 / 255 and is written as 0.38.
    if (shape.fill.a != 255) svg += " fill-opacity=\"" + Number(shape.fill.a / 255.0) + "\"";
    svg += " d=\"";
    for (std::size_t i = 0; i < shape.points.size(); ++i)
      svg += (i == 0 ? "M" : " L") + Number(shape.points[i].x) + " " + Number(shape.points[i].y);
    svg += " Z\"/>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace icons
