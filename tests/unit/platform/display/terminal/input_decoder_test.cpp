/*
 * Checks how terminal input bytes become key and mouse events. The table tests send a whole string
 * through DecodeAll by way of Check, which compares the events as text built by Describe. The
 * tests about reads and answers drive a KeyDecoder by hand: Feed takes one piece at a time,
 * Pending tells whether a started sequence is still open, and Flush ends the input so that an
 * unfinished one is settled. A decoder carries state from one Feed to the next, so pieces of one
 * stream must go to the same object in order.
 */
#include "platform/display/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pc::BiosKey;
using pc::term::DecodeAll;
using pc::term::InputEvent;
using pc::term::KeyDecoder;
using pc::term::MouseReport;
namespace keys = pc::keys;

// Turns events into one line of text, so that a failed comparison shows readable values and order
// and count are compared too. Numbers are decimal: 'a' with scan code 0x1E gives "key(97,30) ". An
// empty list gives an empty string, which is how cases that expect nothing are matched.
std::string Describe(const std::vector<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) {
    if (const auto* k = std::get_if<BiosKey>(&e)) {
      out += "key(" + std::to_string(k->character) + "," + std::to_string(k->scan) + ") ";
    } else {
      const auto& m = std::get<MouseReport>(e);
      out += "mouse(" + std::to_string(m.column) + "," + std::to_string(m.row) + ",b" +
             std::to_string(m.buttons) + ") ";
    }
  }
  return out;
}

struct Case {
  const char* name;
  // A literal converted to std::string stops at its first NUL, so a case that sends a zero byte
  // has to build the string by length, as Ctrl-Space does.
  std::string bytes;
  std::vector<InputEvent> expected;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets the remaining cases run after a failure; the case name tells
    // which row failed.
    EXPECT_EQ(Describe(DecodeAll(c.bytes)), Describe(c.expected)) << c.name;
  }
}

// Builds a mouse report of the older form, in which code, column and row are one byte each, offset
// by 32. X10(0, 10, 5) ends in the bytes 32, 42 and 37. A value above 223 would not fit in its
// byte.
std::string X10(int code, int column, int row) {
  return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(32 + column) +
         static_cast<char>(32 + row);
}

// The keys the programs know, in the forms of xterm (normal and application
// cursor mode), VT220/screen/tmux and the Linux console.
TEST(KeyDecoder, KeysOfTheProgramsTableInEveryTerminalForm) {
  // Rows that join several forms in one string also check that a sequence ends at its own last
  // byte, with nothing between it and the next. The lone Esc row relies on DecodeAll settling what
  // is still open at the end of its input.
  Check({
      {"Up CSI", "\x1b[A", {keys::kUp}},
      {"Up SS3", "\x1bOA", {keys::kUp}},
      {"Down", "\x1b[B\x1bOB", {keys::kDown, keys::kDown}},
      {"Right", "\x1b[C\x1bOC", {keys::kRight, keys::kRight}},
      {"Left", "\x1b[D\x1bOD", {keys::kLeft, keys::kLeft}},
      {"Home xterm", "\x1b[H\x1bOH", {keys::kHome, keys::kHome}},
      {"Home vt220/linux/rxvt", "\x1b[1~\x1b[7~", {keys::kHome, keys::kHome}},
      {"End xterm", "\x1b[F\x1bOF", {keys::kEnd, keys::kEnd}},
      {"End vt220/linux/rxvt", "\x1b[4~\x1b[8~", {keys::kEnd, keys::kEnd}},
      {"PgUp PgDn", "\x1b[5~\x1b[6~", {keys::kPgUp, keys::kPgDn}},
      {"Ins Del", "\x1b[2~\x1b[3~", {keys::kIns, keys::kDel}},
      {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {keys::F(1), keys::F(2), keys::F(3), keys::F(4)}},
      {"F1-F4 vt220",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
       {keys::F(1), keys::F(2), keys::F(3), keys::F(4)}},
      {"F1-F5 Linux console",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {keys::F(1), keys::F(2), keys::F(3), keys::F(4), keys::F(5)}},
      {"F5-F10",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {keys::F(5), keys::F(6), keys::F(7), keys::F(8), keys::F(9), keys::F(10)}},
      {"F11 F12", "\x1b[23~\x1b[24~", {keys::kF11, keys::kF12}},
      {"Ctrl-Left/Right xterm", "\x1b[1;5D\x1b[1;5C", {keys::kCtrlLeft, keys::kCtrlRight}},
      {"Ctrl-Left/Right rxvt", "\x1bOd\x1bOc", {keys::kCtrlLeft, keys::kCtrlRight}},
      {"Ctrl-Left/Right old xterm", "\x1b[5D\x1b[5C", {keys::kCtrlLeft, keys::kCtrlRight}},
      {"Enter", "\r", {keys::kEnter}},
      {"keypad Enter", "\x1bOM", {keys::kEnter}},
      {"Esc alone", "\x1b", {keys::kEsc}},
      {"Backspace DEL and BS", "\x7f\x08", {keys::kBackspace, keys::kBackspace}},
      {"Tab", "\t", {keys::kTab}},
      {"Space", " ", {keys::kSpace}},
  });
}

