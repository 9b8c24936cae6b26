// Karvelo's screens: the help screen, the main screen, the warnings, the menu.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/runner/scenario.h"

namespace karvelo_test {
namespace {

using pc::Scenario;
namespace keys = pc::keys;

const char* const kUsageTop = "      Программа копирования результатов  тестирования из";

TEST_F(Collector, HelpScreenForAnyCountButOneThenTheStartScreenBack) {
  for (auto params : {std::vector<std::string>{}, std::vector<std::string>{"a:\\", "b:\\"}}) {
    pc::Screen help;
    Scenario s;
    s.WaitFor("ДЛЯ ВЫХОДА НАЖМИТЕ ЛЮБУЮ КЛАВИШУ").Do([&] { help = pc::CaptureScreen(); });
    s.Press(keys::Char('x'));
    pc::HeadlessRun run = Run(params, s);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(run.all_steps_done);
    EXPECT_EQ(help.Row(3).substr(0, std::string(kUsageTop).size()), kUsageTop);
    EXPECT_EQ(help.Text(1, 17, 41), "      Например: Karvelo a:\\database\\testo");
    EXPECT_EQ(help.Text(15, 23, 32), "ДЛЯ ВЫХОДА НАЖМИТЕ ЛЮБУЮ КЛАВИШУ");
    EXPECT_EQ(help.Attr(15, 23), 0x0F);  // white
    EXPECT_EQ(help.Attr(7, 3), 0x07);    // light grey
    EXPECT_EQ(help.Text(1, 2, 80), std::string(80, ' '));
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
  // The title is 69 characters on a frame 70 wide: offset 0, over the corner.
  EXPECT_EQ(main.Text(5, 3, 10), " Вставте д");
  EXPECT_EQ(main.Text(73, 3, 3), " ═╗");
  EXPECT_EQ(main.Text(5, 8, 3), "╚══");
  EXPECT_EQ(main.Attr(5, 8), 0x17);   // frame light grey on blue
  EXPECT_EQ(main.Attr(6, 4), 0x1F);   // inside white on blue
  EXPECT_EQ(main.Attr(76, 4), 0x08);  // shadow dark grey on black, over the background
  EXPECT_EQ(main.Text(76, 4, 1), "▒");
  EXPECT_EQ(main.Text(22, 5, 12), " Копировать ");
  EXPECT_EQ(main.Text(44, 5, 14), " Конец работы ");
  EXPECT_EQ(main.Attr(22, 5), 0x70);  // current button black on light grey
  EXPECT_EQ(main.Attr(44, 5), 0x1F);
  EXPECT_EQ(main.Row(25),
            "      Для выхода из утилиты копирования результатов выберите \"Конец работы\"     ");
  EXPECT_EQ(main.Text(80, 25, 1), " ");  // the last cell is never written: still as cleared
  EXPECT_EQ(main.Attr(80, 25), 0x0F);
  EXPECT_EQ(main.Text(1, 24, 3), "▒▒▒");
  EXPECT_EQ(main.Attr(1, 24), 0x07);
  EXPECT_EQ(main.Text(1, 15, 1), "▒");  // no warning
  EXPECT_EQ(run.screen.Dump(), std::string(25, '\n'));
}

TEST_F(Collector, MissingPathFileWarnsAndUsesTheCurrentDirectory) {
  pc::Screen main;
  Scenario s;
  s.WaitFor(" Конец работы ").Do([&] { main = pc::CaptureScreen(); });
  EndWork(s);
  pc::HeadlessRun run = Run({"a:\\"}, s);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(main.Text(7, 15, 67),
            " Не найден путь к файлу prohod.out, указываемый в файле dozorn.pth ");
  EXPECT_EQ(main.Text(7, 16, 68),
            "        Файл prohod.out будет открыт в текущем каталоге !           ");
  EXPECT_EQ(main.Attr(7, 15), 0x1C);  // light red on blue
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
  const std::string target = "no\\such\\dir\\prohod.out";
  EXPECT_EQ(failure.Text(3, 17, 11 + static_cast<int>(target.size()) + 29),
            "      Файл " + target + " не может быть открыт !      ");
  EXPECT_EQ(failure.Text(3, 18, 39 + static_cast<int>(target.size())),
            "       Скорректируйте файл dozorn.pth. " + std::string(target.size(), ' '));
  EXPECT_EQ(failure.Text(3, 19, 40), "       ДЛЯ ВЫХОДА НАЖМИТЕ ЛЮБУЮ КЛАВИШУ.");
  EXPECT_EQ(failure.Attr(3, 17), 0x1C);
  EXPECT_EQ(failure.Attr(3, 19), 0x1F);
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
