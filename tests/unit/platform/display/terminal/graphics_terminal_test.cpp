// The graphics page in the terminal, without a terminal: the sixel stream
// read back pixel by pixel, the block pictures of small patterns, the bytes
// for a changed cell, the pacing of frames, the picture's geometry and the
// terminal's answers to our queries.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/terminal/graphics_blocks.h"
#include "platform/display/terminal/graphics_page_rows.h"
#include "platform/display/terminal/graphics_presenter.h"
#include "platform/display/terminal/graphics_sixel.h"
#include "platform/display/terminal/input_decoder.h"
#include "platform/frame.h"
#include "platform/graph/ega.h"
#include "tests/support/libsixel_reference.h"

namespace {

using namespace pc::term;
using pc::PageImage;
using pc::Rgb;
using namespace std::chrono_literals;

// The palette after a mode set.
constexpr const std::array<Rgb, 16>& kPalette = pc::kStandardColours;

// The pixels are filled with one colour in row order. Page(0, 0) leaves the vector empty, which
// the tests use as the image that has nothing to show.
PageImage Page(int width, int height, std::uint8_t colour = 0) {
  return {width, height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), colour)};
}
// Writes at y * width + x without a range check, so callers keep x below the width: an x past the
// row's end would land in the next row, not fail.
void Set(PageImage& p, int x, int y, std::uint8_t colour) {
  p.pixels[static_cast<std::size_t>(y * p.width + x)] = colour;
}

// ---- A sixel reader, from the format's description --------------------------

struct SixelImage {
  // Both come from the stream's own raster attributes, not from the caller, so a test can compare
  // them with the size it asked for. They stay 0 until those are read.
  int width = 0, height = 0;
  // Holds the registers the stream defined, not those it drew with: its size tells how many
  // definitions were sent.
  std::map<int, std::array<int, 3>> colours;  // register -> r, g, b in percent
  // Row by row, width pixels each. The -1 lets a test tell a pixel left out from one drawn in
  // register 0, which is what partial frames need.
  std::vector<int> pixels;                    // -1 where nothing was drawn
  std::string error;
};

// Walks the bytes once, with i as the shared position, and gives up at the first thing it does not
// expect. The returns use the comma operator: error is set first, then img is returned with
// whatever was read up to there. An empty error therefore means that the whole string was one
// well-formed image.
SixelImage ReadSixel(std::string_view s) {
  SixelImage img;
  std::size_t i = 0;
  // Reads decimal digits at i and stops on the first other byte, which it leaves for the caller to
  // step over. From "548;342" it returns 548 with i on the semicolon; with no digit there it
  // returns 0 and does not move.
  auto number = [&]() {
    int n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
    return n;
  };
  if (s.rfind("\x1bP", 0) != 0) return img.error = "no DCS", img;
  // Anything between the introducer and the q is a parameter of the image and is skipped unread.
  i = 2;
  while (i < s.size() && s[i] != 'q') ++i;
  // The increment happens in either case: it steps past the q when there is one, and the
  // comparison uses the value from before it.
  if (i++ >= s.size()) return img.error = "no q", img;
  int colour = 0, x = 0, band = 0;
  // The loop has no end condition of its own; the string terminator or an error returns from
  // inside it.
  for (;;) {
    if (i >= s.size()) return img.error = "no ST", img;
    const char c = s[i];
    // The terminator has to be the last two bytes. Anything sent after the image, such as a query,
    // makes this a "bad end", so frames read here must stop with the image.
    if (c == '\x1b') {
      if (s.compare(i, 2, "\x1b\\") != 0 || i + 2 != s.size()) img.error = "bad end";
      return img;
    }
    ++i;
    // Raster attributes are four numbers: the two of the pixel aspect are read and dropped, then
    // come width and height. Each ++i steps over one semicolon. From "1;1;548;342 the image
    // becomes 548 x 342 with every pixel undrawn. Data that came before this would meet a 0 x 0
    // raster and be reported as outside it.
    if (c == '"') {
      number();
      ++i;
      number();
      ++i;
      img.width = number();
      ++i;
      img.height = number();
      img.pixels.assign(static_cast<std::size_t>(img.width * img.height), -1);
    } else if (c == '#') {
      // A number alone selects a register. With more parameters it defines the register too, and
      // the register stays selected: #1;2;0;0;67 makes register 1 a blue of 67 percent and goes on
      // drawing in it.
      colour = number();
      if (i < s.size() && s[i] == ';') {
        ++i;
        // The second parameter names the colour space. 2 is RGB in percent; the other one, HLS, is
        // refused because the values could not be compared with a palette.
        if (number() != 2) return img.error = "not RGB", img;
        std::array<int, 3> rgb{};
        // The step over the semicolon comes before each number, since the number read last left i
        // standing on one.
        for (int& v : rgb) {
          ++i;
          v = number();
        }
        img.colours[colour] = rgb;
      }
    } else if (c == '$') {
      // Back to the left edge in the same band, so that another register can add its pixels to the
      // same six rows.
      x = 0;
    } else if (c == '-') {
      // The next band starts six rows lower, again at the left edge.
      x = 0;
      ++band;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      // A plain data byte counts once. After '!' come a count and then the byte to repeat: !12~
      // draws twelve columns of six pixels.
      int repeat = 1;
      char data = c;
      if (c == '!') {
        repeat = number();
        data = s[i++];
      }
      // The six low bits of the byte less '?' are the column's pixels, lowest bit at the top. 'A'
      // gives 2, the second row of the band alone; '~' gives 63, all six rows.
      const int bits = data - '?';
      // x moves on for each repeat even when no bit is set, so runs of '?' skip over pixels that
      // other registers draw.
      for (int k = 0; k < repeat; ++k, ++x) {
        for (int b = 0; b < 6; ++b) {
          if (!(bits & (1 << b))) continue;
          const int y = band * 6 + b;
          // Checked for set bits only. The last band may reach below the image as long as its
          // extra rows stay blank, which heights that are not a multiple of six need.
          if (x >= img.width || y >= img.height) return img.error = "outside the raster", img;
          img.pixels[static_cast<std::size_t>(y * img.width + x)] = colour;
        }
      }
    } else {
      // The byte is reported as a number because it may be unprintable. Line breaks count as
      // unexpected too.
      return img.error = std::string("unexpected byte ") + std::to_string(c), img;
    }
  }
}

// A page with every colour, single pixels and lines: what the scaled image
// must show exactly.
PageImage TestPage() {
  // Tiles of 40 x 50 pixels whose colour goes up by one to the right and downwards. Sixteen tiles
  // fit across, so each row of tiles holds all sixteen colours.
  PageImage p = Page(640, 350);
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) Set(p, x, y, static_cast<std::uint8_t>((x / 40 + y / 50) % 16));
  // Fifty single white pixels, at (0, 0), (97, 53), (194, 106) and so on, wrapped at the page's
  // edges. A scale or an encoder that loses lone pixels shows here, not in the flat tiles.
  for (int k = 0; k < 50; ++k) Set(p, (k * 97) % 640, (k * 53) % 350, 15);
  return p;
}