TEST(KeyDecoder, KeysOutsideTheTableComeWithTheirPcScanCodes) {
  // The number after the semicolon is one plus a sum of modifiers: Shift 1, Alt 2, Ctrl 4. So 5 is
  // Ctrl, and 7 is Ctrl with Alt, where Alt decides the scan code. The Alt-1 literal is split
  // because a hex escape takes in all hex digits that follow, and "\x1b1" would be read as one
  // number.
  Check({
      {"Shift-Tab", "\x1b[Z", {keys::kShiftTab}},
      {"Alt-X", "\x1bx", {keys::kAltX}},
      {"Alt-Shift-X", "\x1bX", {keys::kAltX}},
      {"Alt-1 Alt-0",
       "\x1b"
       "1\x1b"
       "0",
       {BiosKey{0, 120}, BiosKey{0, 129}}},
      {"Ctrl-PgUp xterm", "\x1b[5;5~", {keys::kCtrlPgUp}},
      {"Ctrl-PgUp rxvt", "\x1b[5^", {keys::kCtrlPgUp}},
      {"Ctrl-PgDn", "\x1b[6;5~", {keys::kCtrlPgDn}},
      {"Ctrl-Home Ctrl-End", "\x1b[1;5H\x1b[1;5F", {keys::kCtrlHome, keys::kCtrlEnd}},
      {"Shift-F1 xterm", "\x1b[1;2P", {keys::ShiftF(1)}},
      {"Shift-F5 xterm", "\x1b[15;2~", {keys::ShiftF(5)}},
      {"Shift-F1 old xterm SS3", "\x1bO2P", {keys::ShiftF(1)}},
      {"Shift-F3 Linux console", "\x1b[25~", {keys::ShiftF(3)}},
      {"Shift-F10 Linux console", "\x1b[34~", {keys::ShiftF(10)}},
      {"Ctrl-F1 Alt-F1", "\x1b[1;5P\x1b[1;3P", {keys::CtrlF(1), keys::AltF(1)}},
      {"Alt-F10 Ctrl-F10", "\x1b[21;3~\x1b[21;5~", {keys::AltF(10), keys::CtrlF(10)}},
      {"Shift-F11 Alt-F12", "\x1b[23;2~\x1b[24;3~", {BiosKey{0, 135}, BiosKey{0, 140}}},
      {"Alt-Up Ctrl-Down", "\x1b[1;3A\x1b[1;5B", {BiosKey{0, 152}, BiosKey{0, 145}}},
      {"Ctrl-Del Alt-Ins", "\x1b[3;5~\x1b[2;3~", {BiosKey{0, 147}, BiosKey{0, 162}}},
      {"Shift-Up is Up", "\x1b[1;2A", {keys::kUp}},
      {"Ctrl-Alt-Left: Alt first", "\x1b[1;7D", {BiosKey{0, 155}}},
      {"Ctrl-Space", std::string(1, '\0'), {BiosKey{0, 3}}},
  });
}

