// The options screen: help panel, menu lines, switching rows, the prompts.
#include <gtest/gtest.h>

#include "fixture.h"
#include "installer/options.h"
#include "platform/runner/scenario.h"
#include "tests/support/screen_golden.h"

namespace installer_test {
namespace {

using pc::Scenario;
using testsupport::MatchesGolden;
namespace keys = pc::keys;

const char* const kHelp1[] = {
    "    Если Вы желаете работать в локальной сети, то установите эту опцию.",
    "    Для нормальной работы в сети Вы должны сделать каталог пользователя",
    "    доступным для ввода/вывода со всех рабочих мест. Желательно  исклю-",
    "    чить доступ пользователей к каталогу преподавателя."};
const char* const kHelp2Line2 =
    "      Если Вы определили \"да\", то при установке системы будут так же";
const char* const kHelp5Line1 =
    "Если идет устанавкы системы \"под сеть\", то в данный момент Вы должны ра-";

// The value part of a menu line: 19 cells after the 34 of the label.
std::string Value(const pc::Screen& s, int row) {
  return s.Text(51, 10 + 2 * row, 19);
}

// UTF-8 text padded with blanks to n characters.
std::string Pad(const std::string& utf8, std::size_t n) {
  // Length is counted after conversion, since a Cyrillic letter takes two bytes in UTF-8 but one
  // cell on the screen: " нет" is 7 bytes and 4 cells, so 15 blanks bring it to 19. The text must
  // not be longer than n, or the unsigned difference wraps round.
  return utf8 + std::string(n - pc::ShortString::FromUtf8(utf8).size(), ' ');
}

TEST_F(Installer, OptionsScreenAtStart) {
  pc::Screen o;
  Scenario s;
  ToOptions(s).Do([&] { o = pc::CaptureScreen(); });
  Run(s);
  // The help panel: double frame on green, the four lines of row 1 in white.
  // The options window with its title; menu lines of 53 cells at rows
  // 12..20, row 1 highlighted.
  EXPECT_TRUE(MatchesGolden(o, "installer_options"));
  EXPECT_FALSE(o.cursor_visible);
}

TEST_F(Installer, EnterSwitchesRowsOneAndTwo) {
  // The steps fill these variables by reference while Run plays the scenario, so they must outlive
  // Run and are compared after it.
  std::vector<std::string> row1, row2;
  pc::Screen after_down;
  Scenario s;
  ToOptions(s);
  // Two presses go through both states: the first Enter switches the option off, the second on
  // again. Row 2 starts from "нет" once Down has been pressed, or rather shows it after its first
  // Enter.
  for (int i = 0; i < 2; ++i)
    s.Press(keys::kEnter).Do([&] { row1.push_back(Value(pc::CaptureScreen(), 1)); });
  s.Press(keys::kDown).Do([&] { after_down = pc::CaptureScreen(); });
  for (int i = 0; i < 2; ++i)
    s.Press(keys::kEnter).Do([&] { row2.push_back(Value(pc::CaptureScreen(), 2)); });
  Run(s);
  EXPECT_EQ(row1, (std::vector<std::string>{Pad(" не установлена", 19), Pad(" установлена", 19)}));
  EXPECT_EQ(row2, (std::vector<std::string>{Pad(" нет", 19), Pad(" да", 19)}));
  EXPECT_EQ(after_down.Text(4, 4, 68), kHelp2Line2);
  // The help for row 2 leaves its first line blank, so this also shows that the longer text of row
  // 1 was wiped out.
  EXPECT_EQ(after_down.Text(4, 3, 73), std::string(73, ' '));
  EXPECT_EQ(after_down.Attr(17, 14), 0x1E);
  EXPECT_EQ(after_down.Attr(17, 12), 0x3F);
}

TEST_F(Installer, HelpFollowsUpAndDownButNotTheMouse) {
  pc::Screen clicked, down, bottom;
  Scenario s;
  ToOptions(s);
  s.Click(30, 20).Do([&] { clicked = pc::CaptureScreen(); });
  s.Press(keys::kUp).Do([&] { down = pc::CaptureScreen(); });
  // From row 4 the first Down reaches row 5 and the second has nowhere to go.
  s.Press(keys::kDown).Press(keys::kDown).Do([&] { bottom = pc::CaptureScreen(); });
  Run(s);
  EXPECT_EQ(clicked.Attr(17, 20), 0x1E);  // row 5 chosen
  EXPECT_EQ(clicked.Text(4, 3, 71), kHelp1[0]);
  EXPECT_EQ(down.Attr(17, 18), 0x1E);  // Up from row 5: row 4
  EXPECT_EQ(down.Text(4, 3, 20), "   Если идет устанав");
  EXPECT_EQ(bottom.Attr(17, 20), 0x1E);  // no wrap past row 5
  EXPECT_EQ(bottom.Text(4, 3, 72), kHelp5Line1);
}

struct LengthCase {
  std::string typed;
  std::string shown;  // the 19 cells after the label
};

TEST_F(Installer, LongDirectoriesShowEighteenCharactersAndTheTriangle) {
  const LengthCase cases[] = {
      {"c:\\ABCDEFGHIJKLMNO", "c:\\ABCDEFGHIJKLMNO "},   // 18: whole
      {"c:\\ABCDEFGHIJKLMNOP", "c:\\ABCDEFGHIJKLMNO◄"},  // 19: 18 and the triangle
      {"c:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ", "c:\\ABCDEFGHIJKLMNO◄"},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.typed);
    pc::Screen o;
    Scenario s;
    // Waiting for the key line makes sure the prompt has closed and the menu is drawn again before
    // the screen is captured.
    EditRow(ToOptions(s), 4, c.typed).WaitFor("F10-Выход").Do([&] { o = pc::CaptureScreen(); });
    Run(s);
    EXPECT_EQ(Value(o, 4), c.shown);
    // The cut concerns the display alone: the stored directory keeps every character typed, 29 in
    // the last case.
    EXPECT_EQ(installer::TeacherDir(), pc::ShortString::FromUtf8(c.typed));
  }
}

TEST_F(Installer, PromptWindowAndField) {
  pc::Screen p;
  Scenario s;
  // Two Downs lead from row 1 to row 3. EditRow is not used, because the screen has to be captured
  // between the opening of the prompt and the typing.
  ToOptions(s).Press(keys::kDown).Press(keys::kDown).Press(keys::kEnter);
  s.WaitFor("Введите Ваше имя").Do([&] { p = pc::CaptureScreen(); });
  s.Type("Иванова А.П.").Press(keys::kEnter).WaitFor("F10-Выход");
  pc::Screen after;
  s.Do([&] { after = pc::CaptureScreen(); });
  Run(s);
  // The prompt's single frame, white on grey, over the options screen; the
  // field's text cells white on cyan.
  EXPECT_TRUE(MatchesGolden(p, "installer_prompt"));
  EXPECT_TRUE(p.cursor_visible);
  // The name has 12 characters, so 7 blanks must fill the rest of the value.
  EXPECT_EQ(Value(after, 3), Pad("Иванова А.П.", 19));
  EXPECT_FALSE(after.cursor_visible);
  EXPECT_FALSE(after.Contains("Введите Ваше имя"));
}

struct EscCase {
  const char* name;
  std::function<void(Scenario&)> keys_in_prompt;
};

TEST_F(Installer, EscInAPromptKeepsTheOldValue) {
  const EscCase cases[] = {
      {"typed then Esc", [](Scenario& s) { s.Type("d:\\OTHER").Press(keys::kEsc); }},
      {"emptied, Enter, then Esc",
       [](Scenario& s) {
         s.Press(keys::kEnd);
         // The old value c:\TEST_ADM is 11 characters long, so from its end 11 Backspaces empty
         // the field. Enter then leaves the prompt open, and Esc after a new letter must still
         // bring back the old directory.
         for (int i = 0; i < 11; ++i) s.Press(keys::kBackspace);
         s.Press(keys::kEnter).Type("x").Press(keys::kEsc);
       }},
  };
  for (const EscCase& c : cases) {
    SCOPED_TRACE(c.name);
    pc::Screen o;
    Scenario s;
    ToOptions(s);
    for (int i = 0; i < 3; ++i) s.Press(keys::kDown);
    s.Press(keys::kEnter).WaitFor("Введите путь");
    c.keys_in_prompt(s);
    s.WaitFor("F10-Выход").Do([&] { o = pc::CaptureScreen(); });
    Run(s);
    // Both the stored value and the menu line are checked, as either could change without the
    // other.
    EXPECT_EQ(installer::TeacherDir(), pc::ShortString::FromUtf8("c:\\TEST_ADM"));
    EXPECT_EQ(Value(o, 4), Pad("c:\\TEST_ADM", 19));
  }
}

TEST_F(Installer, AnEmptyPromptStaysOpen) {
  pc::Screen reopened;
  Scenario s;
  ToOptions(s);
  // Four Downs lead to row 5, the user's directory, whose prompt is told from that of row 4 by its
  // full text.
  for (int i = 0; i < 4; ++i) s.Press(keys::kDown);
  s.Press(keys::kEnter).WaitFor("Введите путь к каталогу пользователя:");
  s.Press(keys::kEnd);
  for (int i = 0; i < 11; ++i) s.Press(keys::kBackspace);
  // The capture follows an Enter on the empty field; the prompt and 30 blank cells in it must
  // still be there.
  s.Press(keys::kEnter).Do([&] { reopened = pc::CaptureScreen(); });
  // The same prompt must go on accepting input: the new text is typed without opening it again,
  // and ends up in UserDir.
  s.Type("c:\\U").Press(keys::kEnter).WaitFor("F10-Выход");
  Run(s);
  EXPECT_TRUE(reopened.Contains("Введите путь к каталогу пользователя:"));
  EXPECT_EQ(reopened.Text(27, 17, 30), std::string(30, ' '));
  EXPECT_EQ(installer::UserDir(), pc::ShortString::FromUtf8("c:\\U"));
}

}  // namespace
}  // namespace installer_test
