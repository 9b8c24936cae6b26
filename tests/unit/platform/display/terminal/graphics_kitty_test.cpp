// The graphics page through the kitty graphics protocol, read back by a
// reader of the protocol's stream: the PNG's pixels against the scaled page,
// placement keys, chunks, ids and the deletes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/display/terminal/graphics_geometry.h"
#include "platform/display/terminal/graphics_kitty.h"
#include "platform/display/terminal/graphics_placement.h"
#include "platform/display/terminal/graphics_presenter.h"
#include "platform/graph/ega.h"
#include "tests/support/image_stream_reader.h"

namespace {

using namespace pc::term;
using pc::PageImage;
using pc::Rgb;
using termtest::ReadKitty;
using namespace std::chrono_literals;

constexpr const std::array<Rgb, 16>& kPalette = pc::kStandardColours;

std::uint32_t Colour(int i) {
  const Rgb c = kPalette[static_cast<std::size_t>(i & 15)];
  return std::uint32_t{c.r} << 16 | c.g << 8 | c.b;
}

// Every colour, lone pixels and an odd width, so that an off-by-one in the
// scaling, the packing of two pixels a byte or the palette shows.
PageImage TestPage(int width = 640, int height = 350) {
  PageImage p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels[static_cast<std::size_t>(y * width + x)] =
          static_cast<std::uint8_t>((x / 7 + y / 5 + (x * y) % 3) % 16);
  return p;
}

// The picture shows the page scaled by whole factors sx, sy.
::testing::AssertionResult ShowsPage(const termtest::Picture& pic, const PageImage& page, int sx,
                                     int sy) {
  if (pic.width != page.width * sx || pic.height != page.height * sy)
    return ::testing::AssertionFailure() << "size " << pic.width << "x" << pic.height << ", not "
                                         << page.width * sx << "x" << page.height * sy;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x)
      if (pic.At(x, y) !=
          Colour(page.pixels[static_cast<std::size_t>((y / sy) * page.width + x / sx)]))
        return ::testing::AssertionFailure() << "pixel " << x << "," << y;
  return ::testing::AssertionSuccess();
}

TEST(KittyFrames, ExactPictureScaledCentredAndPlacedAtItsCell) {
  struct Case {
    int cell_w, cell_h;
    int sx, sy;  // the whole factors that fill the 80 x 25 area best
  } cases[] = {{8, 14, 1, 1}, {10, 20, 1, 1}, {9, 18, 1, 1}, {16, 28, 2, 2}, {17, 33, 2, 2}};
  const PageImage page = TestPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cell_w) + "x" + std::to_string(c.cell_h));
    KittyEncoder encoder;
    const ImagePlan plan = PlanImage(640, 350, c.cell_w, c.cell_h, GraphicsScale::kExact);
    const auto k = ReadKitty(encoder.Frame(page, kPalette, plan));
    ASSERT_EQ(k.error, "");
    ASSERT_EQ(k.images.size(), 1u);
    const auto& image = k.images[0];
    EXPECT_TRUE(ShowsPage(image.picture, page, c.sx, c.sy));
    EXPECT_EQ(image.keys.at("a"), "T");
    EXPECT_EQ(image.keys.at("f"), "100");
    EXPECT_EQ(image.keys.at("C"), "1") << "the cursor must stay: no scrolling";
    EXPECT_EQ(image.keys.at("q"), "2");
    EXPECT_EQ(image.keys.count("c") + image.keys.count("r"), 0u) << "shown at its pixel size";
    // Where it lands, in pixels of the 80 x 25 area: centred.
    const int x = (image.cursor_column - 1) * c.cell_w +
                  (image.keys.count("X") ? std::stoi(image.keys.at("X")) : 0);
    const int y = (image.cursor_row - 1) * c.cell_h +
                  (image.keys.count("Y") ? std::stoi(image.keys.at("Y")) : 0);
    EXPECT_EQ(x, (80 * c.cell_w - image.picture.width) / 2);
    EXPECT_EQ(y, (25 * c.cell_h - image.picture.height) / 2);
    EXPECT_LT(x - (image.cursor_column - 1) * c.cell_w, c.cell_w) << "offset within the cell";
    EXPECT_LT(y - (image.cursor_row - 1) * c.cell_h, c.cell_h);
    EXPECT_LE(y + image.picture.height, 25 * c.cell_h);
  }
}

