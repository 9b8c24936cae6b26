// The PC's colours in terminals whose TERM knows 8 (xterm's own TERM=xterm):
// what the terminal answers decides whether the screens show the fixed
// colours of the 256, the PC's own RGB, or the 8 ANSI colours as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/terminal/text_colours.h"
#include "tests/e2e/harness.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using e2e::Session;
using pc::term::kPcTo256;

constexpr int Rgb(int rgb) {
  return 0x1000000 | rgb;
}

struct Terminal {
  const char* name;
  bool palette_255;      // answers the palette query of colour 255, as xterm does
  bool answers_nothing;  // not even the device attributes
  const char* colorterm;
  // Karvelo's buttons: the current one black on light grey, the other white
  // on blue.
  int current_ink, current_paper, other_ink, other_paper;
  bool other_bold;
};

const Terminal kTerminals[] = {
    {"xterm answering the palette query", true, false, "", kPcTo256[0], kPcTo256[7], kPcTo256[15],
     kPcTo256[1], false},
    {"COLORTERM=truecolor", false, false, "truecolor", Rgb(0x000000), Rgb(0xAAAAAA), Rgb(0xFFFFFF),
     Rgb(0x0000AA), false},
    {"a terminal that answers only the device attributes", false, false, "", 0, 7, 7, 4, true},
    {"a terminal that answers nothing", false, true, "", 0, 7, 7, 4, true},
};

// With TERM=xterm's 8 colours ncurses keeps a colour pair it never frees
// (in a tsearch tree): a build with LeakSanitizer is told of that one alone.
std::pair<std::string, std::string> LeakSuppression(const fs::path& dir) {
  testsupport::WriteBytes(dir / "lsan.supp", "leak:tsearch\n");
  return {"LSAN_OPTIONS", "suppressions=" + (dir / "lsan.supp").string()};
}

e2e::SessionOptions Options(const Terminal& t, const fs::path& dir) {
  e2e::SessionOptions o;
  o.term = "xterm";
  o.palette_255 = t.palette_255;
  o.answers_nothing = t.answers_nothing;
  o.working_directory = dir;
  o.env = {LeakSuppression(dir),
           {"COLORTERM", t.colorterm},
           {"KVALIKS_DRIVE_A", (dir / "a").string()},
           {"KVALIKS_DRIVE_B", dir.string()},
           {"KVALIKS_DRIVE_C", (dir / "c").string()}};
  return o;
}

TEST(ColoursE2e, KarveloInEachTerminal) {
  testsupport::ScratchDir scratch{"kvaliks-colours-e2e"};
  fs::create_directories(scratch.path() / "a");
  testsupport::WriteBytes(scratch.path() / "dozorn.pth", "x\r\n\r\n");
  for (const Terminal& t : kTerminals) {
    SCOPED_TRACE(t.name);
    Session s({KARVELO_PATH, "a:"}, Options(t, scratch.path()));
    ASSERT_TRUE(s.WaitForTextAt(7, 25, "Для выхода из утилиты")) << s.Dump();
    // Once the highlight has moved, every answer that came is drawn in.
    s.Press(e2e::Key::kRight);
    ASSERT_TRUE(s.WaitUntil([&] {
      const e2e::CellInfo c = s.Cell(44, 5);
      return c.paper == t.current_paper && c.ink == t.current_ink;
    })) << s.Dump()
        << " ink " << s.Cell(44, 5).ink << " paper " << s.Cell(44, 5).paper;
    const e2e::CellInfo other = s.Cell(22, 5);
    EXPECT_EQ(other.ink, t.other_ink);
    EXPECT_EQ(other.paper, t.other_paper);
    EXPECT_EQ(other.bold, t.other_bold);
    s.Press(e2e::Key::kEnter);  // on "Конец работы"
    const auto exit = s.WaitExit();
    ASSERT_TRUE(exit && exit->exited) << s.Dump();
    EXPECT_EQ(exit->code, 0) << s.Dump();
    EXPECT_FALSE(s.State().alternate_screen);
  }
}

// The blocks of a graphics page take the same colours: yellow stays yellow
// as a paper too.
TEST(ColoursE2e, BlocksInTheFixedColours) {
  testsupport::ScratchDir scratch{"kvaliks-colours-blocks"};
  testsupport::WriteBytes(scratch.path() / "EGAVGA.BGI", "marker");
  e2e::SessionOptions o;
  o.term = "xterm";
  o.palette_255 = true;
  o.working_directory = scratch.path();
  o.env = {LeakSuppression(scratch.path()), {"COLORTERM", ""}};
  Session s({GRAPH_SHOW_PATH}, o);
  ASSERT_TRUE(s.WaitForText("graph_show ready")) << s.Dump();
  s.TypeChar(U'g');
  const auto shown = [&](int column, int row) {
    const e2e::CellInfo c = s.Cell(column, row);
    return c.text == "\u2588" ? c.ink : c.paper;
  };
  ASSERT_TRUE(s.WaitUntil([&] {
    return shown(10, 5) == kPcTo256[4] && shown(60, 20) == kPcTo256[14];
  })) << s.Dump();
  EXPECT_EQ(shown(60, 5), kPcTo256[0]);
  s.TypeChar(U't');
  s.TypeChar(U'q');
  const auto exit = s.WaitExit();
  ASSERT_TRUE(exit && exit->exited) << s.Dump();
  EXPECT_EQ(exit->code, 0) << s.Dump();
}

}  // namespace
