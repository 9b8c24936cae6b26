// Karvelo's screens: the help screen, the main screen, the warnings, the menu.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/runner/scenario.h"
#include "tests/support/screen_golden.h"

namespace karvelo_test {
namespace {

using pc::Scenario;
namespace keys = pc::keys;

using testsupport::MatchesGolden;

TEST_F(Collector, HelpScreenForAnyCountButOneThenTheStartScreenBack) {
  for (auto params : {std::vector<std::string>{}, std::vector<std::string>{"a:\\", "b:\\"}}) {
    pc::Screen help;
    Scenario s;
    s.WaitFor("ДЛЯ ВЫХОДА НАЖМИТЕ ЛЮБУЮ КЛАВИШУ").Do([&] { help = pc::CaptureScreen(); });
    s.Press(keys::Char('x'));
    pc::HeadlessRun run = Run(params, s);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(run.all_steps_done);
    // The text in light grey, the last line in white, on a cleared screen.
    EXPECT_TRUE(MatchesGolden(help, "karvelo_help"));
    EXPECT_FALSE(help.cursor_visible);
    // The start screen (blank) is back, the cursor at column 1 of row 25, shown.
    EXPECT_EQ(run.screen.Dump(), std::string(25, '\n'));
    EXPECT_EQ(run.screen.cursor_row, 25);
    EXPECT_EQ(run.screen.cursor_column, 1);
    EXPECT_TRUE(run.screen.cursor_visible);
    EXPECT_FALSE(fs::exists(central()));
  }
}

TEST_F(Collector, MainScreenLayout) {
  PathFile("x\r\n\r\n");
  pc::Screen main;
  Scenario s;
  s.WaitFor(" Конец работы ").Do([&] { main = pc::CaptureScreen(); });
  EndWork(s);
  pc::HeadlessRun run = Run({"a:\\"}, s);
  EXPECT_EQ(run.exit_code, 0);
  // The frame light grey on blue, white inside, the shadow dark grey over the
  // background, " Копировать " current (black on light grey), the hint on
  // row 25, no warning.
  EXPECT_TRUE(MatchesGolden(main, "karvelo_main"));
  // The title is 69 characters on a frame 70 wide: offset 0, over the corner.
  EXPECT_EQ(main.Text(5, 3, 10), " Вставте д");
  EXPECT_EQ(main.Text(73, 3, 3), " ═╗");
  // The last cell is never written: still as cleared.
  EXPECT_EQ(main.Text(80, 25, 1), " ");
  EXPECT_EQ(main.Attr(80, 25), 0x0F);
  EXPECT_EQ(run.screen.Dump(), std::string(25, '\n'));
}

TEST_F(Collector, MissingPathFileWarnsAndUsesTheCurrentDirectory) {
  pc::Screen main;
  Scenario s;
  s.WaitFor(" Конец работы ").Do([&] { main = pc::CaptureScreen(); });
  EndWork(s);
  pc::HeadlessRun run = Run({"a:\\"}, s);
  EXPECT_EQ(run.exit_code, 0);
  // The warning on rows 15 and 16, light red on blue.
  EXPECT_TRUE(MatchesGolden(main, "karvelo_no_path_file"));
  EXPECT_TRUE(fs::exists(central()));
  EXPECT_EQ(fs::file_size(central()), 0u);
}

TEST_F(Collector, PathFileWithoutASecondLineUsesTheCurrentDirectoryQuietly) {
  for (const char* contents : {"c:\\TEST_USR\r\n", "c:\\TEST_USR\r\n\r\n", ""}) {
    fs::remove(central());
    PathFile(contents);
    pc::Screen main;
    Scenario s;
    s.WaitFor(" Конец работы ").Do([&] { main = pc::CaptureScreen(); });
    EndWork(s);
    EXPECT_EQ(Run({"a:\\"}, s).exit_code, 0);
    EXPECT_EQ(main.Text(7, 15, 3), "▒▒▒") << contents;
    EXPECT_TRUE(fs::exists(central())) << contents;
  }
}

TEST_F(Collector, EscOnlyMovesTheSelection) {
  PathFile("x\r\n\r\n");
  pc::Screen after_esc;
  Scenario s;
  s.WaitFor(" Конец работы ").Press(keys::kEsc).Do([&] { after_esc = pc::CaptureScreen(); });
  s.Press(keys::kEsc)
      .Press(keys::kLeft)
      .Press(keys::kEnter);  // Enter on " Копировать ": a transfer
  s.WaitFor("ДЛЯ ПРОДОЛЖЕНИЯ").Press(keys::kEnter).Press(keys::kRight).Press(keys::kEnter);
  pc::HeadlessRun run = Run({"a:"}, s);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.all_steps_done);
  EXPECT_EQ(after_esc.Attr(44, 5), 0x70);
  EXPECT_EQ(after_esc.Attr(22, 5), 0x1F);
}

TEST_F(Collector, ClicksOnTheButtonsAndARightClick) {
  PathFile("x\r\n\r\n");
  WriteBytes(floppy_file(), Records(2, 1));
  Scenario s;
  // A click on the current button is Enter: a transfer.
  s.WaitFor(" Конец работы ").Click(23, 5);
  s.Do([&] { EXPECT_FALSE(fs::exists(floppy_file())); });
  // A right click is Esc: " Конец работы " becomes current; a click on it ends.
  s.Click(30, 10, pc::MouseButton::kRight).Click(50, 5);
  pc::HeadlessRun run = Run({"a:"}, s);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.all_steps_done);
  EXPECT_EQ(ReadBytes(central()), Records(2, 1));
}