TEST(Sixel, StreamOfTheScaledPageWithTheSixteenColours) {
  const PageImage page = TestPage();
  // The page's own size, then two enlargements that are not whole numbers. The height 500 also
  // ends in a part band: 83 bands and 2 rows.
  for (auto [w, h] : {std::pair{640, 350}, std::pair{800, 480}, std::pair{720, 500}}) {
    const PageImage scaled = ScalePage(page, w, h);
    const SixelImage img = ReadSixel(EncodeSixel(scaled, kPalette, false));
    ASSERT_EQ(img.error, "") << w << "x" << h;
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
    ASSERT_EQ(img.colours.size(), 16u);
    for (int c = 0; c < 16; ++c) {
      // Adding 127 before the division by 255 rounds to the nearest percent: 170 gives 17127 / 255
      // = 67, and 85 gives 8627 / 255 = 33. The comparison allows one percent either way, so an
      // encoder that rounds differently still passes.
      const Rgb want = kPalette[static_cast<std::size_t>(c)];
      const std::array<int, 3> percent = {(want.r * 100 + 127) / 255, (want.g * 100 + 127) / 255,
                                          (want.b * 100 + 127) / 255};
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(img.colours.at(c)[static_cast<std::size_t>(k)],
                    percent[static_cast<std::size_t>(k)], 1)
            << "register " << c;
    }
    // Compared with the scaled page, not the original: this checks the encoder, while the scaling
    // has a test of its own with small numbers.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(img.pixels[static_cast<std::size_t>(y * w + x)],
                  scaled.pixels[static_cast<std::size_t>(y * w + x)])
            << "pixel " << x << "," << y << " of " << w << "x" << h;
  }
}

// Random pages of every shape that matters (one column, heights that end in
// a part band, long runs and single pixels) come back exactly, also from an
// encoder that wrote a bigger image before; the library's encoder draws the
// same pixels (where the height is whole bands: it fills out the last band).
TEST(Sixel, RandomPagesComeBackExactly) {
  // The fixed seed makes the pages the same in every run, and the raw generator with % is used
  // because the standard fixes its sequence, unlike that of the distributions.
  std::mt19937 random(15);
  SixelEncoder reused;
  // A larger image in one colour first: if the encoder kept sizes, runs or pixels of it, the
  // smaller images that follow would come out wrong.
  reused.Encode(Page(900, 500, 7), kPalette, false);
  struct Shape {
    int width, height, run;  // run: how many pixels in a row share a colour
  };
  // Heights 1, 13, 17, 11, 35 and 61 end in a part band; 6, 18 and 60 are whole bands. Only those
  // last three shapes are compared with the library's encoder.
  for (const Shape& shape :
       {Shape{1, 1, 1}, Shape{1, 13, 1}, Shape{7, 6, 1}, Shape{33, 17, 1}, Shape{64, 11, 5},
        Shape{200, 35, 40}, Shape{317, 61, 3}, Shape{33, 18, 1}, Shape{320, 60, 4}}) {
    for (int round = 0; round < 4; ++round) {
      PageImage page = Page(shape.width, shape.height);
      const int colours = round == 0 ? 2 : 16;  // few colours leave bands without some
      for (int y = 0; y < shape.height; ++y) {
        std::uint8_t colour = 0;
        for (int x = 0; x < shape.width; ++x) {
          // A new colour is drawn at every multiple of run. It may equal the one before, above all
          // with two colours, so a run can be longer than the shape says.
          if (x % shape.run == 0) colour = static_cast<std::uint8_t>(random() % colours);
          Set(page, x, y, colour);
        }
      }
      const std::string label = std::to_string(shape.width) + "x" + std::to_string(shape.height);
      const SixelImage fresh = ReadSixel(EncodeSixel(page, kPalette, false));
      const SixelImage again = ReadSixel(reused.Encode(page, kPalette, false));
      const SixelImage library = ReadSixel(testsupport::EncodeSixelWithLibsixel(page, kPalette));
      for (const SixelImage* img : {&fresh, &again, &library}) {
        if (img == &library && shape.height % 6 != 0) continue;
        ASSERT_EQ(img->error, "") << label << (img == &library ? " libsixel" : " ours");
        ASSERT_EQ(img->width, shape.width) << label;
        ASSERT_EQ(img->height, shape.height) << label;
        // Widened to int because the reader's pixels are int for the sake of -1; equal vectors
        // then mean every pixel was drawn, and in the right register.
        const std::vector<int> want(page.pixels.begin(), page.pixels.end());
        ASSERT_EQ(img->pixels, want) << label;
      }
    }
  }
}

// The smooth form's 232 registers, and images of some rows only: drawn from
// the band that holds the first row, nothing above it.
TEST(Sixel, ManyRegistersAndRowRangesComeBackExactly) {
  std::mt19937 random(232);
  const auto registers = SmoothPalette(kPalette);
  SixelEncoder encoder;
  struct Shape {
    int width, height, from, end;
  };
  // The last two numbers are the first row and the row after the last. For 64 x 40 with 13 and 29
  // the stream says height 29 and draws from row 12, where the band of row 13 begins.
  for (const Shape& shape : {Shape{1, 1, 0, 1}, Shape{9, 13, 0, 13}, Shape{64, 40, 13, 29},
                             Shape{100, 30, 24, 30}, Shape{17, 12, 11, 12}}) {
    PageImage page = Page(shape.width, shape.height);
    // About a quarter of the pixels take register 3 and the rest any of them, so one register
    // occurs often among many that occur rarely.
    for (std::uint8_t& p : page.pixels)
      p = static_cast<std::uint8_t>(random() % 4 ? random() % kSmoothColours : 3);
    const SixelImage img = ReadSixel(encoder.Encode(page, registers, false, shape.from, shape.end));
    const std::string label = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    ASSERT_EQ(img.error, "") << label;
    ASSERT_EQ(img.colours.size(), static_cast<std::size_t>(kSmoothColours)) << label;
    // The raster's height is the end row, not the page's height: rows below the range are not
    // announced, while those above it count but stay undrawn.
    ASSERT_EQ(std::pair(img.width, img.height), std::pair(shape.width, shape.end)) << label;
    for (int y = 0; y < shape.end; ++y)
      for (int x = 0; x < shape.width; ++x) {
        const auto at = static_cast<std::size_t>(y * shape.width + x);
        // Dividing and multiplying by six rounds the first row down to its band. From 11 it gives
        // 6, so rows 6 to 11 must be drawn and rows 0 to 5 must be left at -1.
        const int want = y >= shape.from / 6 * 6 ? page.pixels[at] : -1;
        ASSERT_EQ(img.pixels[at], want) << label << " at " << x << "," << y;
      }
  }
  // A range without rows gives no bytes at all, not an image of height zero.
  EXPECT_EQ(encoder.Encode(Page(8, 8), registers, false, 5, 5), "");
}

// 0x13 is drawn as 3 and 0xFF as 15, so a pixel value with high bits set cannot name a register
// outside the sixteen.
TEST(Sixel, ColourNumbersAboveFifteenNameTheirLowFourBits) {
  PageImage page = Page(8, 6, 0x13);
  Set(page, 2, 3, 0xFF);
  const SixelImage img = ReadSixel(EncodeSixel(page, kPalette, false));
  ASSERT_EQ(img.error, "");
  EXPECT_EQ(img.pixels[2 + 3 * 8], 15);
  EXPECT_EQ(img.pixels[0], 3);
  // An image without pixels, or with fewer than its size claims (15 for 4 x 4), gives an empty
  // string. Callers can append the result without a check.
  EXPECT_EQ(EncodeSixel(Page(0, 0), kPalette, false), "");
  EXPECT_EQ(EncodeSixel({4, 4, std::vector<std::uint8_t>(15)}, kPalette, false), "");
}

