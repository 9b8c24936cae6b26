// What each record draws or sets, compared with the same drawing made with
// the platform's calls: where the records land for both versions, the
// sector's full-turn rule, rotated and plain arcs, the colour a flood fill
// leaves, the font in a user fill pattern, and texts of odd lengths.
#include <functional>
#include <string>

#include "graphics/picture_arc.h"
#include "picture_fixture.h"

namespace {

using picturetest::PictureTest;
using pc::operator""_cp;

// The platform's settings as the reader hands them over for its reset state
// (the thickness 0 there is refused, so lines stay solid and thin).
void ResetSettings() {
  pc::SetLineStyle(pc::kSolidLn, 0xFFFF, pc::kNormWidth);
  pc::SetColor(15);
  pc::SetFillStyle(pc::kSolidFill, 15);
  gfx::SetTextFont(0, 0, 3, 3);
}

struct Placement {
  const char* record;           // in the picture's own coordinates
  std::function<void()> moved;  // what lands on the page, moved by (+100, +20)
};

// A 1.00 picture loaded at (100, 20) lands 100 to the right and 20 lower;
// a 1.01 picture whose origin is (100, 20) loaded at (200, 40) too. Only x
// and y fields move: radii, angles and colours stay.
TEST_F(PictureTest, RecordsLandMovedByTheLoadPointLessTheOrigin) {
  const Placement cases[] = {
      {"line 10 10 60 30", [] { pc::Line(110, 30, 160, 50); }},
      {"rectangle 10 10 60 30", [] { pc::Rectangle(110, 30, 160, 50); }},
      {"bar 60 30 10 10", [] { pc::Bar(160, 50, 110, 30); }},
      {"arc 50 50 40 20 30 200 0", [] { pc::Ellipse(150, 70, 30, 200, 40, 20); }},
      {"sector 50 50 30 200 40 20", [] { pc::Sector(150, 70, 30, 200, 40, 20); }},
      {"text 10 10 \"Ab\"", [] { pc::OutTextXY(110, 30, "Ab"_cp); }},
  };
  const std::string headers[] = {"version 1.00\n", "version 1.01\norigin 100 20\n"};
  const std::int16_t at[][2] = {{100, 20}, {200, 40}};
  for (int v = 0; v < 2; ++v)
    for (const Placement& c : cases) {
      SCOPED_TRACE(headers[v] + c.record);
      pc::SetActivePage(1);
      pc::ClearDevice();
      pc::SetActivePage(0);
      pc::ClearDevice();
      ASSERT_EQ(
          Load(headers[v] + "colour 14\nfill colour 2\n" + c.record + "\n", at[v][0], at[v][1]),
          gfx::kPictureDrawn);
      Reference([&] {
        ResetSettings();
        pc::SetColor(14);
        pc::SetFillStyle(pc::kSolidFill, 2);
        c.moved();
      });
      EXPECT_GT(InkOnPage(0), 0);
      EXPECT_TRUE(PagesEqual());
    }
}

TEST_F(PictureTest, OriginOfAVersion101PictureMovesItUpAndLeft) {
  ASSERT_EQ(Load("version 1.01\norigin 100 20\nline 110 30 160 50\n"), gfx::kPictureDrawn);
  Reference([] {
    ResetSettings();
    pc::Line(10, 10, 60, 30);
  });
  EXPECT_TRUE(PagesEqual());
}

TEST_F(PictureTest, FloodFillMovesItsSeedAndKeepsItsBorderColour) {
  ASSERT_EQ(
      Load("version 1.00\ncolour 4\nrectangle 10 10 60 40\nfill colour 2\nfill 20 20 4\n", 100, 20),
      gfx::kPictureDrawn);
  EXPECT_EQ(pc::GetPixel(130, 40), 2);  // inside the moved rectangle
  EXPECT_EQ(pc::GetPixel(30, 20), 0);   // the unmoved place stays empty
}

TEST_F(PictureTest, SectorOfAFullTurnIsAFilledEllipse) {
  struct Case {
    int start, end;
    bool ellipse;
  };
  for (const Case& c : {Case{0, 360, true}, Case{360, 0, true}, Case{-90, 270, true},
                        Case{0, 359, false}, Case{0, 720, false}}) {
    SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.end));
    pc::SetActivePage(1);
    pc::ClearDevice();
    pc::SetActivePage(0);
    pc::ClearDevice();
    ASSERT_EQ(Load("version 1.00\nfill colour 3\nsector 200 100 " + std::to_string(c.start) + " " +
                   std::to_string(c.end) + " 80 40\n"),
              gfx::kPictureDrawn);
    Reference([&] {
      ResetSettings();
      pc::SetFillStyle(pc::kSolidFill, 3);
      if (c.ellipse)
        pc::FillEllipse(200, 100, 80, 40);
      else
        pc::Sector(200, 100, c.start, c.end, 80, 40);
    });
    EXPECT_TRUE(PagesEqual());
  }
  // The 0/359 sector leaves its missing degree open: it is not the ellipse.
  pc::SetActivePage(1);
  pc::ClearDevice();
  ResetSettings();
  pc::SetFillStyle(pc::kSolidFill, 3);
  pc::FillEllipse(200, 100, 80, 40);
  pc::SetActivePage(0);
  pc::ClearDevice();
  ASSERT_EQ(Load("version 1.00\nfill colour 3\nsector 200 100 0 359 80 40\n"), gfx::kPictureDrawn);
  EXPECT_FALSE(PagesEqual());
}

