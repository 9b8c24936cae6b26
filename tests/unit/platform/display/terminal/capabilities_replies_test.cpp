// The terminal's answers to the graphics queries among keys, as the key
// decoder hands them on to the reply parser: the device attributes, the
// cell size, the kitty graphics protocol's answer, XTVERSION's and
// XTSMGRAPHICS's are taken and never typed, other control strings are
// dropped whole, and Alt with P, _ and ] still types when no answer
// follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/terminal/capabilities.h"
#include "platform/display/terminal/input_decoder.h"

namespace {

using namespace pc::term;

std::vector<InputEvent> Keys(std::string_view text) {
  std::vector<InputEvent> out;
  for (char c : text) out.push_back(AsciiKey(static_cast<std::uint8_t>(c)));
  return out;
}

struct Decoded {
  std::vector<InputEvent> events;
  TerminalReplies replies;
};

// Fed in pieces of `piece` bytes (0: all at once), then flushed; what names
// no key goes to the reply parser.
Decoded Decode(const std::string& bytes, std::size_t piece) {
  KeyDecoder d;
  ReplyParser parser;
  std::vector<std::string> answers;
  Decoded r;
  if (piece == 0) piece = bytes.size();
  for (std::size_t i = 0; i < bytes.size(); i += piece) {
    const std::string_view part = std::string_view(bytes).substr(i, piece);
    d.Feed(std::span(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()), r.events,
           &answers);
  }
  d.Flush(r.events, &answers);
  for (const std::string& a : answers) parser.Take(a);
  r.replies = parser.Replies();
  return r;
}

TEST(TerminalReplies, DeviceAttributesAndCellSizeAmongKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    int attributes;
    bool sixel;
    int cell_sizes, cell_w, cell_h;
    std::size_t keys;
  } cases[] = {
      {"xterm with sixel", "\x1b[?63;1;2;4;6;9;15;22c", 1, true, 0, 0, 0, 0},
      {"vt100", "\x1b[?1;2c", 1, false, 0, 0, 0, 0},
      {"linux console", "\x1b[?6c", 1, false, 0, 0, 0, 0},
      {"class 4 is no feature", "\x1b[?4;6c", 1, false, 0, 0, 0, 0},
      {"among keys", "a\x1b[?62;4cb", 1, true, 0, 0, 0, 2},
      {"cell size", "\x1b[6;20;10t", 0, false, 1, 10, 20, 0},
      {"other window report", "\x1b[4;500;800t", 0, false, 0, 0, 0, 0},
      {"two answers", "\x1b[?62;4c\x1b[?62;4c", 2, true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Byte by byte, as a slow line delivers them.
    const Decoded d = Decode(c.bytes, 1);
    const TerminalReplies& r = d.replies;
    EXPECT_EQ(r.device_attributes, c.attributes) << c.name;
    EXPECT_EQ(r.sixel, c.sixel) << c.name;
    EXPECT_EQ(r.cell_sizes, c.cell_sizes) << c.name;
    EXPECT_EQ(r.cell_width, c.cell_w) << c.name;
    EXPECT_EQ(r.cell_height, c.cell_h) << c.name;
    EXPECT_EQ(d.events.size(), c.keys) << c.name;
  }
}

TEST(TerminalReplies, KittyAndVersionAnswersAmongKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    int kitty_answers;
    bool kitty;
    int versions;
    std::string version;
    std::string keys;  // the typed characters that must come through
  } cases[] = {
      {"kitty says OK", "\x1b_Gi=31;OK\x1b\\", 1, true, 0, "", ""},
      {"kitty with more keys", "\x1b_Gi=31,p=0;OK\x1b\\", 1, true, 0, "", ""},
      {"an error answer", "\x1b_Gi=31;EINVAL:bad format\x1b\\", 1, false, 0, "", ""},
      {"another image's OK", "\x1b_Gi=7;OK\x1b\\", 1, false, 0, "", ""},
      {"kitty amid keys", "a\x1b_Gi=31;OK\x1b\\b", 1, true, 0, "", "ab"},
      {"XTVERSION", "\x1bP>|kitty(0.26.5)\x1b\\", 0, false, 1, "kitty(0.26.5)", ""},
      {"XTVERSION of WezTerm", "\x1bP>|WezTerm 20230712-072601-f4abf8fd\x1b\\", 0, false, 1,
       "WezTerm 20230712-072601-f4abf8fd", ""},
      {"all three in order", "\x1b_Gi=31;OK\x1b\\\x1bP>|XTerm(379)\x1b\\\x1b[?62;4cx", 1, true, 1,
       "XTerm(379)", "x"},
      {"a long name is cut", "\x1bP>|" + std::string(100, 'n') + "\x1b\\", 0, false, 1,
       std::string(64, 'n'), ""},
      {"other DCS answers are dropped", "\x1bP1$r0m\x1b\\q", 0, false, 0, "", "q"},
      {"OSC ended by BEL", "\x1b]1337;ReportCellSize=17.0;8.0\aw", 0, false, 0, "", "w"},
      {"OSC ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\w", 0, false, 0, "", "w"},
      // A huge string (a lost image echoed back, say) never turns into keys.
      {"a huge APC", "\x1b_G" + std::string(20000, 'A') + "\x1b\\z", 0, false, 0, "", "z"},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      const Decoded d = Decode(c.bytes, piece);
      EXPECT_EQ(d.replies.kitty_answers, c.kitty_answers);
      EXPECT_EQ(d.replies.kitty, c.kitty);
      EXPECT_EQ(d.replies.versions, c.versions);
      EXPECT_EQ(d.replies.version, c.version);
      EXPECT_EQ(d.events, Keys(c.keys));
    }
  }
}

