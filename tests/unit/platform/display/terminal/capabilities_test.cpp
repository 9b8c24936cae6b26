// The terminal's capabilities: every reply form read by the one parser, the
// block of queries for each kind of terminal, and the bookkeeping of the
// answers still to come.
#include "platform/display/terminal/capabilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace pc::term;

// The fields of the replies that a test looks at, side by side.
struct Seen {
  // Counts and values start at zero, false or empty, so a table row names only what its reply
  // sets, and a row with {} demands that the parser left everything untouched.
  int attributes = 0;
  bool sixel = false;
  int cell_sizes = 0, cell_width = 0, cell_height = 0;
  int kitty_answers = 0;
  bool kitty = false;
  int versions = 0;
  std::string version = {};
  int graphics_attributes = 0, registers = 0, max_width = 0, max_height = 0;
  int colour_answers = 0, colours = 0;
  // Compares all the fields, so a reply that also disturbs a field its row doesn't name fails the
  // case.
  bool operator==(const Seen&) const = default;
};

Seen SeenOf(const TerminalReplies& r) {
  // Filled by position: the order must be that of the fields in Seen. Most of them are ints, so
  // two swapped entries would still compile and the table would then compare the wrong values.
  return {r.device_attributes,
          r.sixel,
          r.cell_sizes,
          r.cell_width,
          r.cell_height,
          r.kitty_answers,
          r.kitty,
          r.versions,
          r.version,
          r.graphics_attributes,
          r.sixel_registers,
          r.sixel_max_width,
          r.sixel_max_height,
          r.colour_answers,
          r.colours};
}

