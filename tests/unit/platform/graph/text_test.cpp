// Text in the built-in bitmap font and in stroked fonts: placement, sizes,
// directions, the font table and the fall-back for missing or damaged files.
#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "platform/graph/bitmap_font.h"
#include "platform/graph/chr_font.h"
#include "tests/support/files.h"

namespace {

using graphtest::CountPixels;
using graphtest::GraphTest;
using graphtest::InkBox;
using graphtest::Picture;
using pc::ShortString;
using pc::operator""_cp;

using testsupport::ReadByteVector;
using testsupport::WriteBytes;

TEST(BitmapFont, TableHoldsAllGlyphsOfTheConsoleFont) {
  const auto psf = ReadByteVector("/usr/share/console-cyrillic/866_8x8.psf");
  ASSERT_GE(psf.size(), 4u + 2048);
  for (std::size_t g = 0; g < 256; ++g)
    for (std::size_t r = 0; r < 8; ++r)
      ASSERT_EQ(pc::kBitmapFont8x8[g][r], psf[4 + g * 8 + r]) << g;
}

TEST_F(GraphTest, BitmapGlyphsAreDrawnTopLeftAtTheirPointAndTransparently) {
  pc::SetFillStyle(pc::kSolidFill, 1);
  pc::Bar(0, 0, 20, 10);
  pc::SetColor(14);
  pc::OutTextXY(2, 1, "А"_cp);  // 80h: 3E 66 C6 C6 FE C6 C6 00
  EXPECT_EQ(Picture(2, 1, 8, 8),
            "11EEEEE1\n"
            "1EE11EE1\n"
            "EE111EE1\n"
            "EE111EE1\n"
            "EEEEEEE1\n"
            "EE111EE1\n"
            "EE111EE1\n"
            "11111111\n");
  EXPECT_EQ(pc::GetX(), 0);  // the current position does not move
}

TEST_F(GraphTest, EveryBitmapGlyphLandsBitForBit) {
  for (int c = 0; c < 256; ++c) {
    pc::ClearDevice();
    pc::OutTextXY(16, 8, ShortString::Char(static_cast<std::uint8_t>(c)));
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b) {
        const bool on =
            pc::kBitmapFont8x8[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] &
            (0x80 >> b);
        ASSERT_EQ(pc::GetPixel(16 + b, 8 + r), on ? 15 : 0) << "glyph " << c;
      }
    ASSERT_EQ(CountPixels(0, 0, 640, 8) + CountPixels(24, 0, 600, 350), 0);
  }
}

struct SizeCase {
  int size;
  int cell;
};

TEST_F(GraphTest, BitmapSizesMagnifyEachPixelToASquare) {
  const SizeCase cases[] = {{1, 8}, {2, 16}, {3, 24}, {10, 80}, {0, 8}, {11, 80}};
  for (const SizeCase& c : cases) {
    pc::ClearDevice();
    pc::SetTextStyle(pc::kDefaultFont, pc::kHorizDir, c.size);
    EXPECT_EQ(pc::TextHeight("ab"_cp), c.cell) << c.size;
    EXPECT_EQ(pc::TextWidth("ab"_cp), 2 * c.cell) << c.size;
    pc::OutTextXY(0, 0, ShortString("\xDB"));  // the full block: a solid 8 x 8 square
    EXPECT_EQ(CountPixels(0, 0, 640, 350), c.cell * c.cell) << c.size;
    EXPECT_EQ(pc::GetPixel(c.cell - 1, c.cell - 1), 15);
  }
}

TEST_F(GraphTest, VerticalTextIsTurnedCounterClockwiseAndReadsUpwards) {
  pc::SetTextStyle(pc::kDefaultFont, pc::kVertDir, 1);
  pc::OutTextXY(10, 20, "Я"_cp);
  // Turned, row r of the glyph becomes column r of the box, its leftmost
  // pixel the bottom one.
  const pc::BitmapGlyph& glyph = pc::kBitmapFont8x8["Я"_cp[0]];
  for (int r = 0; r < 8; ++r)
    for (int b = 0; b < 8; ++b)
      EXPECT_EQ(pc::GetPixel(10 + r, 27 - b),
                (glyph[static_cast<std::size_t>(r)] & (0x80 >> b)) ? 15 : 0)
          << r << "," << b;
  pc::ClearDevice();
  pc::OutTextXY(10, 20, ShortString("\xDB\xDD"));  // full block, then left half block
  // The first character is at the bottom of the box, the second above it; the
  // left half of the second glyph becomes its bottom half.
  EXPECT_EQ(CountPixels(10, 28, 8, 8), 64);
  EXPECT_EQ(CountPixels(10, 24, 8, 4), 32);
  EXPECT_EQ(CountPixels(10, 20, 8, 4), 0);
}

