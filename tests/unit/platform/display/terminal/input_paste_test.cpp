// Bracketed paste in the key decoder: what a terminal sends between
// ESC [ 200 ~ and ESC [ 201 ~ is text typed, never keys or mouse reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/terminal/input_decoder.h"

namespace {

using pc::BiosKey;
using pc::term::DecodeAll;
using pc::term::InputEvent;
using pc::term::KeyDecoder;
namespace keys = pc::keys;

constexpr std::string_view kStart = "\x1b[200~";
constexpr std::string_view kEnd = "\x1b[201~";

// The text goes in unaltered, so control bytes and NULs in the view survive, and an end marker
// inside it would reach the decoder too.
std::string Pasted(std::string_view text) {
  return std::string(kStart) + std::string(text) + std::string(kEnd);
}

// Turns events into one string so that a failed comparison prints readable keys: 'a' with scan
// code 30 gives "key(97,30) ", no events give "". Mouse events lose their position and buttons,
// which is enough here because no expected list holds one.
std::string Describe(const std::vector<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) {
    if (const auto* k = std::get_if<BiosKey>(&e))
      out += "key(" + std::to_string(k->character) + "," + std::to_string(k->scan) + ") ";
    else
      out += "mouse ";
  }
  return out;
}

// The same keys as the plain characters typed one by one.
std::vector<InputEvent> Typed(std::string_view text) {
  // The decoder supplies the expectation itself, so these tests compare pasting with typing and do
  // not pin the scan code of a character.
  return DecodeAll(text);
}

std::vector<InputEvent> Join(std::vector<std::vector<InputEvent>> parts) {
  std::vector<InputEvent> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Adds to out without clearing it, while d carries its state from call to call. Callers pass
// temporaries and a reused loop variable, so the decoder has to copy whatever it holds back for
// the next call.
void Feed(KeyDecoder& d, std::string_view bytes, std::vector<InputEvent>& out) {
  d.Feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), out);
}

TEST(PastedText, ArrivesAsTypedCharacters) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<InputEvent> expected;
  };
  // Of a pasted escape sequence only the ESC byte vanishes: ESC [ A is expected as '[' and 'A'.
  // The NUL is added as a char, since a literal holding it would be cut there when made into a
  // std::string.
  const std::vector<Case> cases = {
      {"letters and signs", Pasted("c:\\NEW\\DEEPER\\ADMIN\\ 1;2"),
       Typed("c:\\NEW\\DEEPER\\ADMIN\\ 1;2")},
      {"Cyrillic", Pasted("Иванов Иван Иванович"), Typed("Иванов Иван Иванович")},
      {"line breaks: CR, LF, CR LF each one Enter, LF CR two", Pasted("a\rb\nc\r\nd\n\re"),
       Join({Typed("a"),
             {keys::kEnter},
             Typed("b"),
             {keys::kEnter},
             Typed("c"),
             {keys::kEnter},
             Typed("d"),
             {keys::kEnter, keys::kEnter},
             Typed("e")})},
      {"blank lines", Pasted("\r\n\r\n"), {keys::kEnter, keys::kEnter}},
      {"escape sequences are text: no Up, no F1, no click",
       Pasted("\x1b[A\x1bOP\x1b[<0;3;4M\x1b[M !!"), Typed("[AOP[<0;3;4M[M !!")},
      {"control bytes press no keys; Tab stays",
       Pasted(std::string("a\x08\x7f\x03\x04\x1b\x1b") + '\0' + "\tb"),
       Join({Typed("a"), {keys::kTab}, Typed("b")})},
      {"an empty paste", Pasted(""), {}},
      {"a lone end marker", std::string(kEnd) + "x", Typed("x")},
      {"keys again after the paste", Pasted("a") + "\x1b[A\r",
       Join({Typed("a"), {keys::kUp, keys::kEnter}})},
      {"a marker look-alike inside", Pasted("\x1b[201x\x1b[20~"), Typed("[201x[20~")},
      {"two pastes", Pasted("a") + Pasted("b"), Typed("ab")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Describe(DecodeAll(c.bytes)), Describe(c.expected)) << c.name;
}

TEST(PastedText, TheTerminalsOwnSequencesDoNotApplyInside) {
  // One sequence starts with ESC and the other is plain letters, so a match could begin either
  // way. Typed() passes no such table, which keeps F5 and F6 out of the expected side.
  const std::vector<pc::term::KeySequence> extra = {{"\x1b[99z", keys::F(5)}, {"ab", keys::F(6)}};
  EXPECT_EQ(Describe(DecodeAll(Pasted("\x1b[99zab"), extra)),
            Describe(Join({Typed("[99z"), Typed("a"), Typed("b")})));
}

// Reads of the device split a paste anywhere: inside the markers, a UTF-8
// character and a CR LF pair. Byte by byte it decodes as in one piece.
TEST(PastedText, SplitAnywhereDecodesAsWhole) {
  // The second paste ends in CR and an LF follows its end marker: the two must not be taken as one
  // CR LF pair across the marker.
  const std::string whole = Pasted("Жx\r\ny\x1b[B") + "\x1b[A" + Pasted("\r") + "\n";
  KeyDecoder d;
  std::vector<InputEvent> out;
  for (char b : whole) Feed(d, std::string_view(&b, 1), out);
  // This decoder is not flushed, so a byte still held back would be missing from out.
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(Describe(out), Describe(DecodeAll(whole)));
  EXPECT_EQ(
      Describe(out),
      Describe(Join(
          {Typed("Жx"), {keys::kEnter}, Typed("y[B"), {keys::kUp, keys::kEnter}, Typed("\n")})))
      << "an LF after the paste is a control character again";
}

TEST(PastedText, AnUnterminatedPasteKeepsToTextUntilAnEscEndsIt) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  Feed(d, std::string(kStart) + "ab", out);
  d.Flush(out);  // a pause: still the paste
  // Had the flush ended the paste, these bytes would give Up and 'c' instead of the text "[Ac".
  Feed(d, "\x1b[Ac", out);
  EXPECT_EQ(Describe(out), Describe(Typed("ab[Ac")));
  // Pending() tells of bytes held back, not of an open paste: the paste is still open here, yet
  // nothing waits.
  EXPECT_FALSE(d.Pending());
  // An Esc alone, flushed, could be a broken-off end marker: the paste ends
  // there, and the Esc is dropped with it.
  out.clear();
  Feed(d, "\x1b", out);
  EXPECT_TRUE(d.Pending());
  d.Flush(out);
  EXPECT_FALSE(d.Pending());
  // Up comes out where the same bytes gave "[A" as text before, which proves that the paste is
  // over.
  Feed(d, "\x1b[A", out);
  EXPECT_EQ(Describe(out), Describe({keys::kUp}));
}

TEST(PastedText, AHugePasteHoldsNoBytesBackAndLosesNone) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += static_cast<char>('a' + i % 26);
  const std::string bytes = Pasted(text);
  KeyDecoder d;
  std::vector<InputEvent> out;
  // The 100012 bytes, markers included, go in as 24 full pieces and one of 1708; substr() shortens
  // the last by itself.
  for (std::size_t at = 0; at < bytes.size(); at += 4096)
    Feed(d, std::string_view(bytes).substr(at, 4096), out);
  EXPECT_FALSE(d.Pending());
  // An assertion that stops the test, because back() on an empty vector is undefined.
  ASSERT_EQ(out.size(), text.size());
  EXPECT_EQ(Describe({out.back()}), Describe(Typed(text.substr(text.size() - 1))));
}

}  // namespace