// The two rows hold 1 to 4 and 5 to 8, so each value in a result names the one source pixel it
// came from.
TEST(Sixel, ScalingTakesThePixelUnderEachMiddle) {
  PageImage p = Page(4, 2);
  for (int x = 0; x < 4; ++x) {
    Set(p, x, 0, static_cast<std::uint8_t>(x + 1));
    Set(p, x, 1, static_cast<std::uint8_t>(x + 5));
  }
  const PageImage up = ScalePage(p, 8, 4);  // twice: each pixel twice each way
  EXPECT_EQ(up.pixels, (std::vector<std::uint8_t>{1, 1, 2, 2, 3, 3, 4, 4, 1, 1, 2, 2, 3, 3, 4, 4,
                                                  5, 5, 6, 6, 7, 7, 8, 8, 5, 5, 6, 6, 7, 7, 8, 8}));
  // Each result pixel covers 2 x 2 source pixels. The middle of the first is at x 0.5 * 2 = 1, y
  // 0.5 * 2 = 1, the pixel with 6; the second is at x 3 and has 8.
  const PageImage down = ScalePage(p, 2, 1);  // middles at (1, 1) and (3, 1)
  EXPECT_EQ(down.pixels, (std::vector<std::uint8_t>{6, 8}));
  // An empty source and a target without width both give an image without pixels.
  EXPECT_TRUE(ScalePage(Page(0, 0), 8, 4).pixels.empty());
  EXPECT_TRUE(ScalePage(p, 0, 4).pixels.empty());
}

// The wrapper is seven bytes in front, from Esc to the semicolon, and the two of the terminator
// behind. The nine taken off the size below are these.
TEST(Sixel, WrappedForTmuxPassthrough) {
  const std::string plain = EncodeSixel(Page(16, 12, 3), kPalette, false);
  const std::string wrapped = EncodeSixel(Page(16, 12, 3), kPalette, true);
  ASSERT_EQ(wrapped.rfind("\x1bPtmux;", 0), 0u);
  ASSERT_GE(wrapped.size(), 2u);
  EXPECT_EQ(wrapped.substr(wrapped.size() - 2), "\x1b\\");
  // Inside, every Esc of the image is doubled.
  std::string inner = wrapped.substr(7, wrapped.size() - 9);
  std::string undoubled;
  // Copies one byte and, when it is an Esc followed by another, skips the second. What is left has
  // to read as an image, its own terminator included.
  for (std::size_t i = 0; i < inner.size(); ++i) {
    undoubled += inner[i];
    if (inner[i] == '\x1b' && i + 1 < inner.size() && inner[i + 1] == '\x1b') ++i;
  }
  EXPECT_EQ(ReadSixel(undoubled).error, "");
  EXPECT_EQ(ReadSixel(plain).error, "");
}

// ---- Sixel frames of the presenter -------------------------------------------

// A presenter showing sixel in an 80 x 25 window of cells of cell_w x cell_h.
GraphicsPresenter SixelPresenter(int cell_w, int cell_h,
                                 GraphicsScale scale = GraphicsScale::kExact) {
  // The terminal is told before the window, and no query is asked for: frames then end with the
  // image, as ReadSixel demands.
  GraphicsPresenter p;
  GraphicsPresenter::Terminal t;
  t.kind = GraphicsKind::kSixel;
  t.scale = scale;
  p.SetTerminal(t);
  p.SetWindow(80, 25, cell_w, cell_h);
  return p;
}

// The generation does double duty as the frame's time, so calls on one presenter must pass rising
// generations. Generation 2 is shown at 80 ms, generation 3 at 120 ms.
std::string Show(GraphicsPresenter& p, const PageImage& page, std::uint64_t generation,
                 const std::array<Rgb, 16>& palette = kPalette) {
  // Frames 40 ms apart: the pacing never holds one back.
  return p.Frame(page, palette, generation,
                 GraphicsPresenter::Clock::time_point{} + static_cast<int>(generation) * 40ms);
}

// The image of a frame that begins with `prefix` and a cursor home.
SixelImage FrameImage(const std::string& frame, const std::string& prefix) {
  // The prefix tells which mode bytes a frame is expected to carry: the entering ones for the
  // first frame, the setting ones for those after it. An empty frame fails here with the error
  // text and does not reach the reader.
  const std::string head = prefix + "\x1b[H";
  if (frame.rfind(head, 0) != 0) {
    SixelImage none;
    none.error = "no mode and cursor home";
    return none;
  }
  return ReadSixel(std::string_view(frame).substr(head.size()));
}

// What a terminal shows after drawing `img` over `canvas` (pixels left out
// stay).
void Paint(std::vector<int>& canvas, const SixelImage& img) {
  // Pixels are matched by index, which is right only when both have the same width. The image may
  // have fewer rows than the canvas, as partial frames do.
  for (std::size_t i = 0; i < img.pixels.size(); ++i)
    if (img.pixels[i] >= 0) canvas[i] = img.pixels[i];
}

TEST(SixelFrames, TheWholePictureAtItsPlaceInDisplayMode) {
  struct Case {
    int cell_w, cell_h;
    // The width and height are those of the image sent: the left and top margins plus the picture.
    // For cells of 10 x 20 the area is 800 x 500, the 640 x 350 page stands at (80, 75), and the
    // image ends at 720 x 425.
    int width, height, left, top, factor_x, factor_y;
  } cases[] = {
      // From the top left to the picture's far corner; the cleared screen
      // is the rest of the margin.
      {10, 20, 720, 425, 80, 75, 1, 1},
      {8, 16, 640, 375, 0, 25, 1, 1},
      // 1 x 2 (640 x 700) would reach 22 pixels into the bottom row, which
      // shows only 6: 1 x 1.
      {14, 28, 880, 525, 240, 175, 1, 1},
      // 2 x 2 (1280 x 700) is more than xterm shows: 1 x 2, as near the
      // middle as 1000 x 1000 pixels allow.
      {16, 32, 960, 750, 320, 50, 1, 2},
      {20, 40, 1000, 850, 360, 150, 1, 2},
  };
  const PageImage page = TestPage();
  for (const Case& c : cases) {
    GraphicsPresenter p = SixelPresenter(c.cell_w, c.cell_h);
    const SixelImage img = FrameImage(Show(p, page, 1), SixelModeEnterBytes(false));
    const std::string label = std::to_string(c.cell_w) + "x" + std::to_string(c.cell_h);
    ASSERT_EQ(img.error, "") << label;
    ASSERT_EQ(std::pair(img.width, img.height), std::pair(c.width, c.height)) << label;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // Undoes the placing: less the margin, divided by the factor. With top 50 and factor 2,
        // screen rows 52 and 53 both show page row 1. In the margin the results mean nothing and
        // the test below keeps them from being used.
        const int px = (x - c.left) / c.factor_x, py = (y - c.top) / c.factor_y;
        const bool inside = x >= c.left && y >= c.top;
        const int want = inside ? page.pixels[static_cast<std::size_t>(py * 640 + px)] : 0;
        ASSERT_EQ(img.pixels[static_cast<std::size_t>(y * c.width + x)], want)
            << label << " at " << x << "," << y;
      }
  }
}

