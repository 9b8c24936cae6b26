// The launcher's text and the quoting of its command, read back as a
// desktop reads a desktop entry, and the shell words of the command that
// the words after the end give, read back by the shell itself.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "installer/desktop_entry.h"
#include "tests/support/desktop_file.h"

namespace installer_test {
namespace {

using installer::ExecArgument;
using installer::HostCommand;
using installer::IsOurLauncher;
using installer::KarveloLauncher;
using installer::ShellWord;

// Reserved characters put the whole argument in double quotes, and inside them the quote,
// backquote, dollar and backslash also get a backslash. A percent sign is doubled with or without
// quotes, since a single one starts a field code. An empty argument needs the quotes, or it would
// vanish from the command.
TEST(DesktopEntry, ExecArgumentsAreQuotedWhereTheyMustBe) {
  struct Case {
    const char* argument;
    const char* written;
  };
  const Case cases[] = {
      {"/usr/bin/karvelo", "/usr/bin/karvelo"},
      {"a:", "a:"},
      {"/дом/Учитель/Karvelo.exe", "/дом/Учитель/Karvelo.exe"},
      {"/a b", "\"/a b\""},
      {"it's", "\"it's\""},
      {"a\"b", "\"a\\\"b\""},
      {"$HOME`x`\\y", "\"\\$HOME\\`x\\`\\\\y\""},
      {"~#();&|<>*?", "\"~#();&|<>*?\""},
      {"100%", "100%%"},
      {"50% off", "\"50%% off\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExecArgument(c.argument), c.written) << c.argument;
}

// Whatever the paths hold, the desktop gets back exactly the command.
TEST(DesktopEntry, TheLauncherStartsExactlyTheCommand) {
  // The third directory gathers the characters that quoting must handle; the last has a tab and a
  // line break, which have to be escaped because an entry's value is a single line.
  const char* const dirs[] = {
      "/home/teacher/.kvaliks/c/TEST_ADM",
      "/srv/Школа №1/Учитель",
      "/tmp/a b/$HOME'x\"y`z\\w%1/(c) & d; e|f",
      "/tmp/tab\there/line\nbreak",
  };
  for (const std::string dir : dirs) {
    SCOPED_TRACE(dir);
    const std::string program = dir + "/Karvelo.exe";
    // The settings for the environment come first, then the program with its arguments.
    const HostCommand command{{{"KVALIKS_DRIVE_C", dir + "/.."}}, {program, "a:"}};
    const auto text = KarveloLauncher(command, dir);
    ASSERT_TRUE(text);
    const auto keys = testsupport::DesktopEntryKeys(*text);
    ASSERT_TRUE(keys) << *text;
    EXPECT_EQ(keys->at("Type"), "Application");
    EXPECT_EQ(keys->at("Name"), "Сбор результатов (КВАЛИКС)");
    EXPECT_EQ(keys->at("Terminal"), "false");
    EXPECT_EQ(keys->at("Categories"), "Education;");
    EXPECT_EQ(keys->at("Path"), dir);
    // Two layers are undone in turn: reading the keys removed the escapes of the entry's values,
    // and this splits the command and removes its quoting.
    const auto args = testsupport::ExecArguments(keys->at("Exec"));
    ASSERT_TRUE(args) << keys->at("Exec");
    // The command starts through env, which sets the two variables and then runs the first word
    // that is not a setting.
    EXPECT_EQ(*args, (std::vector<std::string>{"env", "KVALIKS_DISPLAY=window",
                                               "KVALIKS_DRIVE_C=" + dir + "/..", program, "a:"}));
    EXPECT_TRUE(IsOurLauncher(*text));
  }
}

TEST(DesktopEntry, NoLauncherForWhatAnEntryCannotCarry) {
  struct Case {
    std::string path;
    bool as_directory_too;  // refused as the working directory as well
  };
  const Case cases[] = {
      {"/tmp/\xff\xfe/x", true},    // not UTF-8
      {"/tmp/\xd0/x", true},        // cut UTF-8
      {"/tmp/\xc0\xaf/x", true},    // overlong
      {"/tmp/bell\x07/x", true},    // a control character
      {"/tmp/\xc2\x85/x", true},    // a C1 control character
      {"/tmp/a=b/Karvelo", false},  // env would take the program for a setting
  };
  // Each path is tried as the program, as a setting's value and as the working directory, with the
  // other parts kept valid, so that a refusal can only come from that path.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(KarveloLauncher(HostCommand{{}, {c.path, "a:"}}, "/tmp"));
    // The five malformed paths must be refused as a setting's value too. For the path with the
    // equals sign the second operand is false, so either outcome passes.
    EXPECT_FALSE(
        KarveloLauncher(HostCommand{{{"KVALIKS_DRIVE_C", c.path}}, {"/k", "a:"}}, "/tmp") &&
        c.as_directory_too);
    EXPECT_EQ(KarveloLauncher(HostCommand{{}, {"/tmp/k", "a:"}}, c.path).has_value(),
              !c.as_directory_too);
  }
}

// The mark counts only as a key of the [Desktop Entry] group with the value true in full. Blanks
// around the equals sign and CR LF line ends are accepted; a comment, another group or a key
// before any group is not.
TEST(DesktopEntry, OursOnlyWithTheMarkInTheEntryGroup) {
  struct Case {
    const char* text;
    bool ours;
  };
  const Case cases[] = {
      {"[Desktop Entry]\nName=x\nX-KVALIKS-Launcher=true\n", true},
      {"[Desktop Entry]\r\nX-KVALIKS-Launcher = true\r\n", true},
      {"# X-KVALIKS-Launcher=true\n[Desktop Entry]\nName=x\n", false},
      {"[Desktop Entry]\nX-KVALIKS-Launcher=false\n", false},
      {"[Desktop Entry]\nName=x\n[Desktop Action a]\nX-KVALIKS-Launcher=true\n", false},
      {"[Desktop Entry]\nX-KVALIKS-Launcher=trueish\n", false},
      {"X-KVALIKS-Launcher=true\n", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOurLauncher(c.text), c.ours) << c.text;
}

// The shell's own reading of each word: printf gets it back unchanged.
TEST(DesktopEntry, ShellWordsReadBackUnchanged) {
  const std::string words[] = {"/home/u/.kvaliks/c/TEST_ADM",
                               "/srv/Школа №1",
                               "it's",
                               "a b",
                               "$HOME",
                               "`x`",
                               "\\",
                               "\"",
                               "",
                               "-n",
                               "*"};
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    // The format '%s' prints the word as it is and adds no line break, so what comes back can be
    // compared exactly. Unquoted, $HOME would be replaced and * could become file names.
    const std::string command = "printf '%s' " + ShellWord(word);
    FILE* sh = ::popen(command.c_str(), "r");
    ASSERT_NE(sh, nullptr);
    std::string got;
    std::array<char, 256> buffer;
    // Reads until the pipe ends, so a word longer than the buffer would still come back whole.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), sh))
      got.append(buffer.data(), n);
    // A quote left open would make the shell fail with a syntax error and a status other than 0.
    EXPECT_EQ(::pclose(sh), 0);
    EXPECT_EQ(got, word) << command;
  }
  // Reading back cannot tell whether quotes were added, so a plain path is also checked to stay
  // bare.
  EXPECT_EQ(ShellWord("/home/u/TEST_ADM"), "/home/u/TEST_ADM");
}

}  // namespace
}  // namespace installer_test
