// Where the screen lies in the window: 4:3 within 2% at every size, as large
// as the window allows, centred, text cells of whole pixels, and the mouse
// on the cell or pixel under it, also over the black around the picture.
#include "platform/display/window/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using pc::win::DriverUnits;
using pc::win::GraphicsLayout;
using pc::win::Layout;
using pc::win::OpeningSize;
using pc::win::ScreenPoint;
using pc::win::ScreenPointAt;
using pc::win::TextLayout;
using pc::win::WindowSize;

struct Size {
  int width, height;
};

// Windows from the smallest to a 4K display's full screen (a full screen
// window is the display's size), maximised windows of the usual laptops,
// a high-density display's pixels, and odd sizes either way.
constexpr Size kWindows[] = {
    {640, 400},   {640, 480},   {800, 600},   {921, 691},   {1024, 768},  {1280, 720},
    {1280, 800},  {1366, 768},  {1366, 705},  {1440, 900},  {1600, 900},  {1920, 1080},
    {1920, 1200}, {1920, 1017}, {2560, 1440}, {2560, 1600}, {2732, 1536}, {3840, 2160},
    {641, 481},   {777, 555},   {1001, 1999}, {3000, 500},  {1023, 767},  {1365, 767},
    {2999, 2001}, {655, 1201},  {3839, 2159}, {700, 700},
};

std::string Name(Size w) {
  return std::to_string(w.width) + "x" + std::to_string(w.height);
}

double AspectError(int width, int height) {
  return std::abs(width * 3.0 / (height * 4.0) - 1.0);
}

// The largest 4:3 rectangle in the window, worked out by areas.
double LargestFourByThreeWidth(Size w) {
  return std::min<double>(w.width, w.height * 4.0 / 3.0);
}

void ExpectPlacedIn(const Layout& l, Size w) {
  EXPECT_LE(AspectError(l.width, l.height), 0.02) << l.width << "x" << l.height;
  EXPECT_GE(l.left, 0);
  EXPECT_GE(l.top, 0);
  EXPECT_LE(l.left + l.width, w.width);
  EXPECT_LE(l.top + l.height, w.height);
  // Centred: the black on either side differs by a pixel at most.
  EXPECT_LE(std::abs(l.left - (w.width - l.left - l.width)), 1);
  EXPECT_LE(std::abs(l.top - (w.height - l.top - l.height)), 1);
}

TEST(WindowLayout, EveryWindowShowsTheScreenCentredInFourByThree) {
  for (const Size w : kWindows) {
    SCOPED_TRACE(Name(w));
    const Layout graphics = GraphicsLayout(w.width, w.height, 640, 350);
    {
      SCOPED_TRACE("graphics");
      ExpectPlacedIn(graphics, w);
      // The largest 4:3: one side takes the whole window.
      EXPECT_TRUE(graphics.width == w.width || graphics.height == w.height);
      EXPECT_EQ(graphics.cell_width, 0);
    }
    const Layout text = TextLayout(w.width, w.height);
    {
      SCOPED_TRACE("text");
      ExpectPlacedIn(text, w);
      // 80 x 25 cells of the same whole pixels.
      ASSERT_GT(text.cell_width, 0);
      ASSERT_GT(text.cell_height, 0);
      EXPECT_EQ(text.width, 80 * text.cell_width);
      EXPECT_EQ(text.height, 25 * text.cell_height);
      // Nearly as large as the largest 4:3 in a window of at least the
      // smallest size (640 x 480): whole cells lose less than a pixel a
      // cell across, beside the 2% of proportion they may take.
      const double largest = LargestFourByThreeWidth(w);
      if (w.width >= 640 && w.height >= 480) {
        EXPECT_GT(text.width, largest * 0.98 - 80) << "of " << largest;
      }
      // One more pixel a cell across would not keep within 2%.
      const int wider = text.cell_width + 1;
      bool wider_fits = false;
      for (int down = 1; down <= w.height / 25; ++down)
        wider_fits |= wider * 80 <= w.width && AspectError(wider * 80, down * 25) <= 0.02;
      EXPECT_FALSE(wider_fits) << "cells " << wider << " wide fit too";
    }
  }
}

TEST(WindowLayout, EverySizeInBetweenKeepsFourByThree) {
  for (int width = 640; width <= 3840; width += 37)
    for (int height = 400; height <= 2160; height += 29) {
      const Layout text = TextLayout(width, height);
      const Layout graphics = GraphicsLayout(width, height, 640, 350);
      ASSERT_LE(AspectError(text.width, text.height), 0.02) << width << "x" << height;
      ASSERT_LE(AspectError(graphics.width, graphics.height), 0.02) << width << "x" << height;
      ASSERT_LE(text.width, width);
      ASSERT_LE(text.height, height);
    }
}