TEST(SixelFrames, AChangeSendsItsBandsWhichPaintTheNewPage) {
  GraphicsPresenter p = SixelPresenter(10, 20);
  PageImage page = TestPage();
  const std::string whole = Show(p, page, 1);
  const SixelImage first = FrameImage(whole, SixelModeEnterBytes(false));
  ASSERT_EQ(std::pair(first.width, first.height), std::pair(720, 425));
  // Starts as undrawn everywhere, so the first frame has to cover the canvas completely before the
  // later comparisons can hold.
  std::vector<int> canvas(720 * 425, -1);
  Paint(canvas, first);

  // One pixel at page row 200: screen row 275, the band of rows 270..275.
  Set(page, 100, 200, 14);
  // The image ends just below the changed row, hence the height of 276, and starts with the band
  // 275 / 6 = 45, whose first row is 270. Rows above have to stay undrawn.
  const std::string one = Show(p, page, 2);
  const SixelImage img = FrameImage(one, SixelModeSetBytes(false));
  ASSERT_EQ(img.error, "");
  EXPECT_EQ(img.height, 276);
  EXPECT_LT(one.size(), whole.size() / 20);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < 720; ++x)
      ASSERT_EQ(img.pixels[static_cast<std::size_t>(y * 720 + x)] >= 0, y >= 270)
          << "drawn or left out at " << x << "," << y;
  // The canvas keeps what earlier frames drew. A band that was wrongly left out would stay on it
  // as a stale row and fail one of the comparisons below.
  Paint(canvas, img);

  // Changes at random rows, the first and the last among them.
  std::mt19937 random(16);
  PageImage placed;
  for (std::uint64_t generation = 3; generation < 12; ++generation) {
    // Generations 3, 6 and 9 change a single pixel; the others change five, which may lie in bands
    // far apart.
    const int changes = generation % 3 == 0 ? 1 : 5;
    for (int k = 0; k < changes; ++k) {
      // All five changes of generation 4 fall on the first page row and those of generation 5 on
      // the last, the two places where a row range is easiest to get wrong by one.
      const int y = generation == 4 ? 0 : generation == 5 ? 349 : static_cast<int>(random() % 350);
      Set(page, static_cast<int>(random() % 640), y, static_cast<std::uint8_t>(random() % 16));
    }
    const std::string frame = Show(p, page, generation);
    // A random pixel may get the colour it already has. Then there is nothing to send and the
    // canvas is already right.
    if (frame.empty()) continue;  // the random pixels changed nothing
    const SixelImage part = FrameImage(frame, SixelModeSetBytes(false));
    ASSERT_EQ(part.error, "") << generation;
    ASSERT_EQ(part.width, 720);
    Paint(canvas, part);
    // Places the whole page at the presenter's own geometry as the expected picture. The canvas,
    // built up from partial frames, must equal it after each one.
    PlacePageInto(page, p.Geometry(640, 350), placed);
    ASSERT_EQ(canvas, std::vector<int>(placed.pixels.begin(), placed.pixels.end())) << generation;
  }
}

TEST(SixelFrames, WholeAgainWhenTheScreenIsLostOrThePaletteChanges) {
  GraphicsPresenter p = SixelPresenter(10, 20);
  PageImage page = TestPage();
  Show(p, page, 1);
  Set(page, 5, 5, 9);
  // A lost screen makes the next image whole, although only one pixel changed. The mode is only
  // set again, not saved again: the prefix stays the one of later frames.
  p.Invalidate();
  SixelImage img = FrameImage(Show(p, page, 2), SixelModeSetBytes(false));
  EXPECT_EQ(img.error, "");
  EXPECT_EQ(img.height, 425);
  EXPECT_EQ(img.pixels[0], 0) << "the top row is drawn";
  Set(page, 5, 5, 10);
  std::array<Rgb, 16> palette = kPalette;
  // One register changes, and with it every pixel on screen that uses it, so redrawing only the
  // bands of the changed pixel would not be enough.
  palette[1] = {0x10, 0x20, 0x30};
  img = FrameImage(Show(p, page, 3, palette), SixelModeSetBytes(false));
  EXPECT_EQ(img.height, 425);
  EXPECT_EQ(img.pixels[0], 0);
  // 0x10, 0x20 and 0x30 are 16, 32 and 48 of 255, so 6.3, 12.5 and 18.8 percent, each rounded to
  // the nearest.
  EXPECT_EQ(img.colours[1], (std::array<int, 3>{6, 13, 19}));
}

TEST(SixelFrames, LeavingGivesTheTerminalsSettingBack) {
  for (bool passthrough : {false, true}) {
    GraphicsPresenter p;
    GraphicsPresenter::Terminal t;
    t.kind = GraphicsKind::kSixel;
    t.passthrough = passthrough;
    p.SetTerminal(t);
    // Without a frame the terminal's mode was not touched, so there is nothing to give back.
    EXPECT_EQ(p.LeaveBytes(), "") << "nothing set yet";
    const PageImage page = Page(640, 350, 4);
    EXPECT_EQ(Show(p, page, 1).rfind(SixelModeEnterBytes(passthrough), 0), 0u);
    // Leaving clears the state: the second call gives nothing, and the next frame has to enter the
    // mode from the start.
    EXPECT_EQ(p.LeaveBytes(), SixelModeLeaveBytes(passthrough));
    EXPECT_EQ(p.LeaveBytes(), "");
    // Back to graphics: the setting saved and the mode set again, the image whole.
    const std::string again = Show(p, page, 2);
    EXPECT_EQ(again.rfind(SixelModeEnterBytes(passthrough), 0), 0u);
    // The page's own cells: the largest 4:3 picture above the bottom row's
    // last 8 pixels, 456 x 342 from x 92.
    EXPECT_NE(again.find("\"1;1;548;342#"), std::string::npos) << "all rows";
  }
  // The letters after ?80 are s for save, h for set, l for reset and r for restore. Entering saves
  // before it sets, or the saved value would be our own; leaving resets first, so a terminal that
  // ignores the restore is still out of the mode.
  EXPECT_EQ(SixelModeEnterBytes(false), "\x1b[?80s\x1b[?80h");
  EXPECT_EQ(SixelModeLeaveBytes(false), "\x1b[?80l\x1b[?80r");
  EXPECT_EQ(SixelModeSetBytes(true), "\x1bPtmux;\x1b\x1b[?80h\x1b\\");
}

TEST(SixelFrames, SmoothBlendsOnlyWhereColoursMeet) {
  // Two page pixels, black and white, over three screen pixels: the middle
  // one lies half on each, a grey of the cube (levels 3, 3, 3).
  const PageImage two = {2, 1, {0, 15}};
  // Each of the three screen pixels spans two thirds of a page pixel; the middle one reaches from
  // 2/3 to 4/3. Half of 255 is 127.5, which rounds up to level 3 of the steps of 51, so the
  // register is 16 + 129 = 145.
  PageImage out;
  SmoothPageInto(two, kPalette, {.area_width = 3, .area_height = 1, .width = 3, .height = 1}, out);
  EXPECT_EQ(out.pixels, (std::vector<std::uint8_t>{0, 16 + 36 * 3 + 6 * 3 + 3, 15}));
  const auto registers = SmoothPalette(kPalette);
  const Rgb grey = registers[16 + 36 * 3 + 6 * 3 + 3];
  EXPECT_EQ((std::array<int, 3>{grey.r, grey.g, grey.b}), (std::array<int, 3>{153, 153, 153}));
  // The first sixteen registers are the page's palette unchanged; the cube of blends starts at 16.
  EXPECT_EQ(registers[5].g, kPalette[5].g);

  // The whole area; flat parts keep their colour, the edge is blended.
  GraphicsPresenter p = SixelPresenter(10, 20, GraphicsScale::kSmooth);
  // Blue on the left half and yellow on the right. At 800 screen pixels for 640 the edge at page x
  // 320 lies at 320 * 1.25 = 400, exactly between two pixels, so nothing is blended.
  PageImage page = Page(640, 350, 1);
  for (int y = 0; y < 350; ++y)
    for (int x = 320; x < 640; ++x) Set(page, x, y, 14);
  const SixelImage img = FrameImage(Show(p, page, 1), SixelModeEnterBytes(false));
  ASSERT_EQ(img.error, "");
  // 486 rows: the bottom row of cells shows 6 of its 20.
  ASSERT_EQ(std::pair(img.width, img.height), std::pair(800, 486));
  EXPECT_EQ(img.colours.size(), static_cast<std::size_t>(kSmoothColours));
  std::map<int, int> seen;
  for (int v : img.pixels) ++seen[v];
  EXPECT_EQ(seen.size(), 2u) << "the edge falls between screen pixels (x 400)";
  EXPECT_EQ(seen[1], 400 * 486);
  // Page x 321 makes screen x 401.25 the edge: one column blended.
  for (int y = 0; y < 350; ++y) Set(page, 320, y, 1);
  const SixelImage blended = FrameImage(Show(p, page, 2), SixelModeSetBytes(false));
  ASSERT_EQ(blended.error, "");
  // Column 401 is a quarter blue and three quarters yellow, so it takes a register of the cube,
  // while its neighbours keep the page's colours. The first row can be looked at because the
  // change reaches every page row.
  const int edge = blended.pixels[401];
  EXPECT_GE(edge, 16);
  EXPECT_EQ(blended.pixels[400], 1);
  EXPECT_EQ(blended.pixels[402], 14);
}