TEST_F(Collector, AClickOnTheOtherButtonOnlySelectsIt) {
  PathFile("x\r\n\r\n");
  pc::Screen after;
  Scenario s;
  s.WaitFor(" Конец работы ").Click(45, 5).Do([&] { after = pc::CaptureScreen(); });
  s.Press(keys::kEnter);
  pc::HeadlessRun run = Run({"a:"}, s);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(after.Attr(44, 5), 0x70);
}

TEST_F(Collector, CentralFileThatCannotBeCreatedShowsTheFailureScreen) {
  PathFile("line 1\r\nno\\such\\dir\r\n");
  pc::Screen failure;
  Scenario s;
  s.WaitFor("ДЛЯ ВЫХОДА").Do([&] { failure = pc::CaptureScreen(); }).Press(keys::kEnter);
  pc::HeadlessRun run = Run({"a:"}, s);
  EXPECT_EQ(run.exit_code, 0);
  // The message light red on blue, the last line white, from column 3 of row 17.
  EXPECT_TRUE(MatchesGolden(failure, "karvelo_cannot_create"));
  EXPECT_EQ(run.screen.Dump(), std::string(25, '\n'));
  EXPECT_TRUE(run.screen.cursor_visible);
}

TEST_F(Collector, ReadOnlyCentralFileIsNeverEmptied) {
  PathFile("x\r\n\r\n");
  WriteBytes(central(), Records(5, 9));
  fs::permissions(central(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Scenario s;
  s.WaitFor("не может быть открыт").Press(keys::kEnter);
  pc::HeadlessRun run = Run({"a:"}, s);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.all_steps_done);
  EXPECT_EQ(ReadBytes(central()), Records(5, 9));
}

TEST_F(Collector, CtrlBreakCheckIsOff) {
  PathFile("x\r\n\r\n");
  bool check = true;
  Scenario s;
  s.WaitFor(" Конец работы ").Do([&] { check = pc::TheHardware().ctrl_break_check; });
  EndWork(s);
  EXPECT_EQ(Run({"a:"}, s).exit_code, 0);
  EXPECT_FALSE(check);
}

}  // namespace
}  // namespace karvelo_test
