// The window's picture without SDL: text cells with the 8 x 16 font, blink,
// cursor shapes, the driver's pointer, graphics colours and the square wave
// of a tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>

#include "platform/display/window/window_font.h"
#include "platform/display/window/window_render.h"
#include "platform/display/window/window_sound.h"
#include "platform/graph/ega.h"
#include "platform/machine.h"

namespace {

using namespace pc::win;
using std::chrono::milliseconds;

void PutCell(int column, int row, std::uint8_t character, std::uint8_t attr) {
  pc::Hardware& m = pc::TheHardware();
  const std::size_t at =
      static_cast<std::size_t>(row) * pc::kBytesPerRow + static_cast<std::size_t>(column) * 2;
  m.video[at] = character;
  m.video[at + 1] = attr;
}

// The colours of one cell's 8 x 16 pixels, as ink 'x', paper '.', other '?'.
std::string CellPicture(const Frame& f, int column, int row, std::uint32_t ink,
                        std::uint32_t paper) {
  std::string out;
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      const std::uint32_t p = f.At(column * 8 + x, row * 16 + y);
      out += p == ink ? 'x' : p == paper ? '.' : '?';
    }
    out += '\n';
  }
  return out;
}

std::string GlyphPicture(std::uint8_t character) {
  std::string out;
  for (std::uint8_t bits : kFont8x16[character]) {
    for (int x = 0; x < 8; ++x) out += (bits << x) & 0x80 ? 'x' : '.';
    out += '\n';
  }
  return out;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    pc::TheHardware().cursor_start = 0x20;  // hidden unless a test shows it
  }
  Frame Draw(BlinkPhase phase = {}) {
    Frame f;
    DrawText(ComposeTextView(pc::FrameOf(pc::TheHardware()), phase), nullptr, f);
    return f;
  }
};

TEST_F(RenderTest, FontTableHoldsTheCp866Glyphs) {
  // Cyrillic А at 80h: a letter with a crossbar; the box line at B3h runs
  // through all 16 lines; the blank has no pixel.
  for (std::uint8_t bits : kFont8x16[0xB3]) EXPECT_EQ(bits, 0x18);
  for (std::uint8_t bits : kFont8x16[' ']) EXPECT_EQ(bits, 0);
  EXPECT_NE(kFont8x16[0x80], kFont8x16['A']) << "CP866 80h is not ASCII A";
  EXPECT_EQ(kFont8x16[0x80][7], 0xFE) << GlyphPicture(0x80);  // the crossbar of А
}

TEST_F(RenderTest, CellsTakeTheFontInInkOnPaper) {
  PutCell(3, 2, 0x80, 0x1E);  // yellow on blue
  const Frame f = Draw();
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 400);
  EXPECT_EQ(CellPicture(f, 3, 2, TextColour(14), TextColour(1)), GlyphPicture(0x80));
  EXPECT_EQ(TextColour(6), 0xFFAA5500u) << "brown, not dark yellow";
}

TEST_F(RenderTest, BlinkingCellsShowTheirPaperWhileTheBlinkIsOff) {
  PutCell(0, 0, 'A', 0x9F);  // blink, white on blue: paper is bits 4-6 only
  PutCell(1, 0, 'A', 0x1F);
  std::string paper_only;
  for (int i = 0; i < 16; ++i) paper_only += "........\n";
  const Frame on = Draw({true, true});
  EXPECT_EQ(CellPicture(on, 0, 0, TextColour(15), TextColour(1)), GlyphPicture('A'));
  const Frame off = Draw({false, true});
  EXPECT_EQ(CellPicture(off, 0, 0, TextColour(15), TextColour(1)), paper_only);
  EXPECT_EQ(CellPicture(off, 1, 0, TextColour(15), TextColour(1)), GlyphPicture('A'));
}

