// The terminal front-end end to end: key_echo runs in a pseudo-terminal and
// the harness reads its screen and types at it as a person's terminal would.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/cp866.h"
#include "platform/display/terminal/text_colours.h"
#include "tests/e2e/given_back.h"
#include "tests/e2e/harness.h"
#include "tests/support/scratch.h"

namespace {

using e2e::Button;
using e2e::Key;
using e2e::Session;
using e2e::SessionOptions;

std::vector<std::string> Echo(std::vector<std::string> args = {}) {
  args.insert(args.begin(), KEY_ECHO_PATH);
  return args;
}

// key_echo's key reports in row 10: "c=C" or "x=S", and the count "#NNN" in
// column 20. The terminal gets the row's cells left to right, so the report
// is complete once the new count shows.
class KeyReports {
 public:
  explicit KeyReports(Session& s) : s_(s) {}
  // The report of the next key read, "" when none came in time.
  std::string Next() {
    char tag[8];
    std::snprintf(tag, sizeof tag, "#%03d", ++count_ % 1000);
    if (!s_.WaitForTextAt(20, 10, tag)) return "";
    std::string report = s_.Text(1, 10, 19);
    while (!report.empty() && report.back() == ' ') report.pop_back();
    return report;
  }

 private:
  Session& s_;
  int count_ = 0;
};

// The terminal gets a screen row by row: once key_echo's bottom row shows,
// its whole first screen has arrived.
bool Ready(Session& s) {
  return s.WaitForTextAt(1, 25, "Ctrl-D ends");
}

std::string Glyph(int cp866) {
  std::string out;
  pc::AppendUtf8(out, pc::kCp866ToUnicode[static_cast<std::size_t>(cp866)]);
  return out;
}

TEST(TerminalEndToEnd, GlyphsAndColoursOn256Colours) {
  Session s(Echo());
  ASSERT_TRUE(Ready(s)) << s.Dump();
  for (int i = 0; i < 256; ++i) {
    std::string want = i == 0 ? " " : Glyph(i);
    EXPECT_EQ(s.Cell(1 + i % 64, 2 + i / 64).text, want) << "CP866 " << i;
  }
  for (int ink = 0; ink < 16; ++ink) {
    e2e::CellInfo c = s.Cell(1 + ink, 6);
    EXPECT_EQ(c.ink, pc::term::kPcTo256[static_cast<std::size_t>(ink)]) << "ink " << ink;
    EXPECT_EQ(c.paper, 16) << "ink " << ink;
    EXPECT_FALSE(c.bold) << "bright inks are colours, not bold";
  }
  for (int paper = 0; paper < 8; ++paper) {
    e2e::CellInfo c = s.Cell(17 + paper, 6);
    EXPECT_EQ(c.paper, pc::term::kPcTo256[static_cast<std::size_t>(paper)]) << "paper " << paper;
    EXPECT_EQ(c.ink, 231);
  }
  e2e::CellInfo blink = s.Cell(30, 6);
  EXPECT_TRUE(blink.blink);
  EXPECT_EQ(blink.ink, 227);
  EXPECT_FALSE(s.Cell(1, 6).blink);
}

TEST(TerminalEndToEnd, ColoursOn8ColourTerminals) {
  Session s(Echo(), {.term = "xterm"});
  ASSERT_TRUE(Ready(s)) << s.Dump();
  e2e::CellInfo yellow = s.Cell(15, 6);  // ink 14
  EXPECT_EQ(yellow.ink, 3);
  EXPECT_TRUE(yellow.bold);
  e2e::CellInfo red = s.Cell(5, 6);  // ink 4
  EXPECT_EQ(red.ink, 1);
  EXPECT_FALSE(red.bold);
  e2e::CellInfo on_cyan = s.Cell(17 + 3, 6);  // white on cyan
  EXPECT_EQ(on_cyan.paper, 6);
  EXPECT_TRUE(on_cyan.bold);
  EXPECT_EQ(s.Cell(1 + 0xB0 % 64, 2 + 0xB0 / 64).text, Glyph(0xB0))
      << "glyphs do not depend on colours";
}

struct KeyCase {
  const char* name;
  Key key;
  unsigned mods;
  const char* report;
};

TEST(TerminalEndToEnd, KeysOfTheProgramsTableArriveAsTheirBiosPairs) {
  const KeyCase cases[] = {
      {"Up", Key::kUp, 0, "x=72"},
      {"Down", Key::kDown, 0, "x=80"},
      {"Left", Key::kLeft, 0, "x=75"},
      {"Right", Key::kRight, 0, "x=77"},
      {"Home", Key::kHome, 0, "x=71"},
      {"End", Key::kEnd, 0, "x=79"},
      {"PgUp", Key::kPgUp, 0, "x=73"},
      {"PgDn", Key::kPgDn, 0, "x=81"},
      {"Ins", Key::kIns, 0, "x=82"},
      {"Del", Key::kDel, 0, "x=83"},
      {"F1", e2e::F(1), 0, "x=59"},
      {"F2", e2e::F(2), 0, "x=60"},
      {"F3", e2e::F(3), 0, "x=61"},
      {"F4", e2e::F(4), 0, "x=62"},
      {"F5", e2e::F(5), 0, "x=63"},
      {"F6", e2e::F(6), 0, "x=64"},
      {"F7", e2e::F(7), 0, "x=65"},
      {"F8", e2e::F(8), 0, "x=66"},
      {"F9", e2e::F(9), 0, "x=67"},
      {"F10", e2e::F(10), 0, "x=68"},
      {"F11", e2e::F(11), 0, "x=133"},
      {"F12", e2e::F(12), 0, "x=134"},
      {"Ctrl-Left", Key::kLeft, e2e::kCtrl, "x=115"},
      {"Ctrl-Right", Key::kRight, e2e::kCtrl, "x=116"},
      {"Enter", Key::kEnter, 0, "c=13"},
      {"Esc", Key::kEsc, 0, "c=27"},
      {"Backspace", Key::kBackspace, 0, "c=8"},
      {"Tab", Key::kTab, 0, "c=9"},
      // outside the table: their own scan codes
      {"Shift-Tab", Key::kTab, e2e::kShift, "x=15"},
      {"Ctrl-PgUp", Key::kPgUp, e2e::kCtrl, "x=132"},
      {"Shift-F1", e2e::F(1), e2e::kShift, "x=84"},
      {"Alt-F1", e2e::F(1), e2e::kAlt, "x=104"},
      {"Ctrl-Home", Key::kHome, e2e::kCtrl, "x=119"},
      {"Ctrl-End", Key::kEnd, e2e::kCtrl, "x=117"},
  };
  Session s(Echo());
  ASSERT_TRUE(Ready(s)) << s.Dump();
  KeyReports reports(s);
  for (const KeyCase& c : cases) {
    s.Press(c.key, c.mods);
    EXPECT_EQ(reports.Next(), c.report) << c.name << "\n" << s.Dump();
  }
}

TEST(TerminalEndToEnd, CharactersCyrillicAndControlCharacters) {
  struct CharCase {
    const char* name;
    char32_t c;
    unsigned mods;
    const char* report;
  };
  const CharCase cases[] = {
      {"a", U'a', 0, "c=97"},
      {"Z", U'Z', 0, "c=90"},
      {"А", U'А', 0, "c=128"},
      {"п", U'п', 0, "c=175"},
      {"р", U'р', 0, "c=224"},
      {"я", U'я', 0, "c=239"},
      {"Ё", U'Ё', 0, "c=240"},
      {"ё", U'ё', 0, "c=241"},
      {"Ctrl-S", U's', e2e::kCtrl, "c=19"},
      {"Ctrl-Q", U'q', e2e::kCtrl, "c=17"},
      {"Ctrl-C", U'c', e2e::kCtrl, "c=3"},
      {"Alt-X", U'x', e2e::kAlt, "x=45"},
  };
  Session s(Echo());
  ASSERT_TRUE(Ready(s)) << s.Dump();
  KeyReports reports(s);
  for (const CharCase& c : cases) {
    s.TypeChar(c.c, c.mods);
    EXPECT_EQ(reports.Next(), c.report) << c.name << "\n" << s.Dump();
  }
  // A character CP866 lacks is dropped; the next one comes through.
  s.Type("€x");
  EXPECT_EQ(reports.Next(), "c=120");
  EXPECT_TRUE(s.Running()) << "Ctrl-C, Ctrl-S and Ctrl-Q neither stop nor freeze it";
}

// Other terminal types send other bytes for the same keys.
TEST(TerminalEndToEnd, KeysOfOtherTerminalTypes) {
  struct TermCase {
    const char* term;
    std::vector<std::pair<std::string, const char*>> keys;
  };
  const TermCase cases[] = {
      {"linux",
       {{"\x1b[[A", "x=59"},
        {"\x1b[[E", "x=63"},
        {"\x1b[1~", "x=71"},
        {"\x1b[4~", "x=79"},
        {"\x1b[A", "x=72"},
        {"\x1b[23~", "x=133"},
        {"\x1b[25~", "x=86"}}},
      {"screen",
       {{"\x1bOP", "x=59"},
        {"\x1b[1~", "x=71"},
        {"\x1b[4~", "x=79"},
        {"\x1bOA", "x=72"},
        {"\x1b[1;5D", "x=115"}}},
      {"tmux-256color",
       {{"\x1bOP", "x=59"},
        {"\x1b[1~", "x=71"},
        {"\x1b[4~", "x=79"},
        {"\x1b[1;5C", "x=116"},
        {"\x1b[5;5~", "x=132"}}},
  };
  for (const TermCase& c : cases) {
    Session s(Echo(), {.term = c.term});
    ASSERT_TRUE(Ready(s)) << c.term << "\n" << s.Dump();
    KeyReports reports(s);
    for (const auto& [bytes, report] : c.keys) {
      s.Send(bytes);
      EXPECT_EQ(reports.Next(), report) << c.term << " " << bytes.substr(1);
    }
  }
}

TEST(TerminalEndToEnd, ClicksHitTheirCell) {
  Session s(Echo());
  ASSERT_TRUE(Ready(s)) << s.Dump();
  EXPECT_TRUE(s.WaitUntil([&] { return s.State().mouse_mode == 3; }))
      << "reporting is on while the driver is there";
  s.Click(10, 5);
  EXPECT_TRUE(s.WaitForText("mouse #001 b=1 cell=10,5")) << s.Dump();
  EXPECT_TRUE(s.WaitForText("mouse #002 b=0 cell=10,5")) << s.Dump();
  s.Click(80, 25, Button::kRight);
  EXPECT_TRUE(s.WaitForText("mouse #003 b=2 cell=80,25")) << s.Dump();
  EXPECT_TRUE(s.WaitForText("mouse #004 b=0 cell=80,25")) << s.Dump();
  // A terminal that reports in the X10 form.
  s.Send(std::string("\x1b[M") + char(32 + 0) + char(32 + 3) + char(32 + 7));
  EXPECT_TRUE(s.WaitForText("mouse #005 b=1 cell=3,7")) << s.Dump();
  s.Send(std::string("\x1b[M") + char(32 + 3) + char(32 + 3) + char(32 + 7));
  EXPECT_TRUE(s.WaitForText("mouse #006 b=0 cell=3,7")) << s.Dump();
  // The driver's pointer is drawn over the cell it is on (attribute XOR 77h).
  s.MouseMove(40, 20);
  EXPECT_TRUE(s.WaitUntil([&] {
    e2e::CellInfo c = s.Cell(40, 20);
    return c.paper == pc::term::kPcTo256[7] && c.ink == pc::term::kPcTo256[0];
  })) << "pointer cell: ink "
      << s.Cell(40, 20).ink << " paper " << s.Cell(40, 20).paper;
  EXPECT_EQ(s.Cell(41, 20).paper, pc::term::kPcTo256[0]);
}

TEST(TerminalEndToEnd, MouseCanBeTurnedOff) {
  Session s(Echo(), {.env = {{"KVALIKS_MOUSE", "off"}}});
  ASSERT_TRUE(Ready(s)) << s.Dump();
  EXPECT_EQ(s.State().mouse_mode, 0);
  s.Send("\x1b[<0;10;5M\x1b[<0;10;5m");
  s.TypeChar(U'k');
  KeyReports reports(s);
  EXPECT_EQ(reports.Next(), "c=107");
  EXPECT_FALSE(s.Contains("mouse #")) << s.Dump();
}

TEST(TerminalEndToEnd, CursorPlaceAndShape) {
  struct ShapeCase {
    const char* arg;
    bool visible;
    e2e::CursorShape shape;
  };
  const ShapeCase cases[] = {
      {"cursor=6,7", true, e2e::CursorShape::kUnderline},
      {"cursor=5,7", true, e2e::CursorShape::kUnderline},
      {"cursor=3,7", true, e2e::CursorShape::kBlock},
      {"cursor=32,7", false, e2e::CursorShape::kBlock},
  };
  for (const ShapeCase& c : cases) {
    Session s(Echo({c.arg}));
    ASSERT_TRUE(Ready(s)) << s.Dump();
    // The cursor moves while the screen is drawn: wait for where it rests.
    EXPECT_TRUE(s.WaitUntil([&] {
      e2e::CursorInfo k = s.Cursor();
      return k.visible == c.visible &&
             (!c.visible || (k.shape == c.shape && k.row == 24 && k.column == 1));
    })) << c.arg
        << ": visible " << s.Cursor().visible << " shape " << int(s.Cursor().shape) << " at "
        << s.Cursor().column << "," << s.Cursor().row;
    s.TypeChar(U'd', e2e::kCtrl);
    ASSERT_TRUE(s.WaitExit());
    EXPECT_TRUE(s.Cursor().visible) << c.arg;
    EXPECT_EQ(s.Cursor().shape, e2e::CursorShape::kBlock) << "the user's shape again: " << c.arg;
  }
}

TEST(TerminalEndToEnd, NormalEndRestoresTheTerminal) {
  Session s(Echo({"exit=7"}));
  ASSERT_TRUE(Ready(s)) << s.Dump();
  EXPECT_TRUE(s.State().alternate_screen);
  EXPECT_FALSE(s.State().canonical);
  EXPECT_FALSE(s.State().flow_control);
  s.TypeChar(U'd', e2e::kCtrl);
  auto exit = s.WaitExit();
  ASSERT_TRUE(exit);
  EXPECT_TRUE(exit->exited);
  EXPECT_EQ(exit->code, 7);
  EXPECT_TRUE(e2e::GaveTheTerminalBack(s)) << s.Dump();
  EXPECT_FALSE(s.Contains("key_echo")) << "the start screen was restored: nothing to leave\n"
                                       << s.Dump();
}

// The terminal's palette stays as its user set it: nothing from the start
// to the end resets it (OSC 104, which ncurses sends when it takes a screen
// back with the colours on).
TEST(TerminalEndToEnd, ThePaletteOfTheTerminalIsLeftAlone) {
  SessionOptions o;
  o.keep_output = true;
  Session s(Echo(), o);
  ASSERT_TRUE(Ready(s)) << s.Dump();
  s.TypeChar(U'd', e2e::kCtrl);
  ASSERT_TRUE(s.WaitExit());
  EXPECT_TRUE(e2e::GaveTheTerminalBack(s)) << s.Dump();
  EXPECT_EQ(s.Output().find("\x1b]104"), std::string::npos);
}

TEST(TerminalEndToEnd, WhatTheProgramLeftStaysReadable) {
  Session s(Echo({"leave"}));
  ASSERT_TRUE(Ready(s)) << s.Dump();
  s.TypeChar(U'd', e2e::kCtrl);
  ASSERT_TRUE(s.WaitExit());
  EXPECT_TRUE(e2e::GaveTheTerminalBack(s)) << s.Dump();
  EXPECT_TRUE(s.Contains("Goodbye: this line stays.")) << s.Dump();
}

TEST(TerminalEndToEnd, RunTimeErrorReportAfterTheTerminalIsBack) {
  Session s(Echo({"runerror=203"}));
  ASSERT_TRUE(Ready(s)) << s.Dump();
  s.TypeChar(U'd', e2e::kCtrl);
  auto exit = s.WaitExit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->code, 203);
  EXPECT_TRUE(e2e::GaveTheTerminalBack(s)) << s.Dump();
  EXPECT_TRUE(s.Contains("Runtime error 203")) << "printed on the normal screen\n" << s.Dump();
}

