// The window's picture against an oracle that averages the screen's pixels
// over each picture pixel by area, in floating point
// (tests/support/window_oracle.h): text cell by cell, so that nothing of one
// cell reaches the next; a change scaled where it reaches; every cell of
// one glyph alike.
#include "platform/display/window/window_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/display/window/window_layout.h"
#include "platform/display/window/window_render.h"
#include "tests/support/window_oracle.h"

namespace {

using pc::win::DirtyRect;
using pc::win::Frame;
using pc::win::GraphicsLayout;
using pc::win::Layout;
using pc::win::ScaledScreen;
using pc::win::TextLayout;

// Hard edges everywhere: one-pixel lines across and down in colours that
// change at every line, a one-pixel checker board, and pixels of a colour
// of their own.
Frame HardEdgedFrame(int width, int height) {
  Frame f;
  f.Resize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t c = 0xFF0000AA;
      if (x >= width / 3 && x < width / 2 && y >= height / 3 && y < height / 2)
        c = (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000;
      else if (x % 5 == 0)
        c = 0xFFFFFF55;
      else if (y % 3 == 0)
        c = 0xFFAA0000 | static_cast<std::uint32_t>(x % 256) << 8;
      f.pixels[static_cast<std::size_t>(y * width + x)] = c;
    }
  return f;
}

// The picture against the oracle (tests/support/window_oracle.h).
void ExpectAreaAverage(const Frame& screen, const Layout& l, const Frame& picture) {
  ASSERT_EQ(picture.width, l.width);
  ASSERT_EQ(picture.height, l.height);
  std::string report;
  const int off =
      testsupport::PixelsOffTheAreaAverage({screen.width, screen.height, screen.pixels},
                                           {0, 0, l.width, l.height, l.cell_width, l.cell_height},
                                           {picture.width, picture.height, picture.pixels}, report);
  EXPECT_EQ(off, 0) << report;
}

TEST(WindowScale, GraphicsIsThePageAveragedOverEachPixel) {
  const Frame page = HardEdgedFrame(640, 350);
  for (const auto& [w, h] :
       {std::pair{640, 480}, {921, 691}, {1366, 768}, {1920, 1080}, {1283, 962}, {2560, 1440}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Layout l = GraphicsLayout(w, h, 640, 350);
    ScaledScreen s;
    s.Rescale(page, l);
    ExpectAreaAverage(page, l, s.Picture());
  }
}

TEST(WindowScale, TextIsEachCellAveragedOverItsOwnPixels) {
  const Frame text = HardEdgedFrame(640, 400);
  for (const auto& [w, h] :
       {std::pair{640, 480}, {921, 691}, {1366, 768}, {1920, 1080}, {1001, 777}, {3840, 2160}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Layout l = TextLayout(w, h);
    ScaledScreen s;
    s.Rescale(text, l);
    ExpectAreaAverage(text, l, s.Picture());
  }
}

// A character looks the same in every cell: the same glyph everywhere gives
// the same pixels in every cell of the picture.
TEST(WindowScale, EveryCellOfTheSameGlyphLooksAlike) {
  Frame text;
  text.Resize(640, 400);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      const int gx = x % 8, gy = y % 16;  // a glyph of a frame and a diagonal
      const bool ink = gx == 0 || gy == 15 || gx == gy / 2;
      text.pixels[static_cast<std::size_t>(y * 640 + x)] = ink ? 0xFFFFFF55 : 0xFF0000AA;
    }
  for (const auto& [w, h] : {std::pair{921, 691}, {1366, 768}, {1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Layout l = TextLayout(w, h);
    ScaledScreen s;
    s.Rescale(text, l);
    const Frame& p = s.Picture();
    int differing = 0;
    for (int y = 0; y < l.height; ++y)
      for (int x = 0; x < l.width; ++x)
        differing += p.At(x, y) != p.At(x % l.cell_width, y % l.cell_height);
    EXPECT_EQ(differing, 0);
  }
}

// After a change of some screen pixels, scaling just what they reach gives
// the picture that scaling everything anew gives.
TEST(WindowScale, AChangeScalesWhatItReachesAsAWholeRescaleWould) {
  struct Case {
    int screen_h;
    DirtyRect changed;
  } cases[] = {
      {400, {8 * 10, 16 * 3, 8 * 5, 16}},  // five cells of a row
      {400, {0, 0, 8, 16}},                // the first cell
      {400, {632, 384, 8, 16}},            // the last cell
      {350, {101, 37, 3, 200}},            // a few pixels of the page
      {350, {0, 0, 640, 350}},             // the whole page
      {350, {639, 349, 1, 1}},             // its last pixel
  };
  for (const auto& [w, h] : {std::pair{921, 691}, {1366, 768}, {2000, 1100}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ", rows " +
                   std::to_string(c.screen_h) + ", at " + std::to_string(c.changed.x) + "," +
                   std::to_string(c.changed.y));
      const Layout l = c.screen_h == 400 ? TextLayout(w, h) : GraphicsLayout(w, h, 640, 350);
      Frame screen = HardEdgedFrame(640, c.screen_h);
      ScaledScreen s;
      s.Rescale(screen, l);
      for (int y = c.changed.y; y < c.changed.y + c.changed.height; ++y)
        for (int x = c.changed.x; x < c.changed.x + c.changed.width; ++x)
          screen.pixels[static_cast<std::size_t>(y * 640 + x)] ^= 0x00FF00FF;
      const DirtyRect reached = s.Update(screen, c.changed);
      EXPECT_FALSE(reached.empty());
      ScaledScreen whole;
      whole.Rescale(screen, l);
      EXPECT_EQ(s.Picture().pixels, whole.Picture().pixels);
      // Beyond what it reports, nothing changed.
      ScaledScreen before;
      before.Rescale(HardEdgedFrame(640, c.screen_h), l);
      for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x) {
          const bool inside = x >= reached.x && x < reached.x + reached.width && y >= reached.y &&
                              y < reached.y + reached.height;
          if (inside) continue;
          ASSERT_EQ(before.Picture().At(x, y), s.Picture().At(x, y)) << x << "," << y;
        }
    }
  }
}

TEST(WindowScale, AFrameOfAnotherSizeLeavesThePictureEmpty) {
  ScaledScreen s;
  s.Rescale(HardEdgedFrame(640, 350), TextLayout(921, 691));
  EXPECT_TRUE(s.Picture().pixels.empty());
  EXPECT_FALSE(s.Shows(TextLayout(921, 691)));
  EXPECT_TRUE(s.Update(HardEdgedFrame(640, 350), {0, 0, 8, 8}).empty());
}

}  // namespace