// What the terminal says of its sixel images: a smooth or sharp image on a
// terminal of 16 registers keeps to the page's colours; the largest image it
// shows limits the picture.
TEST(SixelFrames, TheTerminalsRegistersAndLargestImageCount) {
  // The edge at page x 321, which falls inside a screen column at this window size, so that the
  // smooth form has something to blend.
  PageImage page = Page(640, 350, 1);
  for (int y = 0; y < 350; ++y)
    for (int x = 321; x < 640; ++x) Set(page, x, y, 14);
  struct Case {
    const char* name;
    GraphicsScale scale;
    // 0 stands for a value the terminal did not tell. It must not be taken as a limit of zero: the
    // image is then whole and has all its registers.
    int registers, max_width, max_height;
    std::size_t colours;       // registers the image defines
    std::pair<int, int> size;  // {0, 0}: not looked at
  } cases[] = {
      {"not told", GraphicsScale::kSmooth, 0, 0, 0, kSmoothColours, {800, 486}},
      {"256 registers", GraphicsScale::kSmooth, 256, 0, 0, kSmoothColours, {800, 486}},
      {"16 registers", GraphicsScale::kSmooth, 16, 0, 0, 16, {800, 486}},
      {"largest 700 x 400", GraphicsScale::kSmooth, 0, 700, 400, kSmoothColours, {700, 400}},
      {"sharp, not told", GraphicsScale::kSharp, 0, 0, 0, kSmoothColours, {0, 0}},
      {"sharp, 16 registers", GraphicsScale::kSharp, 16, 0, 0, 16, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicsPresenter p;
    GraphicsPresenter::Terminal t;
    t.kind = GraphicsKind::kSixel;
    t.scale = c.scale;
    t.sixel_registers = c.registers;
    t.sixel_max_width = c.max_width;
    t.sixel_max_height = c.max_height;
    p.SetTerminal(t);
    p.SetWindow(80, 25, 10, 20);
    const SixelImage img = FrameImage(Show(p, page, 1), SixelModeEnterBytes(false));
    ASSERT_EQ(img.error, "");
    EXPECT_EQ(img.colours.size(), c.colours);
    if (c.size != std::pair(0, 0)) {
      EXPECT_EQ(std::pair(img.width, img.height), c.size);
    }
    // No pixel may use a register the image did not define, which the reader itself does not
    // check.
    for (int v : img.pixels) ASSERT_LT(v, static_cast<int>(c.colours));
    if (c.colours == 16 && c.scale == GraphicsScale::kSmooth) {
      // The blended column became one of the two colours that meet there.
      const int edge = img.pixels[401];
      EXPECT_TRUE(edge == 1 || edge == 14) << edge;
      EXPECT_EQ(img.pixels[400], 1);
      EXPECT_EQ(img.pixels[402], 14);
    }
    // The sharp picture's place is not fixed here, so the test gathers all registers in use
    // instead of looking at single columns.
    if (c.colours == 16 && c.scale == GraphicsScale::kSharp) {
      // Every pixel of the picture is blue or yellow, the page's two; none
      // is a blend of them.
      std::set<int> seen;
      for (int v : img.pixels)
        if (v >= 0) seen.insert(v);
      seen.erase(0);  // the black around the picture
      EXPECT_EQ(seen, (std::set<int>{1, 14}));
    }
  }
}

// ---- Block pictures ---------------------------------------------------------

TEST(Blocks, CellsOfSmallPatterns) {
  // One cell of 8 x 14 pixels (640 x 350 on 80 x 25).
  struct Case {
    // Each draw function gets a page of colour 0 and changes only the first cell or all of it. The
    // lambdas capture nothing, so they fit a plain function pointer.
    const char* name;
    void (*draw)(PageImage&);
    BlockShapes shapes;
    // In order: mask, ink and paper. The mask's bits are 1 top left, 2 top right, 4 bottom left
    // and 8 bottom right, so 3 is the upper half and 5 the left half.
    BlockCell want;
  } cases[] = {
      {"uniform",
       [](PageImage& p) { p.pixels.assign(p.pixels.size(), 1); },
       BlockShapes::kQuadrants,
       {0, 1, 1}},
      {"a star top left",
       [](PageImage& p) { Set(p, 2, 3, 15); },
       BlockShapes::kQuadrants,
       {1, 15, 0}},
      {"a star bottom right",
       [](PageImage& p) { Set(p, 7, 13, 7); },
       BlockShapes::kQuadrants,
       {8, 7, 0}},
      {"a star in halves",
       [](PageImage& p) { Set(p, 6, 1, 15); },
       BlockShapes::kHalves,
       {3, 15, 0}},
      {"left half red",
       [](PageImage& p) {
         // The left four of eight columns fill both left quadrants: 1 + 4 = 5.
         for (int y = 0; y < 14; ++y)
           for (int x = 0; x < 4; ++x) Set(p, x, y, 4);
       },
       BlockShapes::kQuadrants,
       {5, 4, 0}},
      {"thin line across the top",
       [](PageImage& p) {
         // One row of the seven in the upper half is enough for both upper quadrants: thin lines
         // must show, even if they come out thicker.
         for (int x = 0; x < 8; ++x) Set(p, x, 0, 14);
       },
       BlockShapes::kQuadrants,
       {3, 14, 0}},
      {"mostly yellow with a dark corner",
       [](PageImage& p) {
         // The dark quadrant is the ink and the yellow around it the paper, although 0 is the
         // page's usual background: the colour of the larger part becomes the paper.
         for (int y = 0; y < 14; ++y)
           for (int x = 0; x < 8; ++x) Set(p, x, y, x < 4 && y < 7 ? 0 : 14);
       },
       BlockShapes::kQuadrants,
       {1, 0, 14}},
      {"an even mix: a checker, the lower colour top left",
       [](PageImage& p) {
         // Both colours have 56 of the cell's 112 pixels and half of each quadrant, so counting
         // cannot decide. The result is fixed as 2 + 4 = 6: colour 10 top right and bottom left,
         // colour 2 in the other two.
         for (int y = 0; y < 14; ++y)
           for (int x = 0; x < 8; ++x) Set(p, x, y, (x + y) % 2 ? 2 : 10);
       },
       BlockShapes::kQuadrants,
       {6, 10, 2}},
  };
  for (const Case& c : cases) {
    PageImage page = Page(640, 350);
    c.draw(page);
    const BlockPicture pic = MakeBlockPicture(page, 80, 25, c.shapes);
    ASSERT_EQ(pic.cells.size(), 2000u);
    const BlockCell got = pic.At(0, 0);
    EXPECT_EQ(got, c.want) << c.name << ": mask " << int(got.mask) << " fg " << int(got.fg)
                           << " bg " << int(got.bg);
  }
}

// Stars stand 14 rows and 24 columns apart, so each has a cell to itself: 27 across and 25 down
// make 675. The number of lit cells can then be compared with the number of stars.
TEST(Blocks, EveryStarOfAFieldShows) {
  PageImage page = Page(640, 350);
  int stars = 0;
  for (int y = 3; y < 350; y += 14)
    for (int x = 5; x < 640; x += 8 * 3, ++stars) Set(page, x, y, 15);
  const BlockPicture pic = MakeBlockPicture(page, 80, 25, BlockShapes::kQuadrants);
  int lit = 0;
  for (const BlockCell& cell : pic.cells) lit += cell.mask != 0 && cell.fg == 15;
  EXPECT_EQ(lit, stars);
}

// A page with fewer pixels than its size says still gives all 2000 cells, so code that indexes the
// picture by cell needs no special case.
TEST(Blocks, ADamagedPageGivesBlankCells) {
  PageImage page = Page(640, 350, 4);
  page.pixels.resize(100);
  const BlockPicture pic = MakeBlockPicture(page, 80, 25, BlockShapes::kQuadrants);
  ASSERT_EQ(pic.cells.size(), 2000u);
  EXPECT_EQ(pic.At(79, 24), (BlockCell{0, 0, 0}));
}

// With the palette unchanged each register is nearest to its own standard colour, so the bytes
// expected by the block tests name the registers drawn.
std::array<std::uint8_t, 16> Identity() {
  return StandardColours(kPalette);
}

TEST(Blocks, OnlyChangedCellsAreSent) {
  PageImage page = Page(640, 350);
  const BlockPicture before = MakeBlockPicture(page, 80, 25, BlockShapes::kQuadrants);
  // Escape sequences count cells from 1: row 5 is pixel rows 56 to 69, columns 10 to 12 are pixels
  // 72 to 95.
  for (int y = 14 * 4; y < 14 * 5; ++y)
    for (int x = 8 * 9; x < 8 * 12; ++x) Set(page, x, y, 4);  // cells 10..12 of row 5
  const BlockPicture after = MakeBlockPicture(page, 80, 25, BlockShapes::kQuadrants);
  EXPECT_EQ(BlockBytes(before, &before, Identity(), ColourDepth::k256), "");
  // One cursor move, one colour and three spaces: neighbouring changed cells share both. Uniform
  // cells need only the paper colour, and the attributes are reset at the end.
  EXPECT_EQ(BlockBytes(after, &before, Identity(), ColourDepth::k256),
            "\x1b[5;10H\x1b[48;5;124m   \x1b[0m");
  // Without an earlier picture every cell is sent, starting at the top left corner.
  const std::string whole = BlockBytes(after, nullptr, Identity(), ColourDepth::k256);
  EXPECT_GT(whole.size(), 2000u);
  EXPECT_EQ(whole.rfind("\x1b[1;1H", 0), 0u);
}

TEST(Blocks, ColoursInEachDepth) {
  PageImage page = Page(640, 350, 1);
  // One bright red pixel on blue in the top left quadrant, so the cell is the block U+2598 with 12
  // as ink and 1 as paper.
  Set(page, 1, 1, 12);
  const BlockPicture pic = MakeBlockPicture(page, 80, 25, BlockShapes::kQuadrants);
  struct Case {
    ColourDepth depth;
    const char* first_cell;
  } cases[] = {
      {ColourDepth::k256, "\x1b[1;1H\x1b[38;5;203;48;5;19m\u2598"},
      {ColourDepth::k16, "\x1b[1;1H\x1b[91;44m\u2598"},
      {ColourDepth::k8, "\x1b[1;1H\x1b[1;31;44m\u2598"},  // bright ink in bold
  };
  // Only the start of the bytes is compared: the cursor move, the colours and the first cell's
  // character.
  for (const Case& c : cases)
    EXPECT_EQ(BlockBytes(pic, nullptr, Identity(), c.depth).rfind(c.first_cell, 0), 0u)
        << static_cast<int>(c.depth);
}

TEST(Blocks, ChangedPaletteRegistersShowTheirNearestColour) {
  std::array<Rgb, 16> palette = kPalette;
  palette[1] = {0xFF, 0xFF, 0x50};  // register 1 made yellow
  const auto standard = StandardColours(palette);
  // The changed register moves to the standard yellow, number 14, while register 4, which was not
  // touched, stays itself.
  EXPECT_EQ(standard[1], 14);
  EXPECT_EQ(standard[4], 4);
}

// ---- Pacing and geometry ----------------------------------------------------

struct Presenter {
  GraphicsPresenter p;
  // Time is passed in and counted from here, so the pacing can be tested without waiting.
  GraphicsPresenter::Clock::time_point t0{};
  explicit Presenter(GraphicsKind kind, bool answers, GraphicsScale scale = GraphicsScale::kExact) {
    GraphicsPresenter::Terminal t;
    t.kind = kind;
    t.answers_queries = answers;
    t.scale = scale;
    p.SetTerminal(t);
    // A cell size of 0 x 0 means unknown; the presenter then works with the page's own cells of 8
    // x 14 pixels.
    p.SetWindow(80, 25, 0, 0);
  }
  std::string FrameAt(const PageImage& page, std::uint64_t generation,
                      std::chrono::milliseconds at) {
    return p.Frame(page, kPalette, generation, t0 + at);
  }
};

TEST(GraphicsPacing, AFrameWaitsForTheIntervalAndTheTerminalsAnswer) {
  Presenter s(GraphicsKind::kBlocks, true);
  PageImage page = Page(640, 350, 1);
  EXPECT_TRUE(s.p.Wanted(1));
  EXPECT_TRUE(s.p.Ready(s.t0));
  const std::string first = s.FrameAt(page, 1, 0ms);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.substr(first.size() - 3), "\x1b[c") << "the query that paces the next frame";
  EXPECT_FALSE(s.p.Wanted(1));
  // Wanted compares generations only. Whether a frame may go out now is a separate question that
  // Ready answers, and a caller needs both.
  EXPECT_TRUE(s.p.Wanted(2));
  EXPECT_FALSE(s.p.Ready(s.t0 + 10ms));
  // The interval is long over at 100 ms, so it is the missing answer alone that holds the frame
  // back.
  EXPECT_FALSE(s.p.Ready(s.t0 + 100ms)) << "no answer yet";
  EXPECT_TRUE(s.p.Ready(s.t0 + 1000ms)) << "an answer lost does not stop the pictures";
  // With the answer in, the interval counts again from the frame's own time, not from the answer:
  // at 20 ms there are 33 - 20 = 13 ms left.
  s.p.OnReply();
  EXPECT_FALSE(s.p.Ready(s.t0 + 20ms));
  EXPECT_EQ(s.p.UntilReady(s.t0 + 20ms), 13ms);
  EXPECT_TRUE(s.p.Ready(s.t0 + 33ms));
}