// Stroked fonts from our generated files.
class StrokeTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    for (const char* f : {"Litt.Chr", "Sans.Chr", "Bold.Chr", "Tscr.Chr"}) CopyFont(f);
  }
  static pc::StrokeFont Font(const char* file) {
    const auto bytes = ReadByteVector(graphtest::FontDir() / file);
    auto font = pc::ParseChrFont(bytes);
    EXPECT_TRUE(font.has_value()) << file;
    return font ? *font : pc::StrokeFont{};
  }
  static int DesignWidth(const pc::StrokeFont& f, const ShortString& s) {
    int w = 0;
    for (std::uint8_t c : s) w += f.glyphs[c].width;
    return w;
  }
};

TEST_F(StrokeTest, OurFontFilesHoldLatinAndCyrillicGlyphs) {
  for (const char* file : {"Litt.Chr", "Sans.Chr", "Tscr.Chr", "Goth.Chr", "Bold.Chr", "Trip.Chr",
                           "Simp.Chr", "Lcom.Chr", "Scri.Chr"}) {
    const auto bytes = ReadByteVector(graphtest::FontDir() / file);
    const auto font = pc::ParseChrFont(bytes);
    ASSERT_TRUE(font) << file;
    EXPECT_GT(font->top, 0) << file;
    EXPECT_LT(font->bottom, 0) << file;
    for (std::uint8_t c : "AZaz09АЯаяЁё"_cp)
      EXPECT_FALSE(font->glyphs[c].strokes.empty()) << file << " " << int(c);
    EXPECT_GT(font->glyphs["Й"_cp[0]].strokes.size(), font->glyphs["И"_cp[0]].strokes.size())
        << file;
  }
  EXPECT_TRUE(std::filesystem::exists(graphtest::FontDir() / "HERSHEY.TXT"));
}

TEST_F(StrokeTest, SizeFourIsTheDesignSizeAndTheUserSizeReplacesIt) {
  const pc::StrokeFont sans = Font("Sans.Chr");
  const int n = pc::InstallUserFont("Sans"_cp);
  pc::SetTextStyle(n, pc::kHorizDir, 4);
  ASSERT_EQ(pc::GraphResult(), pc::kGrOk);
  EXPECT_EQ(pc::TextWidth("Hi"_cp), DesignWidth(sans, "Hi"_cp));
  EXPECT_EQ(pc::TextHeight("Hi"_cp), sans.top - sans.bottom);
  pc::SetTextStyle(n, pc::kHorizDir, 8);
  EXPECT_EQ(pc::TextWidth("Hi"_cp), 2 * DesignWidth(sans, "Hi"_cp));
  pc::SetUserCharSize(1, 2, 3, 1);
  EXPECT_EQ(pc::TextWidth("Hi"_cp), (DesignWidth(sans, "Hi"_cp) + 1) / 2);
  EXPECT_EQ(pc::TextHeight("Hi"_cp), 3 * (sans.top - sans.bottom));
}

TEST_F(StrokeTest, StrokedTextHangsFromTheTopOfItsCapitals) {
  const pc::StrokeFont sans = Font("Sans.Chr");
  pc::SetTextStyle(pc::InstallUserFont("Sans"_cp), pc::kHorizDir, 4);
  pc::SetColor(10);
  pc::OutTextXY(100, 50, "H"_cp);
  const auto box = InkBox();
  EXPECT_EQ(box.top, 50);
  EXPECT_EQ(box.bottom, 50 + sans.top);  // the baseline
  EXPECT_GE(box.left, 100);
  EXPECT_LE(box.right, 100 + sans.glyphs['H'].width);
  EXPECT_EQ(pc::GetPixel(box.left, box.top), 10);
}