TEST(KittyFrames, SmoothSendsThePageForTheTerminalToScale) {
  KittyEncoder encoder;
  const PageImage page = TestPage();
  const auto k =
      ReadKitty(encoder.Frame(page, kPalette, PlanImage(640, 350, 10, 20, GraphicsScale::kSmooth)));
  ASSERT_EQ(k.error, "");
  ASSERT_EQ(k.images.size(), 1u);
  const auto& image = k.images[0];
  EXPECT_TRUE(ShowsPage(image.picture, page, 1, 1));
  EXPECT_EQ(image.keys.at("c"), "80");
  EXPECT_EQ(image.keys.at("r"), "25");
  EXPECT_EQ(image.cursor_row, 1);
  EXPECT_EQ(image.cursor_column, 1);
  EXPECT_EQ(image.keys.count("X") + image.keys.count("Y"), 0u);
}

TEST(KittyFrames, ChunksOfAtMost4096WithOnlyTheFirstCarryingTheKeys) {
  // Noise compresses badly: a picture of many chunks.
  PageImage page = TestPage();
  std::uint32_t seed = 1;
  for (auto& p : page.pixels)
    p = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 28);
  KittyEncoder encoder;
  const auto k =
      ReadKitty(encoder.Frame(page, kPalette, PlanImage(640, 350, 8, 14, GraphicsScale::kExact)));
  ASSERT_EQ(k.error, "");
  ASSERT_EQ(k.images.size(), 1u);
  const auto& image = k.images[0];
  EXPECT_TRUE(ShowsPage(image.picture, page, 1, 1));
  ASSERT_GT(image.chunk_sizes.size(), 3u);
  for (std::size_t i = 0; i < image.chunk_sizes.size(); ++i) {
    EXPECT_LE(image.chunk_sizes[i], kKittyChunk) << i;
    EXPECT_EQ(image.chunk_sizes[i] % 4, 0u) << i;
  }
  EXPECT_EQ(image.keys.at("m"), "1");
  for (std::size_t i = 0; i < image.more_keys.size(); ++i) {
    const auto& keys = image.more_keys[i];
    const bool last = i + 1 == image.more_keys.size();
    EXPECT_EQ(keys.at("m"), last ? "0" : "1") << i;
    for (const auto& [key, value] : keys) EXPECT_TRUE(key == "m" || key == "q") << key;
  }
}

TEST(KittyFrames, EachFrameTakesTheOtherIdAndDeletesThePreviousAfterPlacing) {
  KittyEncoder encoder;
  const ImagePlan plan = PlanImage(640, 350, 8, 14, GraphicsScale::kExact);
  PageImage page = TestPage();
  const auto first = ReadKitty(encoder.Frame(page, kPalette, plan));
  page.pixels[0] = 9;
  const auto second = ReadKitty(encoder.Frame(page, kPalette, plan));
  const auto third = ReadKitty(encoder.Frame(page, kPalette, plan));
  const std::string a = std::to_string(kKittyImageIds[0]), b = std::to_string(kKittyImageIds[1]);
  EXPECT_EQ(first.order, (std::vector<std::string>{"image " + a}));
  EXPECT_EQ(second.order, (std::vector<std::string>{"image " + b, "delete " + a}));
  EXPECT_EQ(third.order, (std::vector<std::string>{"image " + a, "delete " + b}));
  EXPECT_EQ(second.images.at(0).picture.At(0, 0), Colour(9));
  EXPECT_EQ(encoder.ShownId(), kKittyImageIds[0]);
}

TEST(KittyFrames, ColourNumbersAboveFifteenNameTheirLowFourBits) {
  PageImage page = TestPage(16, 2);
  for (int x = 0; x < 16; ++x)
    page.pixels[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x + 16 * (x % 4));
  KittyEncoder encoder;
  const auto k = ReadKitty(encoder.Frame(page, kPalette, ImagePlan{.width = 16, .height = 2}));
  ASSERT_EQ(k.error, "");
  for (int x = 0; x < 16; ++x) EXPECT_EQ(k.images.at(0).picture.At(x, 0), Colour(x)) << x;
}