TEST(GraphicsPacing, WithoutAnswersTheIntervalAlone) {
  Presenter s(GraphicsKind::kSixel, false);
  const std::string first = s.FrameAt(Page(640, 350, 2), 1, 0ms);
  ASSERT_EQ(first.rfind(SixelModeEnterBytes(false) + "\x1b[H\x1bP", 0), 0u);
  // A terminal that does not answer must not be sent the query, and the frame after it must not
  // wait for a reply.
  EXPECT_NE(first.substr(first.size() - 3), "\x1b[c");
  EXPECT_FALSE(s.p.Ready(s.t0 + 32ms));
  EXPECT_TRUE(s.p.Ready(s.t0 + 33ms));
}

// A page in planes (at an offset, as the second page of mode 1 lies) with
// rings of all 16 colours, and lines short of the planes' end.
struct Planes {
  // The page's four bit planes. The constructor gives them to page before it draws and Set writes
  // only here, so the tests rely on page seeing these bytes and not an earlier state of them.
  std::array<std::vector<std::uint8_t>, 4> bytes;
  pc::PlanarPage page;
  explicit Planes(int height, std::uint32_t offset = 32768) {
    for (std::size_t k = 0; k < 4; ++k) {
      bytes[k].assign(65536 - (k == 3 ? 200 : 0), 0);  // plane 3 ends early: its last bytes read 0
      page.planes[k] = bytes[k];
    }
    page.width = 640;
    page.height = height;
    page.offset = offset;
    // Rings around the middle, half as high as they are wide because of the factor 4. The centre
    // has colour 0; 30 pixels to its right 900 / 900 gives 1, and after 15 the colours start
    // again.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < 640; ++x)
        Set(x, y, ((x - 320) * (x - 320) + 4 * (y - 175) * (y - 175)) / 900 % 16);
  }
  void Set(int x, int y, int colour) {
    // A row takes 80 bytes, eight pixels each. Pixel (10, 1) is in byte 81 from the offset, under
    // the bit 0x20, since the leftmost pixel has the highest bit.
    const std::size_t at = page.offset + static_cast<std::size_t>(y * 80 + x / 8);
    const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
    for (std::size_t k = 0; k < 4; ++k) {
      // A plane may be shorter than the others; what lies past its end is not stored and so reads
      // as 0.
      if (at >= bytes[k].size()) continue;
      // Plane k holds bit k of the colour. Bits are cleared as well as set, so a pixel can be
      // drawn over: 14 sets planes 1 to 3 and clears plane 0.
      if (colour & (1 << k))
        bytes[k][at] |= bit;
      else
        bytes[k][at] &= static_cast<std::uint8_t>(~bit);
    }
  }
};