TEST_F(RenderTest, BlinkPhasesFollowThePcRates) {
  // 70 frames a second: the cursor changes every 8 frames, characters every 16.
  EXPECT_EQ(BlinkPhaseAt(milliseconds(0)), (BlinkPhase{true, true}));
  EXPECT_EQ(BlinkPhaseAt(milliseconds(114)), (BlinkPhase{true, true}));
  EXPECT_EQ(BlinkPhaseAt(milliseconds(115)), (BlinkPhase{true, false}));
  EXPECT_EQ(BlinkPhaseAt(milliseconds(229)), (BlinkPhase{false, true}));
  EXPECT_EQ(BlinkPhaseAt(milliseconds(458)), (BlinkPhase{true, true}));
  EXPECT_EQ(NextBlinkChange(milliseconds(0)), milliseconds(115));
  EXPECT_EQ(NextBlinkChange(milliseconds(115)), milliseconds(229));
  for (int t = 0; t < 2000; t += 7) {
    const auto next = NextBlinkChange(milliseconds(t));
    EXPECT_GT(next, milliseconds(t));
    EXPECT_EQ(BlinkPhaseAt(next - milliseconds(1)), BlinkPhaseAt(milliseconds(t))) << t;
  }
}

TEST_F(RenderTest, CursorShapeRegistersGiveItsLines) {
  struct Case {
    std::uint8_t start, end;
    CursorLines lines;
  };
  const Case cases[] = {
      {6, 7, {true, 12, 15}},     // the colour text mode's underline
      {5, 7, {true, 10, 15}},     // insert
      {0, 7, {true, 0, 15}},      // full block
      {3, 7, {true, 6, 15}},      // overwrite
      {0x26, 7, {}},              // bit 5: hidden
      {0x20, 0, {}},              //
      {7, 6, {}},                 // start after end
      {6, 0x1F, {true, 12, 15}},  // end beyond the cell is cut at its last line
      {0x1F, 0x1F, {}},           // starts beyond the cell
  };
  for (const Case& c : cases)
    EXPECT_EQ(CursorLinesOf(c.start, c.end), c.lines) << int{c.start} << "-" << int{c.end};
}

TEST_F(RenderTest, CursorIsDrawnInItsCellsInkOnItsLinesWhileItsBlinkIsOn) {
  pc::Hardware& m = pc::TheHardware();
  PutCell(10, 5, ' ', 0x1E);
  m.cursor_col = 10;
  m.cursor_row = 5;
  m.cursor_start = 6;
  m.cursor_end = 7;
  std::string underline;
  for (int i = 0; i < 16; ++i) underline += i >= 12 ? "xxxxxxxx\n" : "........\n";
  const Frame on = Draw({true, true});
  EXPECT_EQ(CellPicture(on, 10, 5, TextColour(14), TextColour(1)), underline);
  const Frame off = Draw({true, false});
  EXPECT_EQ(CellPicture(off, 10, 5, TextColour(14), TextColour(1)),
            CellPicture(off, 10, 5, 0, TextColour(1)))
      << "no ink while the cursor's blink is off";
  m.cursor_col = 80;  // off the screen: nothing anywhere
  EXPECT_FALSE(ComposeTextView(pc::FrameOf(m), {}).cells[5 * 80 + 10].cursor.visible);
}

TEST_F(RenderTest, DriverPointerXorsItsCellsAttributeWhileShown) {
  pc::Hardware& m = pc::TheHardware();
  PutCell(12, 3, 'X', 0x1E);
  m.mouse.installed = true;
  m.mouse.x = 12 * 8;
  m.mouse.y = 3 * 8;
  m.mouse.show_counter = -1;
  TextView hidden = ComposeTextView(pc::FrameOf(m), {});
  EXPECT_EQ(hidden.cells[3 * 80 + 12].ink, 14);
  EXPECT_EQ(hidden.cells[3 * 80 + 12].paper, 1);
  m.mouse.show_counter = 0;
  TextView shown = ComposeTextView(pc::FrameOf(m), {});
  // 1Eh ^ 77h = 69h: light blue on brown.
  EXPECT_EQ(shown.cells[3 * 80 + 12].ink, 9);
  EXPECT_EQ(shown.cells[3 * 80 + 12].paper, 6);
  EXPECT_EQ(shown.cells[3 * 80 + 12].character, 'X');
  EXPECT_EQ(shown.cells[3 * 80 + 11], hidden.cells[3 * 80 + 11]);
  PutCell(12, 3, 'X', 0x07);  // 07h ^ 77h = 70h: black on light grey, no blink
  EXPECT_FALSE(ComposeTextView(pc::FrameOf(m), {}).blinks);
  PutCell(12, 3, 'X', 0xF0);  // F0h ^ 77h = 87h: the pointer's cell blinks
  EXPECT_TRUE(ComposeTextView(pc::FrameOf(m), {}).blinks);
}