TEST(TerminalReplies, SixelLimitsAmongKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    int registers, width, height;
    std::string keys;
  } cases[] = {
      {"registers", "\x1b[?1;0;256S", 256, 0, 0, ""},
      {"largest image", "\x1b[?2;0;1000;1000S", 0, 1000, 1000, ""},
      {"both amid keys", "a\x1b[?1;0;16S\x1b[?2;0;800;480Sb", 16, 800, 480, "ab"},
      {"a failure status tells nothing", "\x1b[?1;3;0S\x1b[?2;1S", 0, 0, 0, ""},
      {"too few values", "\x1b[?2;0;640S", 0, 0, 0, ""},
      {"huge values are bounded", "\x1b[?1;0;99999999999S", 100000, 0, 0, ""},
      // A limit below one is none: the defaults stand, not a 1 x 1 image.
      {"negative limits tell nothing", "\x1b[?1;0;-16S\x1b[?2;0;-1;-1S", 0, 0, 0, ""},
      {"one negative limit", "\x1b[?2;0;800;-480S", 0, 800, 0, ""},
      {"zero limits", "\x1b[?1;0;0S\x1b[?2;0;0;0S", 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      const Decoded d = Decode(c.bytes, piece);
      EXPECT_EQ(d.replies.sixel_registers, c.registers);
      EXPECT_EQ(d.replies.sixel_max_width, c.width);
      EXPECT_EQ(d.replies.sixel_max_height, c.height);
      EXPECT_EQ(d.events, Keys(c.keys));
    }
  }
}

TEST(TerminalReplies, AltKeysStayWhereNoAnswerFollows) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<InputEvent> events;
  } cases[] = {
      {"Alt-P alone", "\x1bP", {AltKey('P')}},
      {"Alt-P then a letter", "\x1bPa", {AltKey('P'), AsciiKey('a')}},
      {"Alt-] alone", "\x1b]", {AltKey(']')}},
      // The PC has no Alt-_: Esc, then the characters.
      {"Esc, _ and a letter", "\x1b_x", {pc::keys::kEsc, AsciiKey('_'), AsciiKey('x')}},
      // An answer cut off by an Esc typed after it: the string is dropped,
      // the Esc and what follows are keys.
      {"cut off by Esc",
       "\x1bP>|kit\x1b"
       "a",
       {AltKey('a')}},
      {"unfinished at a pause", "\x1b_Gi=31;O", {}},
      // The same after a string too long to keep, dropped as it comes.
      {"a huge string cut off by Esc",
       "\x1b_G" + std::string(5000, 'A') +
           "\x1b"
           "a",
       {AltKey('a')}},
      {"a huge string, then Esc at a pause",
       "\x1bP1" + std::string(5000, 'B') + "\x1b",
       {pc::keys::kEsc}},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      const Decoded d = Decode(c.bytes, piece);
      EXPECT_EQ(d.events, c.events);
      EXPECT_EQ(d.replies.kitty_answers + d.replies.versions, 0);
    }
  }
}

// A control string that never ends (its end lost, or a terminal gone wrong)
// ends at the first pause whatever its length: the caller is told that bytes
// wait, flushes after the pause, and the keys typed then count.
TEST(TerminalReplies, AnUnfinishedStringEndsAtAPauseWhateverItsLength) {
  for (std::string_view start : {"\x1b]0;", "\x1bP1", "\x1b_G"}) {
    for (std::size_t length :
         {std::size_t{10}, std::size_t{1500}, std::size_t{5000}, std::size_t{100000}}) {
      for (std::size_t piece : {std::size_t{1}, std::size_t{4096}, std::size_t{0}}) {
        SCOPED_TRACE(std::string(start.substr(1)) + " of " + std::to_string(length) +
                     " bytes, pieces of " + std::to_string(piece));
        const std::string bytes = std::string(start) + std::string(length, 'x');
        KeyDecoder d;
        std::vector<InputEvent> out;
        auto feed = [&](std::string_view part) {
          d.Feed(std::span(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()), out);
        };
        const std::size_t step = piece == 0 ? bytes.size() : piece;
        for (std::size_t i = 0; i < bytes.size(); i += step)
          feed(std::string_view(bytes).substr(i, step));
        EXPECT_TRUE(d.Pending());
        if (d.Pending()) d.Flush(out);  // as the front-end does after a pause
        EXPECT_FALSE(d.Pending());
        feed("ab");
        EXPECT_EQ(out, Keys("ab"));
      }
    }
  }
}

}  // namespace