TEST_F(StrokeTest, InstalledFontsAreNumberedAndTheTableHoldsTwentyFonts) {
  EXPECT_EQ(pc::InstallUserFont("Sans"_cp), 1);
  EXPECT_EQ(pc::InstallUserFont("Litt"_cp), 2);
  EXPECT_EQ(pc::InstallUserFont("SANS"_cp), 1);  // already there
  for (int i = 3; i <= 19; ++i) {
    std::string name(1, 'F');
    name += std::to_string(i);
    EXPECT_EQ(pc::InstallUserFont(ShortString(name)), i);
  }
  EXPECT_EQ(pc::InstallUserFont("Full"_cp), -11);
  EXPECT_EQ(pc::GraphResult(), pc::kGrError);
  pc::SetTextStyle(20, pc::kHorizDir, 1);
  EXPECT_EQ(pc::GraphResult(), pc::kGrInvalidFontNum);
}

TEST_F(StrokeTest, FontFilesAreFoundWhateverTheirCase) {
  std::filesystem::rename(Dir() / "Litt.Chr", Dir() / "LITT.CHR");
  const int n = pc::InstallUserFont("litt"_cp);
  pc::SetTextStyle(n, pc::kHorizDir, 4);
  EXPECT_EQ(pc::GraphResult(), pc::kGrOk);
  EXPECT_EQ(pc::TextWidth("A"_cp), Font("Litt.Chr").glyphs['A'].width);
}

struct BrokenCase {
  const char* what;
  int result;
};

TEST_F(StrokeTest, AMissingOrDamagedFontFallsBackToTheBuiltInFontAtTheSizeAsked) {
  auto bytes = ReadByteVector(Dir() / "Sans.Chr");
  WriteBytes(Dir() / "Half.Chr", std::span(bytes).first(bytes.size() / 2));
  WriteBytes(Dir() / "Junk.Chr", std::string_view("PK\x08\x08 not a font at all"));
  // A good font followed by more than a megabyte: no .Chr file is that long.
  std::vector<std::uint8_t> huge = bytes;
  huge.resize((1 << 20) + 1, 0);
  WriteBytes(Dir() / "Huge.Chr", std::span(huge));
  const BrokenCase cases[] = {{"Nope", pc::kGrFontNotFound},
                              {"Half", pc::kGrInvalidFont},
                              {"Junk", pc::kGrInvalidFont},
                              {"Huge", pc::kGrInvalidFont}};
  for (const BrokenCase& c : cases) {
    pc::ClearDevice();
    const int n = pc::InstallUserFont(ShortString(c.what));
    pc::SetTextStyle(n, pc::kHorizDir, 2);
    EXPECT_EQ(pc::GraphResult(), c.result) << c.what;
    EXPECT_EQ(pc::TextHeight("A"_cp), 16) << c.what;
    pc::OutTextXY(0, 0, ShortString("\xDB"));
    EXPECT_EQ(CountPixels(0, 0, 640, 350), 16 * 16) << c.what;
    pc::SetTextStyle(n, pc::kHorizDir, 2);  // not read again: same result, no new try
    EXPECT_EQ(pc::GraphResult(), c.result) << c.what;
  }
}

// A font file is read whole up to a mebibyte (what follows the font's data
// is not looked at); a longer one is no font.
TEST_F(StrokeTest, AFontFileOfAMebibyteIsReadOneByteLongerIsRefused) {
  auto bytes = ReadByteVector(Dir() / "Sans.Chr");
  bytes.resize(std::size_t{1} << 20, 0xEE);
  WriteBytes(Dir() / "Most.Chr", bytes);
  bytes.push_back(0xEE);
  WriteBytes(Dir() / "Over.Chr", bytes);
  const int sans_a = Font("Sans.Chr").glyphs['A'].width;
  struct Case {
    const char* what;
    int result, width_of_a;
  } cases[] = {{"Most", pc::kGrOk, sans_a}, {"Over", pc::kGrInvalidFont, 8 * 4}};
  for (const Case& c : cases) {
    const int n = pc::InstallUserFont(ShortString(c.what));
    pc::SetTextStyle(n, pc::kHorizDir, 4);
    EXPECT_EQ(pc::GraphResult(), c.result) << c.what;
    EXPECT_EQ(pc::TextWidth("A"_cp), c.width_of_a) << c.what;
  }
}