TEST_F(RenderTest, OnlyChangedCellsAreDrawnAgain) {
  Frame f;
  const TextView first = ComposeTextView(pc::FrameOf(pc::TheHardware()), {});
  EXPECT_EQ(DrawText(first, nullptr, f).width, 640);
  EXPECT_TRUE(DrawText(first, &first, f).empty());
  PutCell(5, 7, 'Q', 0x4F);
  PutCell(9, 8, 'R', 0x4F);
  const TextView second = ComposeTextView(pc::FrameOf(pc::TheHardware()), {});
  const DirtyRect r = DrawText(second, &first, f);
  EXPECT_EQ(r.x, 40);
  EXPECT_EQ(r.y, 112);
  EXPECT_EQ(r.width, 5 * 8);
  EXPECT_EQ(r.height, 2 * 16);
  Frame fresh;
  DrawText(second, nullptr, fresh);
  EXPECT_EQ(f.pixels, fresh.pixels);
}

TEST_F(RenderTest, GraphicsPixelsTakeThePaletteColours) {
  pc::Hardware& m = pc::TheHardware();
  m.graphics_active = true;
  m.graph.ega.planes[0][0] = 0x80;                                     // pixel (0, 0) colour 1
  m.graph.ega.planes[2][0] = 0x40;                                     // pixel (1, 0) colour 4
  for (auto& plane : m.graph.ega.planes) plane[80 * 349 + 79] = 0x01;  // (639, 349) colour 15
  Frame f;
  const DirtyRect r = DrawGraphics(pc::FrameOf(m), f);
  EXPECT_EQ(r.width, 640);
  ASSERT_EQ(f.height, 350);
  EXPECT_EQ(f.At(0, 0), 0xFF0000AAu);
  EXPECT_EQ(f.At(1, 0), 0xFFAA0000u);
  EXPECT_EQ(f.At(2, 0), 0xFF000000u);
  EXPECT_EQ(f.At(639, 349), 0xFFFFFFFFu);
  pc::SetPaletteRegister(1, 0x3F);  // colour 1 now shows white
  DrawGraphics(pc::FrameOf(m), f);
  EXPECT_EQ(f.At(0, 0), 0xFFFFFFFFu);
}

TEST(SquareWaveTest, ToneHasItsFrequencyAndDuration) {
  struct Case {
    unsigned hz, ms;
  };
  for (const Case c : {Case{300, 100}, Case{440, 250}, Case{1000, 50}, Case{37, 1000}}) {
    SquareWave w(48000);
    const std::vector<std::int16_t> s = w.Tone(c.hz, c.ms);
    ASSERT_EQ(s.size(), std::size_t{48} * c.ms);
    std::set<std::int16_t> levels(s.begin(), s.end());
    EXPECT_EQ(levels, (std::set<std::int16_t>{-kToneAmplitude, kToneAmplitude}));
    int rises = 0;
    for (std::size_t i = 1; i < s.size(); ++i) rises += s[i - 1] < 0 && s[i] > 0;
    // A rise a period; the first period starts high, so one may fall off the end.
    const int periods = static_cast<int>(c.hz * c.ms / 1000);
    EXPECT_GE(rises, periods - 1) << c.hz;
    EXPECT_LE(rises, periods) << c.hz;
  }
}

TEST(SquareWaveTest, SilenceForNoFrequencyAndAboveHalfTheRate) {
  SquareWave w(48000);
  for (unsigned hz : {0u, 24001u, 100000u}) {
    const std::vector<std::int16_t> s = w.Tone(hz, 20);
    EXPECT_EQ(s.size(), 960u);
    EXPECT_EQ(std::count(s.begin(), s.end(), 0), 960) << hz;
  }
}

TEST(SquareWaveTest, PhaseCarriesOverFromOneToneToTheNext) {
  SquareWave split(48000), whole(48000);
  std::vector<std::int16_t> a = split.Tone(440, 7);
  const std::vector<std::int16_t> b = split.Tone(440, 13);
  a.insert(a.end(), b.begin(), b.end());
  EXPECT_EQ(a, whole.Tone(440, 20));
}

}  // namespace