TEST(KeyDecoder, CharactersAndControlKeys) {
  // Characters outside ASCII arrive as UTF-8 and are expected as CP866 codes. Small Cyrillic
  // letters lie in two ranges there, so the row tests both sides of the gap: 0xAF, then 0xE0.
  // After a broken lead byte only that byte is lost and the A behind it is decoded afresh. The
  // overlong NUL must not pass for the zero byte of Ctrl-Space.
  Check({
      {"letters with their scan codes", "aZ", {BiosKey{'a', 0x1E}, BiosKey{'Z', 0x2C}}},
      {"digits and marks", "1!/", {BiosKey{'1', 2}, BiosKey{'!', 2}, BiosKey{'/', 0x35}}},
      {"Ctrl-S Ctrl-Q Ctrl-C", "\x13\x11\x03", {keys::kCtrlS, keys::kCtrlQ, keys::kCtrlC}},
      {"Ctrl-A Ctrl-Z", "\x01\x1a", {BiosKey{1, 0x1E}, BiosKey{26, 0x2C}}},
      {"Cyrillic capitals", "АПЯ", {keys::Char(0x80), keys::Char(0x8F), keys::Char(0x9F)}},
      {"Cyrillic small",
       "апря",
       {keys::Char(0xA0), keys::Char(0xAF), keys::Char(0xE0), keys::Char(0xEF)}},
      {"Yo", "Ёё", {keys::Char(0xF0), keys::Char(0xF1)}},
      {"box drawing and NBSP", "║\u00A0", {keys::Char(0xBA), keys::Char(0xFF)}},
      {"not in CP866: dropped", "€x", {BiosKey{'x', 0x2D}}},
      {"PC glyphs of control codes are not keys", "♪►•x", {BiosKey{'x', 0x2D}}},
      {"broken UTF-8: lead byte dropped",
       "\xD0"
       "A",
       {BiosKey{'A', 0x1E}}},
      {"overlong NUL: dropped", "\xC0\x80", {}},
      {"stray continuation byte", "\x80z", {BiosKey{'z', 0x2C}}},
      {"truncated at the end", "\xD0", {}},
  });
}

TEST(KeyDecoder, EscapeFollowedByOtherInput) {
  // Esc with a printable ASCII character is an Alt key, but before another Esc, a control byte or
  // a Cyrillic letter it is a key by itself. Esc with O or [ also begins longer sequences, so it
  // counts as Alt only once the input ends there. A control byte inside a sequence discards the
  // sequence and still acts as a key.
  Check({
      {"Esc Esc", "\x1b\x1b", {keys::kEsc, keys::kEsc}},
      {"Esc Enter", "\x1b\r", {keys::kEsc, keys::kEnter}},
      {"Esc then a sequence", "\x1b\x1b[A", {keys::kEsc, keys::kUp}},
      {"Esc then Cyrillic", "\x1bЖ", {keys::kEsc, keys::Char(0x86)}},
      {"a sequence then a letter", "\x1b[Ax", {keys::kUp, BiosKey{'x', 0x2D}}},
      {"Alt-O alone", "\x1bO", {BiosKey{0, 0x18}}},
      {"Alt-[ alone", "\x1b[", {BiosKey{0, 0x1A}}},
      {"sequence broken by a control byte", "\x1b[1;\r", {keys::kEnter}},
  });
}

TEST(KeyDecoder, SequencesThatNameNoKeyAreDroppedWhole) {
  // The letters placed after some sequences show where dropping stops: q and k must come out as
  // keys, while no digit or final byte of the dropped sequence may.
  Check({
      {"device attributes answer", "\x1b[?62;4cq", {BiosKey{'q', 0x10}}},
      {"focus in and out", "\x1b[I\x1b[O", {}},
      {"unknown tilde code", "\x1b[99~", {}},
      {"keypad 5", "\x1b[E", {}},
      {"overlong parameters", "\x1b[" + std::string(200, '1') + "~k", {BiosKey{'k', 0x25}}},
      {"huge parameter value", "\x1b[99999999999999999999;5~", {}},
  });
}