TEST(TerminalEndToEnd, StopSignalsEndAtTheNextPollAndRestore) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    Session s(Echo());
    ASSERT_TRUE(Ready(s)) << s.Dump();
    s.Signal(sig);
    auto exit = s.WaitExit();
    ASSERT_TRUE(exit) << "signal " << sig;
    EXPECT_TRUE(exit->exited) << "signal " << sig;
    EXPECT_EQ(exit->code, 128 + sig);
    EXPECT_TRUE(e2e::GaveTheTerminalBack(s)) << s.Dump();
  }
}

TEST(TerminalEndToEnd, QuitAndCrashSignalsRestoreTheTerminal) {
  for (int sig : {SIGQUIT, SIGSEGV, SIGABRT}) {
    Session s(Echo());
    ASSERT_TRUE(Ready(s)) << s.Dump();
    s.Signal(sig);
    auto exit = s.WaitExit();
    ASSERT_TRUE(exit) << "signal " << sig;
    // Killed by the signal; under a sanitizer, its report and exit code.
    if (exit->exited) {
      EXPECT_NE(exit->code, 0) << "signal " << sig;
    } else {
      EXPECT_EQ(exit->signal, sig);
    }
    EXPECT_TRUE(e2e::GaveTheTerminalBack(s)) << s.Dump();
  }
}