TEST(PageRows, RowsOfThePlanesAreThoseOfThePageReadWhole) {
  const Planes planes(350);
  const PageImage whole = planes.page.Read();
  PageRows from_planes(planes.page);
  PageRows from_image(whole);
  ASSERT_TRUE(from_planes.Usable());
  struct Range {
    int first, count;
  } ranges[] = {{0, 1}, {0, 3}, {1, 2}, {2, 1}, {348, 2}, {100, 7}, {104, 5}, {105, 1}, {349, 1}};
  // The ranges overlap, repeat rows already read and jump backwards, so rows kept from an earlier
  // call must not turn up in the wrong place.
  for (const Range& r : ranges) {
    const std::uint8_t* rows = from_planes.Rows(r.first, r.count);
    ASSERT_NE(rows, nullptr) << r.first << "+" << r.count;
    const auto at = whole.pixels.begin() + r.first * 640;
    EXPECT_TRUE(std::equal(at, at + r.count * 640, rows)) << r.first << "+" << r.count;
    // The same pointer, not just the same pixels: rows of an image are handed out in place, so the
    // image has to outlive the PageRows made from it.
    EXPECT_EQ(from_image.Rows(r.first, r.count), whole.pixels.data() + r.first * 640);
  }
  EXPECT_EQ(from_planes.Rows(349, 2), nullptr) << "past the page";
  EXPECT_EQ(from_planes.Rows(-1, 1), nullptr);
  EXPECT_EQ(from_planes.Image().pixels, whole.pixels);
  // One row short of its size. Such a page is not usable at all: even row 0, whose pixels exist,
  // is refused.
  const PageImage short_of_pixels{640, 350, std::vector<std::uint8_t>(640 * 349)};
  PageRows short_rows(short_of_pixels);
  EXPECT_FALSE(short_rows.Usable());
  EXPECT_EQ(short_rows.Rows(0, 1), nullptr);
}

// The forms that the tests below loop over. A new one has to be added here by hand to be covered.
constexpr GraphicsKind kAllKinds[] = {GraphicsKind::kSixel, GraphicsKind::kBlocks,
                                      GraphicsKind::kKitty, GraphicsKind::kInline};

// Block frames of a moving star field, one after another, after the
// screen is lost, and after the form changes: each brings the terminal from
// the picture it shows to the new page's.
TEST(GraphicsPacing, BlockFramesBringTheTerminalFromOnePictureToTheNext) {
  Presenter s(GraphicsKind::kBlocks, false);
  PageImage page = Page(640, 350);
  std::mt19937 random(3);
  // Clears the page and sets 200 pixels to colour 7 or 15. Some may fall on the same place or in
  // the same cell, which the comparison with a fresh picture allows for.
  auto move_stars = [&] {
    page.pixels.assign(page.pixels.size(), 0);
    for (int i = 0; i < 200; ++i)
      Set(page, static_cast<int>(random() % 640), static_cast<int>(random() % 350),
          static_cast<std::uint8_t>(7 + random() % 2 * 8));
  };
  auto fresh = [&] { return MakeBlockPicture(page, 80, 25, BlockShapes::kQuadrants); };
  move_stars();
  BlockPicture shown = fresh();
  ASSERT_EQ(s.FrameAt(page, 1, 0ms), BlockBytes(shown, nullptr, Identity(), ColourDepth::k256));
  std::uint64_t generation = 1;
  // Shows the page as the next generation, 50 ms after the last so that the interval is over, and
  // compares the bytes with those that lead from the picture shown. With whole set no earlier
  // picture may be used. Afterwards shown is the new picture, which the next call depends on.
  auto next = [&](const char* what, bool whole) {
    ++generation;
    const BlockPicture want = fresh();
    EXPECT_EQ(s.FrameAt(page, generation, std::chrono::milliseconds(50 * generation)),
              BlockBytes(want, whole ? nullptr : &shown, Identity(), ColourDepth::k256))
        << what << ", frame " << generation;
    shown = want;
  };
  for (int i = 0; i < 5; ++i) {
    move_stars();
    next("the stars moved", false);
  }
  s.p.Invalidate();
  next("the screen lost, the page the same", true);
  move_stars();
  s.p.Invalidate();
  next("the screen lost and the stars moved", true);
  move_stars();
  next("the stars moved", false);
  GraphicsPresenter::Terminal t = s.p.GetTerminal();
  t.kind = GraphicsKind::kSixel;
  s.p.SetTerminal(t);
  move_stars();
  // The sixel frame does not go through next, so the generation is counted here. Otherwise the
  // next frame would reuse its number and its time.
  ++generation;
  ASSERT_FALSE(s.FrameAt(page, generation, std::chrono::milliseconds(50 * generation)).empty());
  t.kind = GraphicsKind::kBlocks;
  s.p.SetTerminal(t);
  move_stars();
  // The sixel image replaced the blocks on screen, so the block picture sent before it must not
  // serve as a base for differences.
  next("blocks again after sixel", true);
  move_stars();
  next("the stars moved", false);
}

TEST(GraphicsPacing, AnUnchangedPageSendsNothingUntilTheScreenIsLost) {
  for (GraphicsKind kind : kAllKinds) {
    const int k = static_cast<int>(kind);
    Presenter s(kind, false);
    PageImage page = Page(640, 350, 3);
    ASSERT_FALSE(s.FrameAt(page, 1, 0ms).empty()) << k;
    EXPECT_EQ(s.FrameAt(page, 2, 50ms), "") << "generation moved, pixels did not: " << k;
    // The empty frame still counts as having seen generation 2, so the caller is not asked for the
    // same pixels again.
    EXPECT_FALSE(s.p.Wanted(2));
    EXPECT_TRUE(s.p.Ready(s.t0 + 50ms)) << "nothing sent, so nothing to wait for: " << k;
    s.p.Invalidate();
    EXPECT_TRUE(s.p.Wanted(2));
    // The page and the generation are those already seen; the lost screen alone makes a frame. It
    // can go at 60 ms because the last bytes were sent at 0 ms.
    EXPECT_FALSE(s.FrameAt(page, 2, 60ms).empty()) << k;
    EXPECT_EQ(s.FrameAt(page, 3, 100ms), "") << k;
    // Only frames with bytes count: the first one and the one after the loss.
    EXPECT_EQ(s.p.FramesSent(), 2u) << k;
  }
}

