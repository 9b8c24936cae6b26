/*
 * Checks how a PC text attribute turns into terminal colours, escape sequences and colour pairs at
 * each colour depth, and how the machine's state turns into a frame of cells with a cursor. The
 * colour tests call pure conversions with tables of attributes. The frame tests change the one
 * shared machine, through its video memory, BIOS and mouse calls, and compose a new frame after
 * each change to see its effect. That machine has to be reset before each of them, or one test's
 * pointer and cursor would show in the next.
 */
#include "platform/display/terminal/text_frame.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/display/terminal/text_colours.h"
#include "platform/input/mouse.h"
#include "platform/text/video.h"

namespace {

using pc::term::ColourDepth;
using pc::term::CursorShape;
using pc::term::MapAttribute;
using pc::term::PairNumber;
using pc::term::ShapeOf;
using pc::term::TermColours;

TEST(TerminalColours, InksAndPapersPerDepth) {
  struct Case {
    std::uint8_t attr;
    ColourDepth depth;
    TermColours expected;
  };
  // The expected values are ink, paper, bold and blink. 0x1E is ink 14 on paper 1. PC colours keep
  // blue in bit 0 and red in bit 2, ANSI the other way round, so ink 8+6 becomes 8+3 = 11 and
  // paper 1 becomes 4. With 8 colours the bright bit turns into bold. In the 256-colour cube, 16 +
  // 36*5 + 6*5 + 1 = 227 is the yellow.
  const Case cases[] = {
      // yellow on blue: fixed cube colours, ANSI bright yellow, or bold yellow
      {0x1E, ColourDepth::k256, {227, 19, false, false}},
      {0x1E, ColourDepth::k16, {11, 4, false, false}},
      {0x1E, ColourDepth::k8, {3, 4, true, false}},
      // light grey on black, red on cyan (PC BGR order against ANSI RGB)
      {0x07, ColourDepth::k256, {145, 16, false, false}},
      {0x34, ColourDepth::k16, {1, 6, false, false}},
      {0x34, ColourDepth::k8, {1, 6, false, false}},
      // bit 7 is blink, not a bright paper
      {0xCE, ColourDepth::k256, {227, 124, false, true}},
      {0xCE, ColourDepth::k8, {3, 1, true, true}},
      {0x8F, ColourDepth::k16, {15, 0, false, true}},
  };
  // The casts make a failure print numbers; a std::uint8_t would be streamed as a character.
  for (const Case& c : cases)
    EXPECT_EQ(MapAttribute(c.attr, c.depth), c.expected)
        << int(c.attr) << " depth " << int(c.depth);
}

// Each sequence starts with 0, which resets the terminal, so bold or blink of the cell before
// cannot carry over. For 0x34 on 16 colours, ink 4 becomes ANSI 1 and gives 31, paper 3 becomes
// ANSI 6 and gives 46.
TEST(TerminalColours, SgrOfOurOwnPerDepth) {
  struct Case {
    std::uint8_t attr;
    ColourDepth depth;
    const char* sgr;
  } cases[] = {
      // black on light grey, white on blue, yellow on red blinking
      {0x70, ColourDepth::kDirect, "\x1b[0;38;2;0;0;0;48;2;170;170;170m"},
      {0x1F, ColourDepth::kDirect, "\x1b[0;38;2;255;255;255;48;2;0;0;170m"},
      {0xCE, ColourDepth::kDirect, "\x1b[0;38;2;255;255;85;48;2;170;0;0;5m"},
      {0x70, ColourDepth::k256, "\x1b[0;38;5;16;48;5;145m"},
      {0x1F, ColourDepth::k256, "\x1b[0;38;5;231;48;5;19m"},
      {0xCE, ColourDepth::k256, "\x1b[0;38;5;227;48;5;124;5m"},
      // 16 colours: bright inks 90-97, PC BGR against ANSI RGB
      {0x1E, ColourDepth::k16, "\x1b[0;93;44m"},
      {0x34, ColourDepth::k16, "\x1b[0;31;46m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::term::AttributeSgr(c.attr, c.depth), c.sgr)
        << int(c.attr) << " depth " << int(c.depth);
  // A bright paper (the blocks' colours) on 16 colours is 100-107.
  std::string paper;
  // The flag picks the paper. Colour 14 is bright ANSI 3, hence 100 + 3, and the call appends the
  // bare parameter without ESC [ or the final m.
  pc::term::AppendColourParameters(paper, 14, true, ColourDepth::k16);
  EXPECT_EQ(paper, "103");
}

// A count between two depths takes the lower one, so 88 colours are used as 16, and a count of 0
// still gives the 8-colour depth.
TEST(TerminalColours, TheDepthOfACountOfColours) {
  using pc::term::DepthOfColours;
  EXPECT_EQ(DepthOfColours(0), ColourDepth::k8);
  EXPECT_EQ(DepthOfColours(8), ColourDepth::k8);
  EXPECT_EQ(DepthOfColours(16), ColourDepth::k16);
  EXPECT_EQ(DepthOfColours(88), ColourDepth::k16);
  EXPECT_EQ(DepthOfColours(256), ColourDepth::k256);
  EXPECT_EQ(DepthOfColours(1 << 24), ColourDepth::kDirect);
}

TEST(TerminalColours, EveryCombinationHasItsOwnPairInRange) {
  for (ColourDepth depth : {ColourDepth::k16, ColourDepth::k256}) {
    std::set<int> pairs;
    // 16 inks on 8 papers make 128 attributes without the blink bit. Pair 0 stays unused at these
    // depths, and the set's size shows that no two attributes share a pair.
    for (int a = 0; a < 128; ++a) {
      int p = PairNumber(static_cast<std::uint8_t>(a), depth, 256);
      EXPECT_GE(p, 1);
      EXPECT_LT(p, pc::term::kPairsNeeded16);
      pairs.insert(p);
      EXPECT_EQ(PairNumber(static_cast<std::uint8_t>(a | 0x80), depth, 256), p)
          << "blink keeps the pair";
    }
    EXPECT_EQ(pairs.size(), 128u);
  }
  // The 8-colour depth needs 8 x 8 = 64 pairs. With 256 available they are numbered 1 to 64; with
  // just 64 available the range is 0 to 63, so pair 0 has to serve as well.
  for (int available : {64, 256}) {
    std::set<int> pairs;
    for (int paper = 0; paper < 8; ++paper)
      for (int ink = 0; ink < 8; ++ink) {
        auto a = static_cast<std::uint8_t>(paper * 16 + ink);
        int p = PairNumber(a, ColourDepth::k8, available);
        EXPECT_GE(p, available >= 65 ? 1 : 0);
        EXPECT_LT(p, std::min(available, 65));
        // Bit 3 of the attribute is the bright ink, shown as bold at this depth, so it must not
        // ask for a pair of its own.
        EXPECT_EQ(PairNumber(static_cast<std::uint8_t>(a | 8), ColourDepth::k8, available), p);
        pairs.insert(p);
      }
    EXPECT_EQ(pairs.size(), 64u);
  }
  // With 64 pairs, pair 0 (the terminal's default colours) is light grey on black.
  EXPECT_EQ(PairNumber(0x07, ColourDepth::k8, 64), 0);
}

// The arguments are the cursor's first and last scan line. Bit 5 of the first (0x20) hides the
// cursor whatever the lines say: 0x26 with 7 would otherwise be the underline of 6 to 7.
TEST(TerminalFrame, CursorShapes) {
  EXPECT_EQ(ShapeOf(6, 7), CursorShape::kUnderline);  // the text mode's own
  EXPECT_EQ(ShapeOf(5, 7), CursorShape::kUnderline);  // insert
  EXPECT_EQ(ShapeOf(3, 7), CursorShape::kBlock);      // overwrite
  EXPECT_EQ(ShapeOf(0, 7), CursorShape::kBlock);
  EXPECT_EQ(ShapeOf(0x20, 0), CursorShape::kHidden);
  EXPECT_EQ(ShapeOf(0x26, 7), CursorShape::kHidden);
  EXPECT_EQ(ShapeOf(7, 6), CursorShape::kUnderline);  // start below end: no block
}

class TerminalFrameMachine : public ::testing::Test {
 protected:
  // CellOffset() counts column and row from 1, the frame's At() from 0, so this cell is At(2, 1)
  // below. The character comes first in video memory, its attribute in the byte after it.
  void SetUp() override {
    pc::ResetMachine();
    pc::PokeVideo(pc::CellOffset(3, 2), 0xDB);
    pc::PokeVideo(pc::CellOffset(3, 2) + 1, 0x1E);
  }
};

TEST_F(TerminalFrameMachine, CellsAndThePointerOverlay) {
  pc::Hardware& m = pc::TheHardware();
  auto f = pc::term::ComposeTextFrame(pc::FrameOf(m));
  EXPECT_EQ(f.At(2, 1).character, 0xDB);
  EXPECT_EQ(f.At(2, 1).attr, 0x1E);
  EXPECT_EQ(f.At(0, 0).attr, 0x07);

  pc::MouseInstallDriver(true);
  pc::MouseDriverReset();
  pc::MouseQueueChangeAtCell(3, 2, 0);  // moves at once: no button change
  f = pc::term::ComposeTextFrame(pc::FrameOf(m));
  EXPECT_EQ(f.At(2, 1).attr, 0x1E) << "hidden after reset";
  pc::MouseDriverShow();
  f = pc::term::ComposeTextFrame(pc::FrameOf(m));
  // The pointer flips the colour bits of ink and paper and leaves bright (bit 3) and blink (bit 7)
  // alone: 0x1E ^ 0x77 = 0x69.
  EXPECT_EQ(f.At(2, 1).attr, 0x1E ^ 0x77);
  EXPECT_EQ(f.At(2, 1).character, 0xDB);
  EXPECT_EQ(m.video[pc::CellOffset(3, 2) + 1], 0x1E) << "never written into video memory";
  pc::MouseDriverHide();
  f = pc::term::ComposeTextFrame(pc::FrameOf(m));
  EXPECT_EQ(f.At(2, 1).attr, 0x1E);
}

TEST_F(TerminalFrameMachine, CursorOffTheScreenIsHidden) {
  // The row comes first here, and both count from 0: this is the last cell of an 80 x 25 screen,
  // where the cursor must still show. Row 25 below is the first one past the edge.
  pc::BiosSetCursorPosition(24, 79);
  auto f = pc::term::ComposeTextFrame(pc::FrameOf(pc::TheHardware()));
  EXPECT_EQ(f.cursor, CursorShape::kUnderline);
  EXPECT_EQ(f.cursor_column, 79);
  EXPECT_EQ(f.cursor_row, 24);
  pc::TheHardware().cursor_row = 25;  // a DOS way to hide it
  EXPECT_EQ(pc::term::ComposeTextFrame(pc::FrameOf(pc::TheHardware())).cursor,
            CursorShape::kHidden);
}

}  // namespace
