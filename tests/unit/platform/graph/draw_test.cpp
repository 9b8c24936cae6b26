// The graphics library's start-up, pages and drawing primitives, checked
// pixel by pixel against small golden pictures.
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "fixture.h"
#include "platform/graph/ega.h"
#include "platform/input/mouse.h"
#include "reference_draw.h"

namespace {

using graphtest::CountPixels;
using graphtest::GraphTest;
using graphtest::Picture;

// Leaves graphics closed when a test begins, so the test makes its own InitGraph call and can
// inspect the results. The tests using it delete the fixture's egavga.bgi first, so that only the
// file they create can be found.
class NoGraphTest : public GraphTest {
  bool StartGraph() const override { return false; }
};
// Turns off the driver file as well as the start-up, so InitGraph has nothing to find.
class NoDriverTest : public GraphTest {
  bool WithDriver() const override { return false; }
  bool StartGraph() const override { return false; }
};

// Looks at the raw plane bytes instead of calling GetPixel, so it also works while graphics is
// closed and covers the memory of both pages.
bool PlanesBlank() {
  for (const auto& plane : pc::TheHardware().graph.ega.planes)
    for (std::uint8_t b : plane)
      if (b) return false;
  return true;
}

// The page as colour numbers, read eight pixels at a time from the planes,
// agrees with the pixels one by one.
TEST_F(GraphTest, TheVisualPageAsImageHoldsEveryPixelsColour) {
  // Later random pixels may overwrite earlier ones. That does no harm, because the image is
  // compared with GetPixel and not with a list of what was drawn.
  std::mt19937 random(8);
  for (int i = 0; i < 3000; ++i)
    pc::PutPixel(static_cast<int>(random() % 640), static_cast<int>(random() % 350),
                 static_cast<int>(random() % 16));
  for (int x = 0; x < 16; ++x) pc::PutPixel(x, 0, x);  // each bit of two bytes, each colour
  const pc::PageImage page = pc::ReadVisualPage();
  ASSERT_EQ(page.width, 640);
  ASSERT_EQ(page.height, 350);
  // The image is row-major with 640 entries a row, so pixel (9, 2) is entry 2 * 640 + 9 = 1289.
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(page.pixels[static_cast<std::size_t>(y * 640 + x)], pc::GetPixel(x, y))
          << x << "," << y;
}

TEST_F(NoDriverTest, WithoutTheDriverFileGraphicsDoesNotStartAndDrawingHasNoEffect) {
  EXPECT_EQ(pc::GetGraphMode(), -1);
  // InitGraph takes both variables by reference. The driver goes in as a request to detect and
  // comes back holding the error code on failure, as checked below.
  int driver = pc::kDetect, mode = 0;
  pc::InitGraph(driver, mode, pc::ShortString());
  EXPECT_EQ(pc::GraphResult(), pc::kGrFileNotFound);
  EXPECT_EQ(driver, pc::kGrFileNotFound);
  EXPECT_EQ(pc::GetGraphMode(), -1);
  EXPECT_FALSE(pc::TheHardware().graphics_active);
  // Choosing a mode must not bring graphics up by the back door: after the failed start the mode
  // stays -1.
  pc::SetGraphMode(1);
  EXPECT_EQ(pc::GetGraphMode(), -1);
  // One call of each kind of drawing. The error is read once after all of them, so the check shows
  // that it was set but not by which call.
  pc::PutPixel(1, 1, 15);
  pc::Bar(0, 0, 100, 100);
  pc::Line(0, 0, 639, 349);
  pc::FillEllipse(50, 50, 20, 20);
  pc::OutTextXY(0, 0, pc::ShortString("text"));
  pc::FloodFill(300, 300, 15);
  EXPECT_EQ(pc::GraphResult(), pc::kGrNoInitGraph);
  EXPECT_TRUE(PlanesBlank());
}

TEST_F(NoGraphTest, TheDriverFileIsFoundWhateverItsCase) {
  for (const char* name : {"EGAVGA.BGI", "EgaVga.Bgi", "egavga.bgi"}) {
    // Clears away the lower-case file so that the spelling under test is the only driver present.
    std::filesystem::remove(Dir() / "egavga.bgi");
    Touch(name);
    int driver = pc::kDetect, mode = 0;
    pc::InitGraph(driver, mode, pc::ShortString());
    EXPECT_EQ(pc::GraphResult(), pc::kGrOk) << name;
    EXPECT_EQ(driver, pc::kEgaDriver);
    EXPECT_EQ(mode, pc::kEgaHi);
    // Closing here lets the next spelling begin from closed graphics, so its InitGraph has to
    // search for the file again.
    pc::CloseGraph();
    std::filesystem::remove(Dir() / name);
  }
}

TEST_F(NoGraphTest, InitGraphLooksInTheDirectoryGiven) {
  std::filesystem::create_directory(Dir() / "drivers");
  Touch("drivers/EGAVGA.BGI");
  // With the copy in the main directory gone, success can only come from the file in the directory
  // passed in.
  std::filesystem::remove(Dir() / "egavga.bgi");
  int driver = pc::kDetect, mode = 0;
  pc::InitGraph(driver, mode, pc::ShortString("drivers"));
  EXPECT_EQ(pc::GraphResult(), pc::kGrOk);
}

TEST_F(GraphTest, ModeOneScreenAndTheModeQueries) {
  EXPECT_EQ(pc::GetGraphMode(), 1);
  EXPECT_EQ(pc::GetMaxX(), 639);
  EXPECT_EQ(pc::GetMaxY(), 349);
  // A page of 350 rows needs 350 * 80 = 28000 bytes in each plane, but pages start 32768 bytes
  // apart, so page 1 begins at half of the 64K segment.
  EXPECT_EQ(pc::PageOffset(1), 32768u);
  // A refused mode reports an error and leaves the current mode running.
  pc::SetGraphMode(7);
  EXPECT_EQ(pc::GraphResult(), pc::kGrInvalidMode);
  EXPECT_EQ(pc::GetGraphMode(), 1);
  pc::SetGraphMode(0);
  EXPECT_EQ(pc::GetMaxY(), 199);
  // With 200 rows a page takes 16000 bytes and the spacing drops to 16384, which makes room for
  // four pages. Page 3 starts at 49152.
  EXPECT_EQ(pc::PageOffset(3), 3u * 16384);
  pc::SetGraphMode(1);
  pc::CloseGraph();
  EXPECT_EQ(pc::GetGraphMode(), -1);
}

TEST_F(GraphTest, TheMouseDriverCountsPixelsWhileGraphicsIsActive) {
  pc::MouseInstallDriver(true);
  // 637 is deliberately no multiple of 8: with graphics active it must come back exactly.
  pc::MouseQueueChange(637, 345, 0);
  EXPECT_EQ(pc::MousePositionX(), 637);
  EXPECT_EQ(pc::MousePositionY(), 345);
  pc::CloseGraph();
  // The same movement after closing is reported in steps of 8, so 637 becomes 79 * 8 = 632.
  pc::MouseQueueChange(637, 345, 0);
  EXPECT_EQ(pc::MousePositionX(), 632);
}

TEST_F(GraphTest, APixelLandsInTheFourPlanesAtItsByteAndBit) {
  // Colour 10 has bits 1 and 3 set, so only planes 1 and 3 may receive the pixel.
  pc::PutPixel(9, 2, 0b1010);
  const auto& planes = pc::TheHardware().graph.ega.planes;
  // Each row takes 80 bytes and each byte eight pixels. Pixel 9 of row 2 is therefore in byte 2 *
  // 80 + 1 = 161, at bit 0x80 >> 1 = 0x40.
  const std::size_t at = 2 * 80 + 1;
  EXPECT_EQ(planes[0][at], 0x00);
  EXPECT_EQ(planes[1][at], 0x40);
  EXPECT_EQ(planes[2][at], 0x00);
  EXPECT_EQ(planes[3][at], 0x40);
  EXPECT_EQ(pc::GetPixel(9, 2), 10);
  pc::PutPixel(9, 2, 0);
  EXPECT_EQ(pc::GetPixel(9, 2), 0);
  // Points just past the left, right and bottom edges. Without a bounds check x = 640 would run on
  // into the first byte of row 1.
  pc::PutPixel(-1, 0, 15);
  pc::PutPixel(640, 0, 15);
  pc::PutPixel(0, 350, 15);
  EXPECT_EQ(CountPixels(0, 0, 640, 350), 0);
}

TEST_F(GraphTest, PagesDoNotTouchEachOther) {
  pc::SetActivePage(1);
  pc::SetFillStyle(pc::kSolidFill, 9);
  pc::Bar(0, 0, 639, 349);
  EXPECT_EQ(CountPixels(0, 0, 640, 350, 9), 640 * 350);
  pc::SetActivePage(0);
  EXPECT_EQ(CountPixels(0, 0, 640, 350), 0);
  // The last pixel of the page is used because pixels.back() below reads the same spot on
  // whichever page is visible.
  pc::PutPixel(639, 349, 4);
  pc::SetActivePage(1);
  EXPECT_EQ(pc::GetPixel(639, 349), 9);
  pc::ClearDevice();  // the active page only
  EXPECT_EQ(CountPixels(0, 0, 640, 350), 0);
  pc::SetActivePage(0);
  EXPECT_EQ(pc::GetPixel(639, 349), 4);

  // The visual page is chosen apart from the active one. Page 1 was just cleared and page 0 still
  // holds colour 4, so the two reads tell the pages apart.
  pc::SetVisualPage(1);
  EXPECT_EQ(pc::ReadVisualPage().pixels.back(), 0);
  pc::SetVisualPage(0);
  EXPECT_EQ(pc::ReadVisualPage().pixels.back(), 4);
  // This mode has pages 0 and 1 only. The refused number must leave the active page at 0.
  pc::SetActivePage(2);
  EXPECT_EQ(pc::GraphResult(), pc::kGrError);
  EXPECT_EQ(pc::GetActivePage(), 0);
}

TEST_F(GraphTest, DrawingAfterAPlaneCopyLeftWriteModeOneStillDraws) {
  // A word written to an index port carries the register number in its low byte and the value in
  // its high byte: register 5 receives 1.
  pc::PortOutWord(pc::kGcIndexPort, 0x0105);   // write mode 1
  pc::PortOutWord(pc::kSeqIndexPort, 0x0102);  // plane 0 only
  // Drawing has to set up the registers for itself. With the settings above still in force, the
  // latches would be written instead of the colour, and into plane 0 alone, so reading 15 proves
  // that both were overridden.
  pc::PutPixel(0, 0, 15);
  EXPECT_EQ(pc::GetPixel(0, 0), 15);
  // Selects the mode register again so that the data port shows it: drawing leaves write mode 0
  // behind.
  pc::PortOut(pc::kGcIndexPort, pc::kGcMode);
  EXPECT_EQ(pc::PortIn(pc::kGcDataPort), 0);
}

TEST_F(GraphTest, LinesInEveryDirection) {
  pc::SetColor(3);
  // Both end points are drawn. The row is y = 2x/5 rounded, so x = 0 to 5 gives rows 0, 0, 1, 1,
  // 2, 2.
  pc::Line(0, 0, 5, 2);
  // This line runs upwards and the next one from right to left, so steps in the negative direction
  // are covered too.
  pc::Line(7, 4, 7, 0);
  pc::Line(5, 4, 0, 4);
  EXPECT_EQ(Picture(0, 0, 8, 5),
            "33.....3\n"
            "..33...3\n"
            "....33.3\n"
            ".......3\n"
            "333333.3\n");
}

TEST_F(GraphTest, LineToMovesTheCurrentPositionAndLineDoesNot) {
  pc::MoveTo(2, 3);
  // Line takes both its ends as arguments and must leave the position at (2, 3), from where LineTo
  // then starts.
  pc::Line(10, 10, 20, 10);
  EXPECT_EQ(pc::GetX(), 2);
  pc::LineTo(6, 3);
  EXPECT_EQ(pc::GetX(), 6);
  EXPECT_EQ(pc::GetY(), 3);
  // From x = 2 to x = 6 with both ends included makes five pixels.
  EXPECT_EQ(CountPixels(2, 3, 5, 1, 15), 5);
  // ClearDevice also sends the current position home to (0, 0).
  pc::ClearDevice();
  EXPECT_EQ(pc::GetX(), 0);
}

// The pattern handed to SetLineStyle and the one that should appear, with the high bit for the
// first pixel. Only the user style takes its bits from the caller, so the others pass 0.
struct StyleCase {
  int style;
  std::uint16_t user;
  std::uint16_t expected;
};

TEST_F(GraphTest, LineStylesRepeatTheirPatternFromTheFirstPixel) {
  const StyleCase cases[] = {{pc::kSolidLn, 0, 0xFFFF},
                             {pc::kDottedLn, 0, 0xCCCC},
                             {pc::kCenterLn, 0, 0xFC78},
                             {pc::kDashedLn, 0, 0xF8F8},
                             {pc::kUserBitLn, 0x8001, 0x8001}};
  for (const StyleCase& c : cases) {
    pc::ClearDevice();
    pc::SetLineStyle(c.style, c.user, pc::kNormWidth);
    // Starting at x = 3, off a byte boundary, would expose a pattern counted from the screen's
    // edge and not from the line's start.
    pc::Line(3, 5, 3 + 31, 5);  // two repeats of the pattern
    for (int i = 0; i < 32; ++i) {
      // Pixel 0 tests bit 0x8000 and pixel 16 tests it again. For 0xCCCC this gives two pixels on,
      // two off, and so on.
      const bool on = c.expected & (0x8000 >> (i % 16));
      EXPECT_EQ(pc::GetPixel(3 + i, 5), on ? 15 : 0) << "style " << c.style << " pixel " << i;
    }
  }
}

TEST_F(GraphTest, ClearBitsOfALineStyleLeaveThePixelsAsTheyWere) {
  pc::SetFillStyle(pc::kSolidFill, 2);
  // Lays colour 2 under the line, so that a skipped pixel can be told from one painted with the
  // background colour.
  pc::Bar(0, 0, 15, 0);
  pc::SetLineStyle(pc::kDottedLn, 0, pc::kNormWidth);
  pc::Line(0, 0, 15, 0);
  EXPECT_EQ(Picture(0, 0, 16, 1), "FF22FF22FF22FF22\n");
}

TEST_F(GraphTest, ThickLinesAreThreePixelsAcrossTheirMajorDirection) {
  pc::SetLineStyle(pc::kSolidLn, 0, pc::kThickWidth);
  pc::SetColor(1);
  // A mostly horizontal line is widened up and down: y = 1 covers rows 0 to 2, while its length
  // stays x = 1 to 6.
  pc::Line(1, 1, 6, 1);
  // A mostly upright line is widened sideways. Its centre is x = 9 in rows 0 and 1 and x = 10
  // below, so the columns go from 8..10 to 9..11.
  pc::Line(9, 0, 10, 4);
  EXPECT_EQ(Picture(0, 0, 12, 5),
            ".111111.111.\n"
            ".111111.111.\n"
            ".111111..111\n"
            ".........111\n"
            ".........111\n");
}

TEST_F(GraphTest, AnInvalidLineStyleIsRefusedAndKeepsTheSettings) {
  pc::SetLineStyle(pc::kDottedLn, 0, pc::kNormWidth);
  pc::SetLineStyle(pc::kSolidLn, 1, 0);  // thickness 0, as the picture reader's reset passes
  EXPECT_EQ(pc::GraphResult(), pc::kGrError);
  pc::SetLineStyle(5, 0, pc::kNormWidth);
  EXPECT_EQ(pc::GraphResult(), pc::kGrError);
  // The two pixels on and two off show that the dotted style set first is still in force after
  // both refusals.
  pc::Line(0, 0, 3, 0);
  EXPECT_EQ(Picture(0, 0, 4, 1), "FF..\n");
}

TEST_F(GraphTest, RectangleOutlinesWithCornersInAnyOrder) {
  pc::SetColor(5);
  // The corners come as bottom right, then top left. The outline still includes both: columns 0 to
  // 4, rows 0 to 3.
  pc::Rectangle(4, 3, 0, 0);
  EXPECT_EQ(Picture(0, 0, 6, 5),
            "55555.\n"
            "5...5.\n"
            "5...5.\n"
            "55555.\n"
            "......\n");
}

// One library call and the picture it should leave. Each case runs on a cleared page, and the text
// names it in failure messages.
struct OffScreenCase {
  const char* what;
  std::function<void()> draw;
  // What must land on a blank page, drawn on a copy of it: by hand where it
  // is plain, else with the reference drawing of the same call.
  std::function<void(graphref::Canvas&)> expected;
};

TEST_F(GraphTest, ShapesPartlyOrWhollyOffTheScreenAndHugeCoordinates) {
  const OffScreenCase cases[] = {
      // 16-bit arguments: wrapped (to 31072 and -31072), drawn where they land.
      {"wrapped line", [] { pc::Line(-100000, 5, 100000, 5); },
       [](graphref::Canvas& c) {
         // The wrapped ends lie far off both sides of the screen, so the whole of row 5 is
         // covered.
         for (int x = 0; x < 640; ++x) c.Plot(x, 5, 15);
       }},
      {"line from off the screen", [] { pc::Line(-5, -5, 5, 5); },
       [](graphref::Canvas& c) {
         // The part from (-5, -5) to (-1, -1) is cut off, and the rest must stay on the same
         // diagonal.
         for (int i = 0; i <= 5; ++i) c.Plot(i, i, 15);
       }},
      {"rectangle round the screen", [] { pc::Rectangle(-10, -10, 700, 400); },
       [](graphref::Canvas&) {}},
      {"bar to a wrapped corner", [] { pc::Bar(630, 340, 70000, 70000); },
       [](graphref::Canvas& c) {
         // 70000 wraps to 70000 - 65536 = 4464, still beyond the right and bottom edges, so the
         // bar fills columns 630 to 639 of rows 340 to 349.
         for (int y = 340; y < 350; ++y) c.FillSpan(y, 630, 639);
       }},
      {"ellipse of the largest radii", [] { pc::Ellipse(320, 175, 0, 360, 65535, 65535); },
       [](graphref::Canvas& c) { graphref::Ellipse(c, 320, 175, 0, 360, 65535, 65535); }},
      {"filled ellipse over the whole screen", [] { pc::FillEllipse(0, 0, 1000, 1000); },
       [](graphref::Canvas& c) { graphref::FillEllipse(c, 0, 0, 1000, 1000); }},
      {"sector from the corner", [] { pc::Sector(639, 349, 10, 300, 40000, 2); },
       [](graphref::Canvas& c) { graphref::Sector(c, 639, 349, 10, 300, 40000, 2); }},
      {"flood fill from off the screen", [] { pc::FloodFill(-1, 0, 15); },
       [](graphref::Canvas&) {}},
      {"text off the screen", [] { pc::OutTextXY(-32768, 32767, pc::ShortString("off")); },
       [](graphref::Canvas&) {}},
  };
  for (const OffScreenCase& c : cases) {
    SCOPED_TRACE(c.what);
    pc::ClearDevice();
    // The copy has to be taken after the page is cleared and before the library draws, or it would
    // already contain the result.
    graphref::Canvas expected = graphref::Canvas::OfActivePage();
    c.expected(expected);
    c.draw();
    const std::vector<std::uint8_t> page = pc::ReadPageImage(0).pixels;
    ASSERT_EQ(page.size(), expected.pixels().size());
    int wrong = 0;
    // Counting the differences gives one message for a bad case instead of one for each of 224000
    // pixels.
    for (std::size_t i = 0; i < page.size(); ++i) wrong += page[i] != expected.pixels()[i];
    EXPECT_EQ(wrong, 0) << "pixels unlike the reference drawing";
    // Nothing lands outside the page drawn on.
    pc::SetActivePage(1);
    EXPECT_EQ(CountPixels(0, 0, 640, 350), 0);
    // The next round's ClearDevice, copy and drawing all work on the active page, so page 0 must
    // be selected again.
    pc::SetActivePage(0);
  }
}

// A fill style number with its eight rows of pattern, top row first and the high bit leftmost.
struct PatternCase {
  int style;
  pc::FillPatternType rows;
};

TEST_F(GraphTest, BarsFillWithEachPatternSetBitsInTheFillColourClearBitsInTheBackground) {
  const PatternCase cases[] = {
      {0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {2, {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
      {3, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
      {4, {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70}},
      {5, {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1}},
      {6, {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B}},
      {7, {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}},
      {8, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
      {9, {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33}},
      {10, {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}},
      {11, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
  };
  for (const PatternCase& c : cases) {
    pc::SetFillStyle(pc::kSolidFill, 7);
    pc::Bar(0, 0, 31, 15);  // something for an opaque fill to cover
    pc::SetFillStyle(c.style, 14);
    // The bar spans columns 3 to 28 and rows 1 to 14, so its first and last bytes are only partly
    // covered and the pixels beside them must keep colour 7.
    pc::Bar(3, 1, 28, 14);  // not on a byte or pattern boundary: aligned to the screen
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x) {
        int want = 7;
        // The pattern is looked up by screen position, not by distance from the bar's corner. For
        // style 3 at (6, 1), row 1 is 0x02 and 0x80 >> 6 is 0x02, so the pixel gets colour 14.
        // Clear bits inside the bar must become 0, not stay 7.
        if (x >= 3 && x <= 28 && y >= 1 && y <= 14)
          want = (c.rows[static_cast<std::size_t>(y % 8)] & (0x80 >> (x % 8))) ? 14 : 0;
        ASSERT_EQ(pc::GetPixel(x, y), want) << "pattern " << c.style << " at " << x << "," << y;
      }
  }
}

TEST_F(GraphTest, UserPatternsAndInvalidPatternNumbers) {
  const pc::FillPatternType checker{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  pc::SetFillPattern(checker, 12);
  // Row 0 uses 0xAA, whose bits begin 1010, and row 1 uses 0x55, which begins 0101. Four columns
  // are enough to see both.
  pc::Bar(0, 0, 3, 1);
  EXPECT_EQ(Picture(0, 0, 4, 2), "C.C.\n.C.C\n");
  // A number past the user fill is refused with an error.
  pc::SetFillStyle(13, 1);
  EXPECT_EQ(pc::GraphResult(), pc::kGrError);
  // Switching to solid first makes sure that the next call brings back the stored pattern and does
  // not merely keep the current one.
  pc::SetFillStyle(pc::kSolidFill, 1);
  pc::SetFillStyle(pc::kUserFill, 2);  // the last user pattern again
  pc::Bar(0, 0, 3, 0);
  EXPECT_EQ(Picture(0, 0, 4, 1), "2.2.\n");
}

TEST_F(GraphTest, EllipseOutline) {
  pc::SetColor(6);
  // The picture is 2 * 5 + 1 = 11 columns by 2 * 3 + 1 = 7 rows, because the centre pixel lies
  // between the two halves.
  pc::Ellipse(5, 3, 0, 360, 5, 3);
  EXPECT_EQ(Picture(0, 0, 11, 7),
            "...66666...\n"
            ".66.....66.\n"
            "6.........6\n"
            "6.........6\n"
            "6.........6\n"
            ".66.....66.\n"
            "...66666...\n");
}

// A start and end angle in degrees and where pixels should be found. The axis ends are listed
// apart since they belong to no quadrant.
struct ArcCase {
  int start, end;
  // The quadrants (1 top right, 2 top left, 3 bottom left, 4 bottom right)
  // holding pixels of the arc, and the axis ends it must reach.
  bool quadrants[4];
  bool right, top, left, bottom;
};

TEST_F(GraphTest, ArcsStartAndEndExactlyAtTheQuadrantBoundaries) {
  // Angles run anticlockwise from the right. A start greater than the end passes through 0, so 270
  // to 90 covers quadrants 4 and 1, and -90 to 0 means the same as 270 to 360.
  const ArcCase cases[] = {
      {0, 90, {true, false, false, false}, true, true, false, false},
      {90, 180, {false, true, false, false}, false, true, true, false},
      {180, 270, {false, false, true, false}, false, false, true, true},
      {270, 360, {false, false, false, true}, true, false, false, true},
      {-90, 0, {false, false, false, true}, true, false, false, true},
      {270, 90, {true, false, false, true}, true, true, false, true},
      {0, 360, {true, true, true, true}, true, true, true, true},
      {45, 405, {true, true, true, true}, true, true, true, true},
  };
  const int cx = 100, cy = 100, rx = 40, ry = 25;
  for (const ArcCase& c : cases) {
    pc::ClearDevice();
    pc::Ellipse(cx, cy, c.start, c.end, rx, ry);
    // The four windows leave out the centre row and column. The top right one, for example, covers
    // x = 101 to 140 and y = 75 to 99, so a pixel on an axis end cannot count for a neighbouring
    // quadrant.
    const bool in[4] = {
        CountPixels(cx + 1, cy - ry, rx, ry) > 0, CountPixels(cx - rx, cy - ry, rx, ry) > 0,
        CountPixels(cx - rx, cy + 1, rx, ry) > 0, CountPixels(cx + 1, cy + 1, rx, ry) > 0};
    for (int q = 0; q < 4; ++q)
      EXPECT_EQ(in[q], c.quadrants[q]) << c.start << ".." << c.end << " quadrant " << q + 1;
    // The axis ends are tested one by one, because an arc that ends at a boundary must include the
    // boundary pixel itself.
    EXPECT_EQ(pc::GetPixel(cx + rx, cy) != 0, c.right) << c.start << ".." << c.end;
    EXPECT_EQ(pc::GetPixel(cx, cy - ry) != 0, c.top) << c.start << ".." << c.end;
    EXPECT_EQ(pc::GetPixel(cx - rx, cy) != 0, c.left) << c.start << ".." << c.end;
    EXPECT_EQ(pc::GetPixel(cx, cy + ry) != 0, c.bottom) << c.start << ".." << c.end;
  }
}

TEST_F(GraphTest, AnArcOfEqualAnglesIsOnePointAndThicknessWidensArcs) {
  // Rows grow downwards, so 90 degrees at radius 10 is the pixel above the centre, (50, 40).
  pc::Ellipse(50, 50, 90, 90, 10, 10);
  EXPECT_EQ(CountPixels(0, 0, 100, 100), 1);
  EXPECT_EQ(pc::GetPixel(50, 40), 15);
  pc::ClearDevice();
  pc::SetLineStyle(pc::kDottedLn, 0, pc::kThickWidth);  // arcs ignore the style
  pc::Ellipse(50, 50, 0, 360, 10, 10);
  EXPECT_EQ(Picture(58, 49, 5, 3), ".FFF.\n.FFF.\n.FFF.\n");  // x 59..61 round 60
}

TEST_F(GraphTest, FillEllipseFillsInsideTheOutline) {
  pc::SetColor(4);
  pc::SetFillStyle(pc::kSolidFill, 2);
  // The same ellipse as in the outline test: the outline keeps its shape and colour, and the fill
  // takes only the pixels within it.
  pc::FillEllipse(5, 3, 5, 3);
  EXPECT_EQ(Picture(0, 0, 11, 7),
            "...44444...\n"
            ".442222244.\n"
            "42222222224\n"
            "42222222224\n"
            "42222222224\n"
            ".442222244.\n"
            "...44444...\n");
}

TEST_F(GraphTest, SectorFillsOnlyItsSlice) {
  pc::SetColor(1);
  pc::SetFillStyle(pc::kSolidFill, 2);
  // Angles 0 to 90 make the top right quarter, bounded by the arc and by two radii along the axes.
  pc::Sector(100, 100, 0, 90, 30, 20);
  EXPECT_EQ(pc::GetPixel(110, 95), 2);  // inside the slice
  EXPECT_EQ(pc::GetPixel(90, 95), 0);   // other quadrants stay empty
  EXPECT_EQ(pc::GetPixel(110, 105), 0);
  EXPECT_EQ(pc::GetPixel(115, 100), 1);  // the radii are outlined
  EXPECT_EQ(pc::GetPixel(100, 90), 1);
  EXPECT_EQ(pc::GetPixel(130, 100), 1);  // the arc
  // Everything in columns 70 to 98, and the block below and to the right of the centre, must be
  // untouched. The radii on the axes lie outside both windows.
  EXPECT_EQ(CountPixels(70, 60, 29, 80) + CountPixels(101, 101, 40, 40), 0);
}

TEST_F(GraphTest, FloodFillOfARingLeavesItsHoleAndTheOutside) {
  pc::SetColor(15);
  pc::Ellipse(100, 100, 0, 360, 40, 30);
  pc::Ellipse(100, 100, 0, 360, 20, 15);
  pc::SetFillStyle(pc::kSolidFill, 4);
  // The seed lies between the inner outline at x = 120 and the outer one at x = 140.
  pc::FloodFill(130, 100, 15);
  EXPECT_EQ(pc::GetPixel(130, 100), 4);
  EXPECT_EQ(pc::GetPixel(70, 100), 4);   // round the ring
  EXPECT_EQ(pc::GetPixel(100, 100), 0);  // the hole
  EXPECT_EQ(pc::GetPixel(10, 10), 0);    // the outside
  EXPECT_EQ(pc::GetPixel(100, 131), 0);

  pc::SetFillStyle(pc::kSolidFill, 2);
  // The outer outline in colour 15 holds this fill back, so the ring keeps colour 4 and the hole
  // stays empty.
  pc::FloodFill(0, 0, 15);  // a seed outside fills the outside
  EXPECT_EQ(pc::GetPixel(639, 349), 2);
  EXPECT_EQ(pc::GetPixel(130, 100), 4);
  EXPECT_EQ(pc::GetPixel(100, 100), 0);
}

TEST_F(GraphTest, FloodFillWithAPatternThatPaintsTheBorderColour) {
  // A U shape whose arms make the scanline come back; the hatch pattern puts
  // the border colour inside, which must not stop or mislead the fill.
  pc::SetColor(9);
  pc::Rectangle(10, 10, 60, 50);
  // The wall ends at row 40, so the fill starts in the left arm, passes below it through rows 41
  // to 49 and climbs the right arm.
  pc::Line(30, 10, 30, 40);
  pc::PutPixel(45, 30, 3);  // a pixel of another colour is filled over
  // Colour 9 is also the border colour passed to FloodFill, so pixels already filled look like
  // border from then on.
  pc::SetFillStyle(7, 9);
  pc::FloodFill(20, 20, 9);
  const pc::FillPatternType hatch{0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88};
  for (int y = 11; y <= 49; ++y)
    for (int x = 11; x <= 59; ++x) {
      if (x == 30 && y <= 40) continue;  // the wall
      // Clear bits of the hatch must hold background colour, which also shows that the stray pixel
      // of colour 3 was covered.
      const int want = (hatch[static_cast<std::size_t>(y % 8)] & (0x80 >> (x % 8))) ? 9 : 0;
      ASSERT_EQ(pc::GetPixel(x, y), want) << x << "," << y;
    }
  // Nothing may leak into the areas above, below or to the right of the box.
  EXPECT_EQ(
      CountPixels(0, 0, 640, 10) + CountPixels(0, 51, 640, 299) + CountPixels(61, 0, 579, 350), 0);
}

TEST_F(GraphTest, FloodFillStopsAtDiagonalGapsAndOnASeedOfTheBorderColour) {
  pc::SetColor(15);
  pc::Line(0, 5, 5, 0);  // a diagonal wall closes the corner for a 4-connected fill
  pc::SetFillStyle(pc::kSolidFill, 3);
  // The wall is made of the pixels with x + y = 5. A step up, down or sideways changes that sum by
  // 1 and must hit it, while a diagonal step from (2, 2) to (3, 3) would slip through.
  pc::FloodFill(1, 1, 15);
  EXPECT_EQ(pc::GetPixel(1, 1), 3);
  EXPECT_EQ(pc::GetPixel(10, 10), 0);
  // A seed that already has the border colour fills nothing, so neither side of the wall changes.
  pc::FloodFill(5, 0, 15);  // on the border
  EXPECT_EQ(pc::GetPixel(10, 10), 0);
}

}  // namespace