TEST_F(PictureTest, ArcWithoutRotationIsThePlatformsEllipse) {
  ASSERT_EQ(Load("version 1.00\ncolour 10\narc 300 150 100 60 0 90 0\n"), gfx::kPictureDrawn);
  Reference([] {
    ResetSettings();
    pc::SetColor(10);
    pc::Ellipse(300, 150, 0, 90, 100, 60);
  });
  EXPECT_TRUE(PagesEqual());
  // The quarter from 0 to 90 degrees has nothing left of its centre.
  EXPECT_EQ(graphtest::CountPixels(200, 0, 95, 350), 0);
}

TEST_F(PictureTest, ArcWithRotationIsAPolylineThatOvershootsItsEnd) {
  ASSERT_EQ(Load("version 1.00\ncolour 10\narc 300 150 100 60 0 90 1\n"), gfx::kPictureDrawn);
  Reference([] {
    ResetSettings();
    pc::SetColor(10);
    pc::Ellipse(300, 150, 0, 90, 100, 60);
  });
  EXPECT_FALSE(PagesEqual());
  // The polyline runs 0.2 to 0.4 radians past 90 degrees: left of the centre.
  EXPECT_GT(graphtest::CountPixels(200, 0, 95, 150), 0);
  // Its points are the polyline's vertices.
  for (const gfx::ArcPoint& p : gfx::RotatedArcPoints(300, 150, 100, 60, 0, 90, 1))
    EXPECT_EQ(pc::GetPixel(p.x, p.y), 10) << p.x << "," << p.y;
}

// Segments off the screen are passed over; what shows is what every segment
// drawn would show, for thin and thick dashed lines and across the 16-bit wrap.
TEST_F(PictureTest, HugeRotatedArcDrawsWhatAllItsSegmentsWouldDraw) {
  struct Case {
    std::int16_t x, y, rx, ry;
    int thickness;
    bool shows;
  };
  // The circles of radius 30000 pass through (320, 175) whatever their turn;
  // the one about (32767, 175) runs beyond 32767, where coordinates wrap
  // (and its segments across the wrap cross the screen).
  for (const Case& c :
       {Case{320, 175, 30000, 150, 1, true}, Case{320, 30175, 30000, 30000, 3, true},
        Case{-29680, 175, 30000, 30000, 1, true}, Case{32767, 175, 32767, 32767, 3, true},
        Case{320, 175, 300, 200, 3, true}}) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.rx));
    for (int page : {0, 1}) {
      pc::SetActivePage(page);
      pc::ClearDevice();
      pc::SetLineStyle(pc::kDashedLn, 0, c.thickness);
      pc::SetColor(12);
    }
    pc::SetActivePage(0);
    gfx::DrawRotatedArc(c.x, c.y, c.rx, c.ry, -32768, 32767, 7);
    Reference([&] {
      const auto points = gfx::RotatedArcPoints(c.x, c.y, c.rx, c.ry, -32768, 32767, 7);
      pc::MoveTo(points.front().x, points.front().y);
      for (const auto& p : points) pc::LineTo(p.x, p.y);
    });
    EXPECT_EQ(InkOnPage(0) > 0, c.shows);
    EXPECT_TRUE(PagesEqual());
  }
}

TEST_F(PictureTest, FloodFillColourBecomesTheDrawingColourOfLaterRecords) {
  ASSERT_EQ(Load("version 1.00\n"
                 "colour 4\n"
                 "rectangle 10 10 60 40\n"
                 "colour 2\n"
                 "fill colour 1\n"
                 "fill 30 30 4\n"
                 "line 100 100 200 100\n"
                 "arc 300 100 20 20 0 360 0\n"),
            gfx::kPictureDrawn);
  EXPECT_EQ(pc::GetPixel(30, 30), 1);    // filled
  EXPECT_EQ(pc::GetPixel(150, 100), 4);  // the line in the fill's border colour, not 2
  EXPECT_EQ(pc::GetPixel(320, 100), 4);
  EXPECT_EQ(graphtest::CountPixels(0, 0, 640, 350, 2), 0);
}