// A CSI sequence whose parameters run on for longer than is kept is dropped
// up to its final byte, however it is split across reads: none of its bytes
// become keys, and what comes after it does.
TEST(KeyDecoder, EndlessCsiParametersAreDroppedAcrossReads) {
  const std::string endless = "\x1b[" + std::string(10000, '1') + ";2";
  struct Ending {
    const char* name;
    std::string after;
    // Calls Flush before the rest is fed. Without it the 7 would be one more parameter digit and k
    // the final byte, and neither would become a key.
    bool pause;
    std::vector<InputEvent> expected;
  } cases[] = {
      {"ended by its final", "~k", false, {BiosKey{'k', 0x25}}},
      {"ended by a control byte", "\rk", false, {keys::kEnter, BiosKey{'k', 0x25}}},
      {"ended by a new sequence", "\x1b[A", false, {keys::kUp}},
      {"ended by a pause", "7k", true, {BiosKey{'7', 0x08}, BiosKey{'k', 0x25}}},
  };
  for (const Ending& c : cases) {
    // The 10004 bytes arrive in 11, 3 and 3 reads, so the point where the decoder stops keeping
    // parameters falls at different places within a read.
    for (std::size_t piece : {std::size_t{1000}, std::size_t{4097}, std::size_t{5000}}) {
      KeyDecoder d;
      std::vector<InputEvent> out;
      auto feed = [&](std::string_view s) {
        d.Feed(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), out);
      };
      for (std::size_t i = 0; i < endless.size(); i += piece)
        feed(std::string_view(endless).substr(i, piece));
      // Though the parameters are too long to keep, the sequence still counts as open; otherwise
      // the following bytes would be taken for keys.
      EXPECT_TRUE(d.Pending()) << c.name;
      if (c.pause) d.Flush(out);
      feed(c.after);
      d.Flush(out);
      EXPECT_EQ(Describe(out), Describe(c.expected)) << c.name << ", pieces of " << piece;
    }
  }
}

// What names no key is handed on whole, in order, for the reply parser;
// sequences too long to be answers of ours are not.
TEST(KeyDecoder, SequencesThatNameNoKeyAreHandedOnWhole) {
  // The CSI with 100 digits and the 5005-byte string begun by Esc P are the two that are too long:
  // they must show up neither as keys nor as answers. The letters a, b and c and the Up key
  // between them prove that decoding resumes each time.
  const std::string bytes = "a\x1b[?62;4cb\x1b[I\x1b_Gi=31;OK\x1b\\\x1b]11;rgb:0/0/0\a\x1b[A" +
                            std::string("\x1b[") + std::string(100, '1') + "~" + "\x1bP1" +
                            std::string(5000, 'x') + "\x1b\\c";
  // Single bytes also split the closing Esc and backslash of a string, which must not be reported
  // as an Esc key.
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, bytes.size()}) {
    KeyDecoder d;
    std::vector<InputEvent> out;
    std::vector<std::string> answers;
    for (std::size_t i = 0; i < bytes.size(); i += piece) {
      const std::string_view part = std::string_view(bytes).substr(i, piece);
      d.Feed(std::span(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()), out,
             &answers);
    }
    d.Flush(out, &answers);
    EXPECT_EQ(Describe(out),
              Describe({BiosKey{'a', 0x1E}, BiosKey{'b', 0x30}, keys::kUp, BiosKey{'c', 0x2E}}))
        << piece;
    // Answers keep their introducer and their terminator, whether that is Esc with a backslash or
    // a BEL.
    EXPECT_EQ(answers, (std::vector<std::string>{"\x1b[?62;4c", "\x1b[I", "\x1b_Gi=31;OK\x1b\\",
                                                 "\x1b]11;rgb:0/0/0\a"}))
        << piece;
  }
}