// The cell a window pixel lies in, worked out from the picture's place: the
// picture's width over 80 columns and its height over 25 rows, the black
// around clamped to the nearest edge.
ScreenPoint ExpectedCell(const Layout& l, int x, int y) {
  const auto clamp = [](double v, int most) { return std::clamp(static_cast<int>(v), 0, most); };
  return {clamp(std::floor((x - l.left) * 80.0 / l.width), 79),
          clamp(std::floor((y - l.top) * 25.0 / l.height), 24)};
}

TEST(WindowLayout, TheMouseLandsOnTheCellUnderIt) {
  for (const Size w : kWindows) {
    SCOPED_TRACE(Name(w));
    const Layout l = TextLayout(w.width, w.height);
    const int right = l.left + l.width - 1, bottom = l.top + l.height - 1;
    struct Point {
      const char* where;
      int x, y;
      ScreenPoint cell;
    };
    const Point points[] = {
        {"top left", l.left, l.top, {0, 0}},
        {"top right", right, l.top, {79, 0}},
        {"bottom left", l.left, bottom, {0, 24}},
        {"bottom right", right, bottom, {79, 24}},
        {"centre", l.left + l.width / 2, l.top + l.height / 2, {40, 12}},
        {"last pixel of cell (39, 11)",
         l.left + 40 * l.cell_width - 1,
         l.top + 12 * l.cell_height - 1,
         {39, 11}},
        // The black around: the nearest cell of the edge.
        {"window's top left", 0, 0, {0, 0}},
        {"window's bottom right", w.width - 1, w.height - 1, {79, 24}},
        {"left of row 7", 0, l.top + 7 * l.cell_height, {0, 7}},
        {"below column 50", l.left + 50 * l.cell_width, w.height - 1, {50, 24}},
    };
    for (const Point& p : points) {
      SCOPED_TRACE(p.where);
      const ScreenPoint cell = ExpectedCell(l, p.x, p.y);
      EXPECT_EQ(cell, p.cell);
      const ScreenPoint units = DriverUnits(ScreenPointAt(l, p.x, p.y), false);
      EXPECT_EQ(units, (ScreenPoint{cell.x * 8, cell.y * 8}));
    }
  }
}

TEST(WindowLayout, TheMouseLandsOnTheGraphicsPixelUnderIt) {
  for (const Size w : kWindows) {
    SCOPED_TRACE(Name(w));
    const Layout l = GraphicsLayout(w.width, w.height, 640, 350);
    const int right = l.left + l.width - 1, bottom = l.top + l.height - 1;
    const auto page_pixel = [&l](int x, int y) {
      return ScreenPoint{std::clamp(static_cast<int>((x - l.left) * 640.0 / l.width), 0, 639),
                         std::clamp(static_cast<int>((y - l.top) * 350.0 / l.height), 0, 349)};
    };
    EXPECT_EQ(ScreenPointAt(l, l.left, l.top), (ScreenPoint{0, 0}));
    EXPECT_EQ(ScreenPointAt(l, 0, 0), (ScreenPoint{0, 0})) << "the black: clamped";
    EXPECT_EQ(ScreenPointAt(l, l.left + l.width / 2, l.top + l.height / 2),
              page_pixel(l.left + l.width / 2, l.top + l.height / 2));
    // A picture at least as large as the page reaches each of its corners
    // (the 640 x 400 window shows it smaller, 533 pixels across).
    const ScreenPoint last = l.width >= 640 ? ScreenPoint{639, 349} : page_pixel(right, bottom);
    EXPECT_EQ(ScreenPointAt(l, right, bottom), last);
    EXPECT_EQ(ScreenPointAt(l, right, l.top), (ScreenPoint{last.x, 0}));
    EXPECT_EQ(ScreenPointAt(l, l.left, bottom), (ScreenPoint{0, last.y}));
    EXPECT_EQ(ScreenPointAt(l, w.width - 1, w.height - 1), last);
    // Graphics: the driver's units are the page's pixels.
    EXPECT_EQ(DriverUnits(ScreenPointAt(l, right, bottom), true), last);
    // Along a row, each window pixel lands on the page pixel it starts in.
    for (int x = l.left; x <= right; x += 7)
      ASSERT_EQ(ScreenPointAt(l, x, l.top + 1), page_pixel(x, l.top + 1)) << x;
  }
}

TEST(WindowLayout, TheWindowOpensAtTheLargestFourByThreeInNinetyPercent) {
  struct Case {
    Size usable;
    WindowSize opening;
  } cases[] = {
      {{1366, 768}, {921, 691}},    // the school laptop, no panel: 1229 x 691 room
      {{1366, 740}, {888, 666}},    // with a panel of 28
      {{1920, 1080}, {1296, 972}},  // 1728 x 972 room
      {{1280, 1024}, {1152, 864}},  // a 5:4 monitor: the width limits
      {{3840, 2160}, {2592, 1944}}, {{800, 600}, {720, 540}}, {{0, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.usable));
    EXPECT_EQ(OpeningSize(c.usable.width, c.usable.height), c.opening);
  }
}

}  // namespace