TEST(KittyFrames, DeletesBothIdsAndWrapsForTmux) {
  const auto plain = ReadKitty(KittyDeleteBytes());
  ASSERT_EQ(plain.error, "");
  const std::vector<std::string> both = {std::to_string(kKittyImageIds[0]),
                                         std::to_string(kKittyImageIds[1])};
  EXPECT_EQ(plain.deleted, both);
  std::string error;
  EXPECT_EQ(termtest::Unwrap(KittyDeleteBytes(Multiplexer::kTmux), error), KittyDeleteBytes());
  EXPECT_EQ(error, "");
  // A wrapped frame is the plain one inside one passthrough, the cursor move
  // too: tmux moves the outer cursor between two pieces.
  KittyEncoder plain_encoder, wrapped_encoder;
  const PageImage page = TestPage(64, 35);
  const ImagePlan plan{.width = 64, .height = 35, .column = 3, .row = 2};
  const std::string unwrapped =
      termtest::Unwrap(wrapped_encoder.Frame(page, kPalette, plan, Multiplexer::kTmux), error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(unwrapped, plain_encoder.Frame(page, kPalette, plan));
  const std::string wrapped = wrapped_encoder.Frame(page, kPalette, plan, Multiplexer::kTmux);
  EXPECT_TRUE(wrapped.starts_with("\x1bPtmux;\x1b\x1b[3;4H\x1b\x1b_G"))
      << "nothing for tmux itself";
  EXPECT_EQ(wrapped.find("\x1bPtmux;", 1), wrapped.npos) << "one piece";
}

// The presenter sends kitty frames only for a changed page and deletes the
// image when the picture is left.
TEST(KittyFrames, PresenterFramesOnChangeAndDeletesOnLeaving) {
  GraphicsPresenter p;
  GraphicsPresenter::Terminal t;
  t.kind = GraphicsKind::kKitty;
  t.scale = GraphicsScale::kExact;
  p.SetTerminal(t);
  p.SetWindow(80, 25, 10, 20);
  EXPECT_EQ(p.CoveredCells(), (std::pair{80, 25})) << "kitty images never scroll";
  const GraphicsPresenter::Clock::time_point t0{};
  PageImage page = TestPage();
  EXPECT_EQ(p.LeaveBytes(), "") << "nothing shown yet";
  const auto first = ReadKitty(p.Frame(page, kPalette, 1, t0));
  ASSERT_EQ(first.error, "");
  ASSERT_EQ(first.images.size(), 1u);
  EXPECT_TRUE(ShowsPage(first.images[0].picture, page, 1, 1));
  EXPECT_EQ(p.Frame(page, kPalette, 2, t0 + 100ms), "") << "a still picture costs nothing";
  page.pixels[5] = 14;
  EXPECT_EQ(ReadKitty(p.Frame(page, kPalette, 3, t0 + 200ms)).images.size(), 1u);
  const auto left = ReadKitty(p.LeaveBytes());
  EXPECT_EQ(left.deleted.size(), 2u);
  EXPECT_TRUE(p.Wanted(3)) << "coming back draws the picture whole";
  const auto again = ReadKitty(p.Frame(page, kPalette, 3, t0 + 300ms));
  EXPECT_EQ(again.order.size(), 1u) << "nothing left to delete";
}

// A click lands on the page pixel that the image shows under the cell's
// middle, margins around the exact picture included.
TEST(KittyFrames, CellsToThePagePixelsTheImageShowsThere) {
  struct Case {
    GraphicsScale scale;
    int column, row;
    std::pair<int, int> pixel;
  } cases[] = {
      // Cells of 10 x 20: the 640 x 350 page at 1 x 1 from pixel (80, 75),
      // i.e. cell 9 across and cell 4 down, 15 pixels into it.
      {GraphicsScale::kExact, 9, 5, {5, 15}},
      {GraphicsScale::kExact, 1, 1, {0, 0}},        // the margin: the page's corner
      {GraphicsScale::kExact, 41, 13, {325, 175}},  // (405, 250) on the screen
      {GraphicsScale::kExact, 80, 25, {639, 349}},
      // Smooth: the page over all 80 x 25 cells.
      {GraphicsScale::kSmooth, 1, 1, {4, 7}},
      {GraphicsScale::kSmooth, 41, 13, {324, 175}},
  };
  for (const Case& c : cases) {
    GraphicsPresenter p;
    GraphicsPresenter::Terminal t;
    t.kind = GraphicsKind::kKitty;
    t.scale = c.scale;
    p.SetTerminal(t);
    p.SetWindow(80, 25, 10, 20);
    EXPECT_EQ(p.PixelAt(c.column, c.row, 640, 350), c.pixel) << c.column << "," << c.row;
  }
}

}  // namespace