TEST(KeyDecoder, MouseReportsInBothForms) {
  // Events carry the buttons held after the report, left as 1 and right as 2, so the decoder must
  // remember them: left press gives 1, right press 3, left release 2. In the code, 32 marks
  // motion, 16 Ctrl and 64 the wheel. An X10 release, code 3, does not say which button went up,
  // and none stays held. Cells count from 1, so zero and negative ones yield no event.
  Check({
      {"SGR left press and release",
       "\x1b[<0;10;5M\x1b[<0;10;5m",
       {MouseReport{10, 5, 1}, MouseReport{10, 5, 0}}},
      {"SGR right", "\x1b[<2;3;4M\x1b[<2;3;4m", {MouseReport{3, 4, 2}, MouseReport{3, 4, 0}}},
      {"SGR both held",
       "\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m",
       {MouseReport{1, 1, 1}, MouseReport{1, 1, 3}, MouseReport{1, 1, 2}}},
      {"SGR motion keeps the buttons",
       "\x1b[<0;1;1M\x1b[<32;7;8M",
       {MouseReport{1, 1, 1}, MouseReport{7, 8, 1}}},
      {"SGR motion without buttons", "\x1b[<35;7;8M", {MouseReport{7, 8, 0}}},
      {"SGR with Ctrl held", "\x1b[<16;2;2M", {MouseReport{2, 2, 1}}},
      {"SGR wheel: nothing", "\x1b[<64;1;1M\x1b[<65;1;1M", {}},
      {"SGR far cell", "\x1b[<0;300;120M", {MouseReport{300, 120, 1}}},
      {"SGR missing parameters", "\x1b[<0;5M", {}},
      {"SGR zero cell", "\x1b[<0;0;0M", {}},
      {"SGR negative cell", "\x1b[<0;-5;3M\x1b[<0;5;-3M", {}},
      {"X10 left press and release",
       X10(0, 10, 5) + X10(3, 10, 5),
       {MouseReport{10, 5, 1}, MouseReport{10, 5, 0}}},
      {"X10 right", X10(2, 80, 25), {MouseReport{80, 25, 2}}},
      {"X10 motion", X10(35, 4, 4), {MouseReport{4, 4, 0}}},
      {"X10 truncated", "\x1b[M !", {}},
  });
}

TEST(KeyDecoder, SequencesSplitAcrossReadsWaitForTheirRest) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  auto feed = [&](std::string_view s) {
    d.Feed(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), out);
  };
  // One decoder serves all five sequences in turn, so each must leave nothing behind for the next.
  for (std::string_view whole : {"\x1b[1;5D", "\x1b[<0;12;7M", "Ж", "\x1bOP", "\x1b[[A"}) {
    out.clear();
    // Feeds all bytes but the last; after each the decoder must report nothing and stay pending.
    // For the two-byte Cyrillic letter that is one step.
    for (std::size_t i = 0; i + 1 < whole.size(); ++i) {
      feed(whole.substr(i, 1));
      EXPECT_TRUE(out.empty()) << Describe(out);
      EXPECT_TRUE(d.Pending());
    }
    feed(whole.substr(whole.size() - 1));
    EXPECT_EQ(out.size(), 1u) << Describe(out);
    EXPECT_FALSE(d.Pending());
  }
  // An Esc waits until the caller's timeout flushes it.
  out.clear();
  feed("\x1b");
  EXPECT_TRUE(out.empty());
  d.Flush(out);
  EXPECT_EQ(Describe(out), Describe({keys::kEsc}));
  EXPECT_FALSE(d.Pending());
  // A flushed half sequence is dropped, the decoder starts afresh.
  out.clear();
  // Had the half sequence survived the flush, the a would be taken as its final byte and no key
  // would appear.
  feed("\x1b[1;");
  d.Flush(out);
  feed("a");
  EXPECT_EQ(Describe(out), Describe({BiosKey{'a', 0x1E}}));
}

TEST(KeyDecoder, TerminalDescriptionSequencesComeFirst) {
  // The second entry gives Up's built-in sequence another meaning, and the description wins.
  // Down's sequence is not described and keeps its built-in key.
  std::vector<pc::term::KeySequence> extra = {{"\x1b[99z", keys::F(5)}, {"\x1b[A", keys::kDown}};
  EXPECT_EQ(Describe(DecodeAll("\x1b[99z\x1b[A\x1b[B", extra)),
            Describe({keys::F(5), keys::kDown, keys::kDown}));
  // A described sequence that starts like a built-in one is waited for.
  KeyDecoder d({{"\x1b[1;9Q", keys::F(12)}});
  std::vector<InputEvent> out;
  std::string_view part = "\x1b[1;9";
  d.Feed(std::span(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()), out);
  EXPECT_TRUE(out.empty());
  // The length of 1 leaves out the literal's closing NUL, which would otherwise be decoded as
  // Ctrl-Space.
  d.Feed(std::span(reinterpret_cast<const std::uint8_t*>("Q"), 1), out);
  EXPECT_EQ(Describe(out), Describe({keys::F(12)}));
}

}  // namespace