// SIGTSTP gives the terminal back, stops, and takes it again on SIGCONT. In
// the harness the program leads its own session, so the kernel discards the
// stop itself (an orphaned process group): what shows is the terminal given
// back and taken again at once, then a full repaint. A SIGCONT that comes
// while the program runs is taken as a stop from outside: given back and
// taken again once more.
TEST(TerminalEndToEnd, SuspendGivesTheTerminalBackAndResumeRepaints) {
  Session s(Echo());
  ASSERT_TRUE(Ready(s)) << s.Dump();
  s.Signal(SIGTSTP);
  ASSERT_TRUE(s.WaitUntil([&] { return s.State().alternate_screen_exits == 1; }));
  ASSERT_TRUE(s.WaitUntil([&] { return s.State().alternate_screen && s.State().mouse_mode == 3; }));
  s.Signal(SIGCONT);
  ASSERT_TRUE(s.WaitUntil([&] {
    const e2e::TerminalState t = s.State();
    return t.alternate_screen_exits == 2 && t.alternate_screen && t.mouse_mode == 3;
  }));
  ASSERT_TRUE(Ready(s)) << s.Dump();
  EXPECT_FALSE(s.State().canonical);
  KeyReports reports(s);
  s.TypeChar(U'z');
  EXPECT_EQ(reports.Next(), "c=122");
  // Stopped from outside (SIGSTOP) and continued: the screen is drawn again.
  const int exits = s.State().alternate_screen_exits;
  s.Signal(SIGSTOP);
  s.Signal(SIGCONT);
  ASSERT_TRUE(s.WaitUntil([&] { return s.State().alternate_screen_exits == exits + 1; }));
  ASSERT_TRUE(s.WaitUntil([&] { return s.State().alternate_screen; }));
  ASSERT_TRUE(Ready(s)) << s.Dump();
  s.TypeChar(U'y');
  EXPECT_EQ(reports.Next(), "c=121");
}