// The eighth word's high byte is the FontIndex: 0 sends a later text to the
// built-in font even after a text font record chose a stroked one.
TEST_F(PictureTest, UserFillPatternSetsTheFontFromItsEighthWord) {
  struct Case {
    const char* pattern;
    gfx::FontIndex font;
  };
  for (const Case& c : {Case{"pattern 0xAA 0x55 0xAA 0x55 0xAA 0x55 0xAA 0x55", 0},
                        Case{"pattern 0xAA 0x55 0xAA 0x55 0xAA 0x55 0xAA 0x55 font 0", 0},
                        Case{"pattern 0xAA 0x55 0xAA 0x55 0xAA 0x55 0xAA 0x55 font 3", 3}}) {
    SCOPED_TRACE(c.pattern);
    pc::SetActivePage(1);
    pc::ClearDevice();
    pc::SetActivePage(0);
    pc::ClearDevice();
    ASSERT_EQ(Load(std::string("version 1.00\nfont 1 1 1\n") + c.pattern +
                   "\nfill colour 5\nbar 300 200 340 220\ntext 20 20 \"Квалификация\"\n"),
              gfx::kPictureDrawn);
    Reference([&] {
      ResetSettings();
      pc::SetFillPattern({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, 5);
      pc::Bar(300, 200, 340, 220);
      gfx::SetTextFont(c.font, 0, 1, 1);
      pc::OutTextXY(20, 20, "Квалификация"_cp);
    });
    EXPECT_TRUE(PagesEqual());
  }
  // And the two fonts do look different, so the cases above tell them apart.
  pc::ClearDevice();
  gfx::SetTextFont(0, 0, 1, 1);
  pc::OutTextXY(20, 20, "Квалификация"_cp);
  const auto bitmap = pc::ReadPageImage(0).pixels;
  pc::ClearDevice();
  gfx::SetTextFont(3, 0, 1, 1);
  pc::OutTextXY(20, 20, "Квалификация"_cp);
  EXPECT_NE(pc::ReadPageImage(0).pixels, bitmap);
}

TEST_F(PictureTest, FillStyleRecordEndsTheUserPattern) {
  ASSERT_EQ(Load("version 1.00\npattern 0xFF 0 0xFF 0 0xFF 0 0xFF 0 font 0\nfill style 9\n"
                 "fill colour 6\nbar 10 10 100 100\n"),
            gfx::kPictureDrawn);
  Reference([] {
    ResetSettings();
    pc::SetFillStyle(9, 6);
    pc::Bar(10, 10, 100, 100);
  });
  EXPECT_TRUE(PagesEqual());
}

TEST_F(PictureTest, LineStyleRecordGivesStyleThicknessAndPattern) {
  ASSERT_EQ(Load("version 1.00\nline style 4 3 0xF0F0\nline 10 100 300 100\n"), gfx::kPictureDrawn);
  Reference([] {
    ResetSettings();
    pc::SetLineStyle(pc::kUserBitLn, 0xF0F0, pc::kThickWidth);
    pc::Line(10, 100, 300, 100);
  });
  EXPECT_TRUE(PagesEqual());
}

TEST_F(PictureTest, TextFontRecordChoosesFontAndSteps) {
  ASSERT_EQ(Load("version 1.00\nfont 5 4 2\ntext 20 50 \"КВАЛИКС\"\n"), gfx::kPictureDrawn);
  Reference([] {
    ResetSettings();
    gfx::SetTextFont(5, 0, 4, 2);
    pc::OutTextXY(20, 50, "КВАЛИКС"_cp);
  });
  EXPECT_GT(InkOnPage(0), 0);
  EXPECT_TRUE(PagesEqual());
}

TEST_F(PictureTest, EmptyTextTakesSixBytesAndDrawsNothing) {
  const auto bytes = picturetest::Compile("version 1.00\ntext 20 20 \"\"\nline 10 60 90 60\n");
  ASSERT_EQ(bytes.size(), 50u + 2 + 2 + 6 + 8);
  ASSERT_EQ(LoadBytes(bytes), gfx::kPictureDrawn);
  Reference([] {
    ResetSettings();
    pc::Line(10, 60, 90, 60);
  });
  EXPECT_TRUE(PagesEqual());
}

// A text of 300 characters keeps its first 255; the whole record is skipped,
// so the record after it is read from the right place.
TEST_F(PictureTest, TextLongerThan255CharactersKeeps255) {
  const int x = 400 - 8 * 255;  // the 256th character would begin at x = 400
  const std::string text = std::string(255, 'A') + std::string(45, 'B');
  ASSERT_EQ(Load("version 1.00\ntext " + std::to_string(x) + " 100 \"" + text +
                 "\"\nline 10 200 90 200\n"),
            gfx::kPictureDrawn);
  Reference([&] {
    ResetSettings();
    pc::OutTextXY(x, 100, pc::ShortString(std::string(255, 'A')));
    pc::Line(10, 200, 90, 200);
  });
  EXPECT_TRUE(PagesEqual());
  EXPECT_GT(graphtest::CountPixels(392, 100, 8, 8), 0);
  EXPECT_EQ(graphtest::CountPixels(400, 100, 8, 8), 0);
}

TEST_F(PictureTest, CharactersAreTheLowBytesOfTheirWords) {
  ASSERT_EQ(Load("version 1.00\ntext 20 20 \"\\w1241\\wFF42\"\n"), gfx::kPictureDrawn);
  Reference([] {
    ResetSettings();
    pc::OutTextXY(20, 20, "AB"_cp);
  });
  EXPECT_TRUE(PagesEqual());
}

}  // namespace