// The terminal's page comes as the planes' rows: every form, at every
// scale, sends the frames it sends for the page read whole, a changed one
// after it too.
TEST(GraphicsPacing, ThePlanesRowsMakeTheFramesOfThePageReadWhole) {
  for (GraphicsKind kind : kAllKinds) {
    for (GraphicsScale scale :
         {GraphicsScale::kSharp, GraphicsScale::kExact, GraphicsScale::kSmooth}) {
      for (int registers : {0, 16}) {
        const std::string label = std::to_string(static_cast<int>(kind)) + "/" +
                                  std::to_string(static_cast<int>(scale)) + "/" +
                                  std::to_string(registers);
        // Two presenters in the same state, one fed with rows and one with the whole image. Since
        // both wait for answers, each needs its OnReply before the second round.
        Presenter by_rows(kind, true, scale), whole(kind, true, scale);
        for (Presenter* s : {&by_rows, &whole}) {
          s->p.SetWindow(80, 25, 9, 18);
          s->p.SetSixelLimits(registers, 0, 0);
        }
        Planes planes(350);
        for (int round = 0; round < 2; ++round) {
          PageRows rows(planes.page);
          // The rounds are two seconds apart, so pacing cannot be the cause of an empty frame.
          const auto at = std::chrono::milliseconds(2000 * round);
          const std::string sent = by_rows.p.Frame(rows, kPalette, 1 + round, by_rows.t0 + at);
          ASSERT_FALSE(sent.empty()) << label;
          EXPECT_EQ(sent, whole.FrameAt(planes.page.Read(), 1 + round, at)) << label;
          by_rows.p.OnReply();
          whole.p.OnReply();
          // Sixty yellow pixels in page rows 100 to 106 for the second round, which then has to
          // find the changed part from rows alone.
          for (int x = 200; x < 260; ++x) planes.Set(x, 100 + x % 7, 14);
        }
      }
    }
  }
}

TEST(GraphicsPacing, TheSamePixelsInOtherColoursAreAFrame) {
  for (GraphicsKind kind : kAllKinds) {
    const int k = static_cast<int>(kind);
    Presenter s(kind, false);
    const PageImage page = Page(640, 350, 1);
    ASSERT_FALSE(s.FrameAt(page, 1, 0ms).empty()) << k;
    std::array<Rgb, 16> yellow = kPalette;
    // Block pictures show the nearest standard colour, so a slight change would leave their bytes
    // alike. This one moves register 1 from blue to yellow and makes every form send a frame.
    yellow[1] = {0xFF, 0xFF, 0x50};  // register 1 made yellow: another standard colour too
    EXPECT_FALSE(s.p.Frame(page, yellow, 2, s.t0 + 50ms).empty()) << k;
    // The new palette is remembered with the frame: the same pixels in the same changed colours
    // send nothing.
    EXPECT_EQ(s.p.Frame(page, yellow, 3, s.t0 + 100ms), "") << k;
    EXPECT_EQ(s.p.FramesSent(), 2u) << k;
  }
}

TEST(GraphicsGeometry, TheSixelPictureFollowsTheCellsAndCoversAllRows) {
  struct Case {
    int columns, rows, cell_w, cell_h;
    // The area is always that of 80 x 25 cells, and the page is centred in it: for cells of 9 x 18
    // it is 720 x 450, so the margins are (720 - 640) / 2 = 40 and (450 - 350) / 2 = 50.
    int area_w, area_h, left, top;
  } cases[] = {
      {80, 25, 10, 20, 800, 500, 80, 75},
      {100, 40, 10, 20, 800, 500, 80, 75},  // a bigger window: still the 80 x 25 at its top left
      {80, 26, 9, 18, 720, 450, 40, 50},
      // Unknown cell: the page's own pixels; 1 x 1 would reach 14 pixels
      // into the bottom row, which shows 6: the largest 4:3 picture above.
      {80, 25, 0, 0, 640, 350, 92, 0},
  };
  for (const Case& c : cases) {
    Presenter s(GraphicsKind::kSixel, true);
    s.p.SetWindow(c.columns, c.rows, c.cell_w, c.cell_h);
    const PictureGeometry g = s.p.Geometry(640, 350);
    const std::string label = std::to_string(c.columns) + "x" + std::to_string(c.rows);
    EXPECT_EQ(std::pair(g.area_width, g.area_height), std::pair(c.area_w, c.area_h)) << label;
    EXPECT_EQ(std::pair(g.left, g.top), std::pair(c.left, c.top)) << label;
    // The margins belong to the graphics as well, so the covered cells are all of the 80 x 25, not
    // just those under the picture.
    EXPECT_EQ(s.p.CoveredCells(), (std::pair{80, 25})) << label;
  }
}

TEST(GraphicsGeometry, CellsToPagePixels) {
  Presenter blocks(GraphicsKind::kBlocks, true);
  // Cells count from 1 and stand for the pixel under their middle. At 8 x 14 cell 41 gives 40 * 8
  // + 4 = 324, and row 13 gives 12 * 14 + 7 = 175.
  EXPECT_EQ(blocks.p.PixelAt(1, 1, 640, 350), (std::pair{4, 7}));
  EXPECT_EQ(blocks.p.PixelAt(41, 13, 640, 350), (std::pair{324, 175}));
  EXPECT_EQ(blocks.p.PixelAt(80, 25, 640, 350), (std::pair{636, 343}));
  // Cells beyond the 80 x 25 are held to the page's last pixel, so the result can index the page
  // without a check.
  EXPECT_EQ(blocks.p.PixelAt(120, 40, 640, 350), (std::pair{639, 349}));
  // Sixel at 10 x 20: the page at 1 x 1 from (80, 75); cell middles at 5, 10.
  Presenter sixel(GraphicsKind::kSixel, true);
  sixel.p.SetWindow(80, 25, 10, 20);
  EXPECT_EQ(sixel.p.PixelAt(1, 1, 640, 350), (std::pair{0, 0})) << "in the margin: the edge";
  // The middle of cell (9, 5) is at 85, 90 on the screen; less the margin of 80, 75 that is page
  // pixel (5, 15).
  EXPECT_EQ(sixel.p.PixelAt(9, 5, 640, 350), (std::pair{5, 15}));
  EXPECT_EQ(sixel.p.PixelAt(41, 13, 640, 350), (std::pair{325, 175}));
  EXPECT_EQ(sixel.p.PixelAt(72, 21, 640, 350), (std::pair{635, 335}));
  // The middle at 795, 490 lies right of and below the picture and is held to the far corner, as
  // the first cell is held to (0, 0).
  EXPECT_EQ(sixel.p.PixelAt(80, 25, 640, 350), (std::pair{639, 349}));
}

TEST(GraphicsSetting, ForcedFormsAndAutomatic) {
  EXPECT_EQ(GraphicsSetting("sixel"), GraphicsKind::kSixel);
  EXPECT_EQ(GraphicsSetting("blocks"), GraphicsKind::kBlocks);
  // No value means that the form is left to the terminal's answers. A setting that is absent,
  // given as a null pointer, counts the same as "auto".
  EXPECT_EQ(GraphicsSetting("auto"), std::nullopt);
  EXPECT_EQ(GraphicsSetting(nullptr), std::nullopt);
}

}  // namespace