TEST(TerminalEndToEnd, SmallTerminalShowsAMessageAndRecovers) {
  Session s(Echo(), {.columns = 60, .rows = 20});
  ASSERT_TRUE(s.WaitForText("(60 x 20)")) << s.Dump();  // the message's last line
  EXPECT_TRUE(s.Contains("Увеличьте его до 80 x 25."));
  EXPECT_TRUE(s.Contains("Please make it at least 80 x 25."));
  s.TypeChar(U'a');  // the program keeps running meanwhile
  s.Resize(80, 25);
  ASSERT_TRUE(Ready(s)) << s.Dump();
  EXPECT_EQ(KeyReports(s).Next(), "c=97");
  s.Resize(80, 24);
  ASSERT_TRUE(s.WaitForText("(80 x 24)")) << s.Dump();
  s.Resize(100, 30);
  ASSERT_TRUE(Ready(s)) << s.Dump();
  EXPECT_EQ(s.Cell(30, 6).ink, 227) << "the whole screen is there again";
}

TEST(TerminalEndToEnd, RedirectedStandardOutput) {
  const testsupport::ScratchDir scratch("key-echo-stdout");
  const std::filesystem::path out = scratch / "stdout";
  {
    Session s(Echo(), {.stdout_file = out});
    ASSERT_TRUE(Ready(s)) << s.Dump();
    s.TypeChar(U'd', e2e::kCtrl);
    auto exit = s.WaitExit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->code, 0);
  }
  EXPECT_EQ(std::filesystem::file_size(out), 0u);
}