TEST(ReplyParser, EveryReplyFormAndWhatIsNone) {
  struct Case {
    const char* name;
    std::string sequence;
    // What Take must return: true when the sequence is a reply the parser knows, even if the reply
    // says no, as the kitty error does.
    bool reply;
    // The expected state after this one sequence. The cell size reply gives the height before the
    // width, so 6;16;8 is 8 wide and 16 high. An answer for palette entry 255 means entries 0 to
    // 255 exist, hence 256 colours.
    Seen seen;
  } cases[] = {
      {"device attributes with sixel", "\x1b[?62;4;22c", true, {.attributes = 1, .sixel = true}},
      {"device attributes without", "\x1b[?1;2c", true, {.attributes = 1}},
      {"cell size", "\x1b[6;16;8t", true, {.cell_sizes = 1, .cell_width = 8, .cell_height = 16}},
      {"kitty OK", "\x1b_Gi=31;OK\x1b\\", true, {.kitty_answers = 1, .kitty = true}},
      {"kitty error", "\x1b_Gi=31;ENOTSUP\x1b\\", true, {.kitty_answers = 1}},
      {"XTVERSION", "\x1bP>|WezTerm 2024\x1b\\", true, {.versions = 1, .version = "WezTerm 2024"}},
      {"sixel registers", "\x1b[?1;0;256S", true, {.graphics_attributes = 1, .registers = 256}},
      {"largest sixel image",
       "\x1b[?2;0;800;600S",
       true,
       {.graphics_attributes = 1, .max_width = 800, .max_height = 600}},
      {"palette entry 255",
       "\x1b]4;255;rgb:eeee/eeee/eeee\x1b\\",
       true,
       {.colour_answers = 1, .colours = 256}},
      {"palette entry 255 ended by BEL",
       "\x1b]4;255;rgb:ee/ee/ee\a",
       true,
       {.colour_answers = 1, .colours = 256}},
      // XTGETTCAP: colors=256, colors=16 (either case of hex), RGB as a
      // flag or with its bits, and names not known.
      {"colors 256",
       "\x1bP1+r636f6c6f7273=323536\x1b\\",
       true,
       {.colour_answers = 1, .colours = 256}},
      {"colors 16 in upper case hex",
       "\x1bP1+r636F6C6F7273=3136\x1b\\",
       true,
       {.colour_answers = 1, .colours = 16}},
      {"RGB as a flag", "\x1bP1+r524742\x1b\\", true, {.colour_answers = 1, .colours = 1 << 24}},
      {"RGB with its bits",
       "\x1bP1+r524742=382F382F38\x1b\\",
       true,
       {.colour_answers = 1, .colours = 1 << 24}},
      {"colors not known", "\x1bP0+r636f6c6f7273\x1b\\", true, {.colour_answers = 1}},
      {"RGB not known", "\x1bP0+r524742\x1b\\", true, {.colour_answers = 1}},
      {"colors that are no number", "\x1bP1+r636f6c6f7273=3F\x1b\\", true, {.colour_answers = 1}},
      {"colors of broken hex", "\x1bP1+r636f6c6f7273=32353\x1b\\", true, {.colour_answers = 1}},
      // Sequences that are no reply of ours change nothing.
      {"another capability", "\x1bP1+r6b637575=1b4f41\x1b\\", false, {}},
      {"a name of broken hex", "\x1bP1+r6g\x1b\\", false, {}},
      {"another palette entry", "\x1b]4;15;rgb:ffff/ffff/ffff\x1b\\", false, {}},
      {"the palette query itself echoed", "\x1b]4;255;?\x1b\\", false, {}},
      {"a failed XTSMGRAPHICS", "\x1b[?2;3;0;0S", false, {}},
      {"another window report", "\x1b[4;400;640t", false, {}},
      {"a cell size with an intermediate", "\x1b[6;16;8$t", false, {}},
      {"a cell size with a negative value", "\x1b[6;-16;8t", false, {}},
      {"focus in", "\x1b[I", false, {}},
      {"an unknown key", "\x1b[99~", false, {}},
      {"secondary device attributes", "\x1b[>41;379;0c", false, {}},
      {"another DCS answer", "\x1bP1$r0m\x1b\\", false, {}},
      {"an OSC answer", "\x1b]11;rgb:0000/0000/0000\a", false, {}},
      {"an unfinished string", "\x1b_Gi=31;OK", false, {}},
      {"no sequence", "abc", false, {}},
  };
  for (const Case& c : cases) {
    // A new parser for each row, since the counts add up over the life of a parser and would
    // otherwise carry into the next case.
    ReplyParser p;
    EXPECT_EQ(p.Take(c.sequence), c.reply) << c.name;
    EXPECT_EQ(SeenOf(p.Replies()), c.seen) << c.name;
  }
}

TEST(ReplyParser, TheLastAnswerCountsAndEveryOneIsCounted) {
  ReplyParser p;
  p.Take("\x1b[?62;4c");
  // The second answer lacks the 4 that announced sixel in the first, so the flag must fall back to
  // false while the count goes on to 2.
  p.Take("\x1b[?62c");
  p.Take("\x1b_Gi=31;OK\x1b\\");
  // An OK under an id other than ours still counts as an answer, but it clears the yes that id 31
  // gave just before.
  p.Take("\x1b_Gi=7;OK\x1b\\");  // another program's image
  const TerminalReplies& r = p.Replies();
  EXPECT_EQ(r.device_attributes, 2);
  EXPECT_FALSE(r.sixel);
  EXPECT_EQ(r.kitty_answers, 2);
  EXPECT_FALSE(r.kitty);
}

// The queries ask what the parser reads: the kitty query names our image id.
TEST(Capabilities, TheKittyQueryAsksUnderTheIdItsReplyNames) {
  // The comma closes the number, so a query with a longer id that merely starts with the same
  // digits doesn't pass.
  EXPECT_NE(kKittyQuery.find("i=" + std::to_string(kKittyQueryId) + ","), std::string_view::npos);
  ReplyParser p;
  p.Take("\x1b_Gi=" + std::to_string(kKittyQueryId) + ";OK\x1b\\");
  EXPECT_TRUE(p.Replies().kitty);
}