TEST_F(StrokeTest, AFontIsReadWhenFirstSelectedNotWhenInstalled) {
  const int n = pc::InstallUserFont("Late"_cp);
  CopyFont("Litt.Chr", "Late.Chr");  // appears after InstallUserFont, before the selection
  pc::SetTextStyle(n, pc::kHorizDir, 4);
  EXPECT_EQ(pc::GraphResult(), pc::kGrOk);
  EXPECT_EQ(pc::TextWidth("A"_cp), Font("Litt.Chr").glyphs['A'].width);
}

// A font of one character 'A' (41h): move to (1, 2), draw to (-3, 63), end.
std::vector<std::uint8_t> TinyFont() {
  // Made at its full size first: growing a vector made from a list trips
  // GCC 12's -Warray-bounds false positive in optimised builds.
  const std::array<std::uint8_t, 6> start = {'P', 'K', 8, 8, 'x', 0x1A};
  std::vector<std::uint8_t> f(0x80, 0);
  std::copy(start.begin(), start.end(), f.begin());
  const std::size_t fields = start.size();
  f[fields] = 0x80;
  f[fields + 2] = 'T', f[fields + 3] = 'I', f[fields + 4] = 'N', f[fields + 5] = 'Y';
  const std::vector<std::uint8_t> data = {
      '+',  1,    0,    0,    'A', 0x13, 0, 0,
      10,   0,    0xFD, 0,    0,   0,    0, 0,  // header: n 1, first 'A', strokes at 13h
      0,    0,                                  // offset of 'A'
      7,                                        // width
      0x81, 0x02, 0xFD, 0xBF, 0,   0};          // move, draw, end
  f[fields + 6] = static_cast<std::uint8_t>(data.size());
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

TEST(ChrFont, ParsesStrokesWithSignedSevenBitCoordinates) {
  const auto font = pc::ParseChrFont(TinyFont());
  ASSERT_TRUE(font);
  EXPECT_EQ(font->name, "TINY");
  EXPECT_EQ(font->top, 10);
  EXPECT_EQ(font->bottom, -3);
  const pc::StrokeGlyph& a = font->glyphs['A'];
  EXPECT_EQ(a.width, 7);
  ASSERT_EQ(a.strokes.size(), 2u);
  EXPECT_FALSE(a.strokes[0].draw);
  EXPECT_EQ(a.strokes[0].x, 1);
  EXPECT_EQ(a.strokes[0].y, 2);
  EXPECT_TRUE(a.strokes[1].draw);
  EXPECT_EQ(a.strokes[1].x, -3);
  EXPECT_EQ(a.strokes[1].y, 63);
  EXPECT_TRUE(font->glyphs['B'].strokes.empty());
}

struct Damage {
  const char* what;
  std::size_t at;  // offset in the file; SIZE_MAX: cut the file to `value` bytes
  std::uint8_t value;
};

TEST(ChrFont, RefusesDamagedFilesWithoutReadingOutsideThem) {
  const std::size_t cut = SIZE_MAX;
  const Damage cases[] = {
      {"magic", 2, 9},
      {"no end of the description", 5, 'y'},
      {"header size beyond the file", 7, 0xFF},
      {"data size beyond the file", 12, 0xFF},
      {"not a stroked font", 0x80, '*'},
      {"no characters", 0x81, 0},
      {"characters past 255", 0x81, 0xFF},
      {"stroke data beyond the file", 0x85, 0xF0},
      {"character offset beyond the data", 0x90, 0x40},
      {"no end mark", 0x97, 0x81},
      {"cut in the header", cut, 0x84},
      {"cut in the strokes", cut, 0x98},
      {"empty", cut, 0},
  };
  for (const Damage& d : cases) {
    auto f = TinyFont();
    if (d.at == cut) {
      f.resize(d.value);
      f.shrink_to_fit();  // so that a read past the end is caught by the sanitizer
    } else {
      f[d.at] = d.value;
    }
    EXPECT_FALSE(pc::ParseChrFont(f)) << d.what;
  }
}

}  // namespace