// The row (1-based) of the first line of the screen that holds the text; 0
// when none does.
int RowWith(Session& s, std::string_view text) {
  for (int row = 1; row <= s.Rows(); ++row)
    if (s.Row(row).find(text) != std::string::npos) return row;
  return 0;
}

// The program's words for after its end come once the terminal is back, on
// the user's own screen: below what the program left there and above a
// run-time error report, also when a signal stops the program.
TEST(TerminalEndToEnd, WordsAfterTheEndComeLastOnTheTerminal) {
  struct Case {
    std::vector<std::string> args;
    int signal;         // sent instead of Ctrl-D when not 0
    const char* above;  // a line that stands above the words, or nullptr
    const char* below;  // a line below them, or nullptr
  };
  const Case cases[] = {
      {{"farewell", "leave"}, 0, "Goodbye: this line stays.", nullptr},
      {{"farewell", "runerror=203"}, 0, nullptr, "Runtime error 203"},
      {{"farewell"}, SIGTERM, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Session s(Echo(c.args));
    ASSERT_TRUE(Ready(s)) << s.Dump();
    if (c.signal != 0) {
      s.Signal(c.signal);
    } else {
      s.TypeChar(U'd', e2e::kCtrl);
    }
    ASSERT_TRUE(s.WaitExit());
    EXPECT_TRUE(e2e::GaveTheTerminalBack(s)) << s.Dump();
    const int first = RowWith(s, "key_echo: слова после конца");
    ASSERT_GT(first, 0) << s.Dump();
    EXPECT_EQ(RowWith(s, "second line"), first + 1) << s.Dump();
    if (c.above) {
      EXPECT_LT(RowWith(s, c.above), first) << s.Dump();
    }
    if (c.below) {
      EXPECT_GT(RowWith(s, c.below), first + 1) << s.Dump();
    }
  }
}

// On standard output exactly as the program gave them: a redirection takes
// them alone, and a headless run prints them after its screen.
TEST(TerminalEndToEnd, WordsAfterTheEndOnStandardOutput) {
  const std::string words = "key_echo: слова после конца\nsecond line\n";
  const testsupport::ScratchDir scratch("key-echo-words");
  for (const char* display : {"terminal", "headless"}) {
    SCOPED_TRACE(display);
    const std::filesystem::path out = scratch / (std::string(display) + ".out");
    {
      Session s(Echo({"farewell"}), {.env = {{"KVALIKS_DISPLAY", display}}, .stdout_file = out});
      if (std::string_view(display) == "terminal") {
        ASSERT_TRUE(Ready(s)) << s.Dump();
        s.TypeChar(U'd', e2e::kCtrl);
      }
      auto exit = s.WaitExit();
      ASSERT_TRUE(exit && exit->exited);
      EXPECT_EQ(exit->code, 0);
      EXPECT_FALSE(s.Contains("слова после конца")) << s.Dump();
    }
    std::ifstream in(out, std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (std::string_view(display) == "terminal") {
      EXPECT_EQ(got, words);
    } else {
      ASSERT_GE(got.size(), words.size()) << got;
      EXPECT_EQ(got.substr(got.size() - words.size()), words) << got;
      EXPECT_NE(got.find("key_echo ready"), std::string::npos) << got;
      EXPECT_LT(got.find("key_echo ready"), got.size() - words.size()) << got;
    }
  }
}

// A terminal that cannot place the cursor (TERM=dumb) is refused with a
// word, before anything is drawn on it.
TEST(TerminalEndToEnd, ATerminalThatCannotPlaceTheCursorIsRefusedUndrawn) {
  SessionOptions o;
  o.term = "dumb";
  o.keep_output = true;
  Session s(Echo(), o);
  const auto exit = s.WaitExit();
  ASSERT_TRUE(exit && exit->exited);
  EXPECT_NE(exit->code, 0);
  const std::string& out = s.Output();
  const std::size_t said = out.find("The terminal \"dumb\" cannot place the cursor.");
  ASSERT_NE(said, std::string::npos) << out;
  EXPECT_EQ(out.find_first_not_of('\r'), said) << "drawn before the word: " << out;
}

TEST(TerminalEndToEnd, WithoutATerminalItSaysSoAndFails) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);  // no controlling terminal
  std::string path = KEY_ECHO_PATH;
  char* argv[] = {path.data(), nullptr};
  std::string term = "TERM=xterm-256color";
  char* envp[] = {term.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, &attr, argv, envp), 0);
  close(err[1]);
  std::string message;
  char buf[256];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;)
    message.append(buf, static_cast<std::size_t>(n));
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(message.find("No terminal"), std::string::npos) << message;
  EXPECT_NE(message.find("KVALIKS_DISPLAY=headless"), std::string::npos) << message;
}

}  // namespace