TEST(Capabilities, OneBlockOfQueriesForEachTerminal) {
  // The device attributes query stands at the end because its answer marks the end of the block:
  // once it is in, the answers to the queries before it are no longer waited for.
  const std::string plain = std::string(kKittyQuery) + std::string(kVersionQuery) +
                            std::string(kSixelLimitsQuery) + std::string(kDeviceAttributesQuery);
  // Each query is wrapped on its own, not the block as a whole. The bare device attributes query
  // after them is for the multiplexer itself, which makes two such answers in all.
  auto wrapped = [](Multiplexer m) {
    std::string out;
    for (std::string_view q :
         {kKittyQuery, kVersionQuery, kSixelLimitsQuery, kDeviceAttributesQuery})
      AppendWrapped(m, q, out);
    return out + std::string(kDeviceAttributesQuery);
  };
  struct Case {
    const char* name;
    Multiplexer multiplexer;
    const char* term;
    std::string block;
    int answers;  // device attributes answers that the block can bring
  } cases[] = {
      {"xterm", Multiplexer::kNone, "xterm-256color", plain, 1},
      {"no TERM", Multiplexer::kNone, "", plain, 1},
      {"the Linux console: the device attributes alone", Multiplexer::kNone, "linux",
       std::string(kDeviceAttributesQuery), 1},
      {"tmux: wrapped, and one to tmux itself", Multiplexer::kTmux, "tmux-256color",
       wrapped(Multiplexer::kTmux), 2},
      {"GNU screen", Multiplexer::kScreen, "screen", wrapped(Multiplexer::kScreen), 2},
      {"tmux on the Linux console", Multiplexer::kTmux, "linux", wrapped(Multiplexer::kTmux), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Capabilities caps;
    // Block does two things: it returns the bytes to send and notes how many device attributes
    // answers to expect. The checks below rest on that second part.
    EXPECT_EQ(caps.Block(c.multiplexer, c.term), c.block);
    EXPECT_TRUE(c.block.ends_with(kDeviceAttributesQuery)) << "answered last";
    // Checked before each answer, so a block that counts as answered too early fails. Behind tmux
    // it must still be open after the first of its two answers.
    for (int i = 0; i < c.answers; ++i) {
      EXPECT_FALSE(caps.BlockAnswered()) << i << " answers";
      caps.Take("\x1b[?62;4c");
    }
    EXPECT_TRUE(caps.BlockAnswered());
    // Only the second answer shows that the wrapped queries got through to the outer terminal.
    EXPECT_EQ(caps.ThroughMultiplexer(), c.answers == 2);
    EXPECT_TRUE(caps.AllAnswered());
  }
}

// Behind a multiplexer whose passthrough hands nothing on, only its own
// answer comes: the answers are not the outer terminal's, and nothing more
// is waited for at the end.
TEST(Capabilities, TheColourQueriesForEachTerminal) {
  const std::string asked = std::string(kColourQueries) + std::string(kDeviceAttributesQuery);
  struct Case {
    const char* term;
    std::string block;
  } cases[] = {
      {"xterm", asked},
      {"screen", asked},  // unwrapped: the multiplexer draws the colours
      {"linux", ""},      // it would print the control strings
  };
  for (const Case& c : cases) {
    Capabilities caps;
    EXPECT_EQ(caps.ColourBlock(c.term), c.block) << c.term;
    // Its device attributes answer is awaited at the end, and only there.
    EXPECT_EQ(caps.AllAnswered(), c.block.empty()) << c.term;
    // Palette entry 255 raises the known colours to 256, which is news once; TakeNews clears what
    // it reports.
    caps.Take("\x1b]4;255;rgb:eeee/eeee/eeee\x1b\\");
    EXPECT_TRUE(caps.TakeNews().colours) << c.term;
    EXPECT_FALSE(caps.TakeNews().colours) << "told once: " << c.term;
    // This answer means 16 colours, fewer than the 256 already known, so it must not be reported.
    caps.Take("\x1bP1+r636f6c6f7273=3136\x1b\\");
    EXPECT_FALSE(caps.TakeNews().colours) << "fewer colours are no news: " << c.term;
    // Settles the one awaited answer. For "linux" nothing was asked, and the surplus answer must
    // leave the state as answered.
    caps.Take("\x1b[?64;1c");
    EXPECT_TRUE(caps.AllAnswered()) << c.term;
  }
}

TEST(Capabilities, AMultiplexerThatHandsNothingOnAnswersAlone) {
  Capabilities caps;
  // The returned bytes don't matter here; the call is made so that two answers are expected.
  caps.Block(Multiplexer::kTmux, "screen");
  caps.Take("\x1b[?1;2;4c");
  // One answer of two leaves the block open, yet AllAnswered accepts it, or leaving would wait for
  // an answer that never comes.
  EXPECT_FALSE(caps.BlockAnswered());
  EXPECT_FALSE(caps.ThroughMultiplexer());
  EXPECT_TRUE(caps.AllAnswered());
}

TEST(Capabilities, FramesQueriesAreAwaitedBeforeTheTerminalIsGivenBack) {
  Capabilities caps;
  EXPECT_TRUE(caps.AllAnswered());
  caps.Block(Multiplexer::kNone, "xterm");
  // Each call adds one awaited answer to the block's own, so three are due: after two AllAnswered
  // is still false, and the third makes it true.
  caps.NoteAttributesQuery();
  caps.NoteAttributesQuery();
  caps.Take("\x1b[?62c");
  caps.Take("\x1b[?62c");
  EXPECT_FALSE(caps.AllAnswered());
  caps.Take("\x1b[?62c");
  EXPECT_TRUE(caps.AllAnswered());
}

TEST(Capabilities, TheCellSizeQueryAloneOrWithTheSixelLimits) {
  // Called without an object, so the test needs no Capabilities until an answer is to be taken in.
  EXPECT_EQ(Capabilities::CellSizeQuery(Multiplexer::kNone, false), kCellSizeQuery);
  EXPECT_EQ(Capabilities::CellSizeQuery(Multiplexer::kNone, true),
            std::string(kCellSizeQuery) + std::string(kSixelLimitsQuery));
  // With the sixel limits asked as well, each of the two queries gets its own wrapping.
  std::string tmux;
  AppendWrapped(Multiplexer::kTmux, kCellSizeQuery, tmux);
  AppendWrapped(Multiplexer::kTmux, kSixelLimitsQuery, tmux);
  EXPECT_EQ(Capabilities::CellSizeQuery(Multiplexer::kTmux, true), tmux);
  Capabilities caps;
  EXPECT_FALSE(caps.CellSizeAnswered());
  caps.Take("\x1b[6;20;10t");
  EXPECT_TRUE(caps.CellSizeAnswered());
}

TEST(Capabilities, NewsTellsWhatCameSinceTheLastLook) {
  Capabilities caps;
  EXPECT_FALSE(caps.TakeNews().attributes);
  caps.Take("\x1b[?62c");
  // One call hands over all the news and clears it, so the result is kept in a variable to check
  // both flags; a second call would find them false.
  Capabilities::News n = caps.TakeNews();
  EXPECT_TRUE(n.attributes);
  EXPECT_FALSE(n.limits);
  n = caps.TakeNews();
  EXPECT_FALSE(n.attributes) << "told once";
  // A cell size and a sixel register count both arrive as news of limits, and neither may set the
  // attributes flag.
  caps.Take("\x1b[6;20;10t");
  EXPECT_TRUE(caps.TakeNews().limits);
  caps.Take("\x1b[?1;0;16S");
  n = caps.TakeNews();
  EXPECT_TRUE(n.limits);
  EXPECT_FALSE(n.attributes);
  caps.Take("\x1b[I");  // no reply: no news
  n = caps.TakeNews();
  EXPECT_FALSE(n.limits || n.attributes);
}

}  // namespace
