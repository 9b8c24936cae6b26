// The real installer binary in a terminal: a distribution directory as its
// current directory, drive C: mapped to an empty directory, keys as a
// person's terminal sends them. Every path here is ended by a key, so no
// test waits for the opening picture's ten seconds or the idle effect.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display/terminal/text_colours.h"
#include "tests/e2e/given_back.h"
#include "tests/e2e/harness.h"
#include "tests/support/desktop_file.h"
#include "tests/support/files.h"
#include "tests/support/installer_table.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;
using e2e::Session;

using testsupport::InstallerFile;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

std::string Contents(int row) {
  return "file " + std::to_string(row) + " " + std::string(InstallerFile(row)) +
         std::string(static_cast<std::size_t>(row) * 11, static_cast<char>('a' + row % 26));
}

class InstallerE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dist_);
    fs::create_directories(c_);
    for (int row = 1; row <= testsupport::kInstallerRows; ++row)
      WriteBytes(dist_ / InstallerFile(row), Contents(row));
    fs::copy_file(INSTALLER_PICTURE, dist_ / "inst_01.pic");
  }
  // The installer in the distribution, drive C: and the desktop's data in
  // the scratch directory; its standard output to `out` when given.
  e2e::SessionOptions RunOptions(std::vector<std::pair<std::string, std::string>> env = {},
                                 const fs::path& out = {}) const {
    e2e::SessionOptions o;
    o.working_directory = dist_;
    o.env = std::move(env);
    o.env.emplace_back("KVALIKS_DRIVE_C", c_.string());
    if (std::none_of(o.env.begin(), o.env.end(),
                     [](const auto& e) { return e.first == "XDG_DATA_HOME"; }))
      o.env.emplace_back("XDG_DATA_HOME", share_.string());
    o.stdout_file = out;
    return o;
  }
  std::unique_ptr<Session> Start(std::vector<std::pair<std::string, std::string>> env = {}) {
    return std::make_unique<Session>(std::vector<std::string>{INSTALLER_PATH},
                                     RunOptions(std::move(env)));
  }
  // The opening picture is on the screen: the graphics page, in whatever
  // form the terminal shows it, has replaced the blank start screen.
  static bool PictureShown(Session& s) {
    return s.WaitUntil([&] {
      if (s.Contains("ПРЕДУПРЕЖДЕНИЕ")) return false;
      for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
          e2e::CellInfo c = s.Cell(column, row);
          if (c.text != " " || (c.paper != -1 && c.paper != 0 && c.paper != 16)) return true;
        }
      return false;
    });
  }
  // A key on the picture, until the confirmation window stands. A key that
  // arrives while the picture is still being drawn is discarded with the
  // type-ahead before the wait: then the next one ends the wait.
  static bool EndPicture(Session& s, Key key) {
    if (!PictureShown(s)) return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
      s.Press(key);
      if (s.WaitForTextAt(32, 5, " ПРЕДУПРЕЖДЕНИЕ ", e2e::Ms(1500))) return true;
    }
    return false;
  }
  static bool ToConfirmation(Session& s) {
    return EndPicture(s, Key::kTab) && s.WaitForTextAt(26, 13, " Продолжить ");
  }
  static bool ToOptions(Session& s) {
    return ToConfirmation(s) && (s.Press(Key::kEnter), s.WaitForTextAt(1, 25, "F2-Начать уст."));
  }
  // Types into a prompt's field (text from column 27 of row 17) a few keys
  // at a time, as the PC's type-ahead buffer holds only 15 keys.
  static bool TypeField(Session& s, const std::string& ascii) {
    for (std::size_t done = 0; done < ascii.size();) {
      const std::size_t n = std::min<std::size_t>(8, ascii.size() - done);
      s.Type(ascii.substr(done, n));
      done += n;
      if (!s.WaitForTextAt(27, 17, ascii.substr(0, done))) return false;
    }
    return true;
  }
  fs::path Teacher() const { return c_ / "TEST_ADM"; }
  fs::path User() const { return c_ / "TEST_USR"; }
  fs::path Launcher() const { return share_ / "applications" / "kvaliks-karvelo.desktop"; }
  // Leaves the options screen with F10 once a failure's box is dismissed.
  static bool DismissAndLeave(Session& s) {
    if (!s.WaitForTextAt(5, 12, "Ошибка ввода/вывода. Установка прервана !")) return false;
    s.Press(Key::kEnter);
    if (!s.WaitUntil([&] { return !s.Contains("Ошибка ввода"); })) return false;
    s.Press(Key::kF10);
    return true;
  }
  // The words of a finished installation into the default directories.
  std::string Finished(const std::string& launcher_line) const {
    return "Установка пакета «КВАЛИКС» завершена.\n  каталог преподавателя: " + Teacher().string() +
           "\n  каталог пользователя:  " + User().string() +
           "\nСбор результатов с дискеты (диск A:), в каталоге преподавателя:\n  cd " +
           Teacher().string() + " && KVALIKS_DRIVE_C=" + c_.string() + " ./Karvelo.exe a:\n" +
           launcher_line;
  }

  testsupport::ScratchDir scratch_{"installer-e2e"};
  fs::path root_ = scratch_.path(), dist_ = root_ / "dist", c_ = root_ / "c";
  fs::path share_ = root_ / "share";  // the user's data directory: launchers go below it
};

TEST_F(InstallerE2E, AKeyEndsThePictureAndIsNotPassedOn) {
  auto s = Start();
  // Esc: were it passed on, the confirmation would end the program.
  ASSERT_TRUE(EndPicture(*s, Key::kEsc)) << s->Dump();
  EXPECT_TRUE(s->WaitForTextAt(46, 13, " Прервать "));
  EXPECT_FALSE(s->WaitExit(e2e::Ms(300)));
  EXPECT_EQ(s->Text(1, 1, 39), " Программа установки пакета \"КВАЛИКС\". ");
  EXPECT_TRUE(s->Running());
  s->Press(Key::kEsc);
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
}

TEST_F(InstallerE2E, ThePointerIsWhereTheMouseWentOverThePicture) {
  struct Case {
    const char* form;
    int column, row;  // where the mouse goes over the picture
  };
  // libvterm shows no sixel image, but the stream goes out and the mouse is
  // reported over it as over any image; the image's rows need not be the
  // text screen's, so only the cell tells where the mouse is.
  const Case cases[] = {{"blocks", 10, 20}, {"sixel", 10, 23}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    auto s = Start({{"KVALIKS_GRAPHICS", c.form}});
    ASSERT_TRUE(std::string_view(c.form) == "sixel"
                    ? s->WaitUntil([&] { return s->BytesReceived() > 20000; })
                    : PictureShown(*s))
        << s->Dump();
    s->MouseMove(c.column, c.row);
    bool ended = false;
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
      s->Press(Key::kTab);
      ended = s->WaitForTextAt(32, 5, " ПРЕДУПРЕЖДЕНИЕ ", e2e::Ms(1500));
    }
    ASSERT_TRUE(ended) << s->Dump();
    // The background's white on black, with the pointer's attribute XOR 77h:
    // dark grey on grey, with no further move of the mouse.
    const auto pointer = [&](int column, int row) {
      const e2e::CellInfo cell = s->Cell(column, row);
      return cell.ink == pc::term::kPcTo256[8] && cell.paper == pc::term::kPcTo256[7];
    };
    EXPECT_TRUE(s->WaitUntil([&] { return pointer(c.column, c.row); })) << s->Dump();
    const std::pair<int, int> around[] = {
        {c.column - 1, c.row}, {c.column + 1, c.row}, {c.column, c.row - 1}, {c.column, c.row + 1}};
    for (auto [column, row] : around) EXPECT_FALSE(pointer(column, row)) << column << "," << row;
    // Clicks go to the cells they are made on: the first chooses " Прервать ",
    // the second on it ends the program.
    s->Click(48, 13);
    EXPECT_TRUE(s->WaitUntil([&] { return s->Cell(50, 13).paper == pc::term::kPcTo256[1]; }))
        << s->Dump();
    s->Click(48, 13);
    EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
    EXPECT_TRUE(fs::is_empty(c_));
  }
}

TEST_F(InstallerE2E, ClicksOnThePictureDoNothingLater) {
  // The picture's wait looks at keys alone: a click made meanwhile is over
  // when the confirmation first looks at the mouse. A left click where
  // " Прервать " will be must not choose it, a right click must not end.
  for (e2e::Button button : {e2e::Button::kLeft, e2e::Button::kRight}) {
    SCOPED_TRACE(button == e2e::Button::kLeft ? "left" : "right");
    auto s = Start();
    ASSERT_TRUE(PictureShown(*s)) << s->Dump();
    // No cursor over the picture.
    EXPECT_FALSE(s->State().cursor_visible);
    s->Click(48, 13, button);
    s->MouseMove(10, 20);
    ASSERT_TRUE(ToConfirmation(*s)) << s->Dump();
    // The confirmation stands with " Продолжить " chosen: Enter goes on.
    EXPECT_FALSE(s->WaitExit(e2e::Ms(300)));
    EXPECT_NE(s->Cell(50, 13).paper, pc::term::kPcTo256[1]) << s->Dump();
    s->Press(Key::kEnter);
    EXPECT_TRUE(s->WaitForTextAt(1, 25, "F2-Начать уст.")) << s->Dump();
  }
}

TEST_F(InstallerE2E, AClickOnTheConfirmationIsSeenOnceAndThePointerStaysThere) {
  auto s = Start();
  ASSERT_TRUE(ToConfirmation(*s)) << s->Dump();
  // A quick click (press and release together) on " Продолжить ".
  s->Click(30, 13);
  ASSERT_TRUE(s->WaitForTextAt(1, 25, "F2-Начать уст.")) << s->Dump();
  // The options screen: the click was seen once (nothing else chosen), and
  // the pointer is drawn where the mouse is, not at the screen's centre.
  const auto pointer = [&](int column, int row) {
    const e2e::CellInfo cell = s->Cell(column, row);
    const e2e::CellInfo left = s->Cell(column - 1, row);
    return cell.ink != left.ink || cell.paper != left.paper;
  };
  EXPECT_TRUE(s->WaitUntil([&] { return pointer(30, 13); })) << s->Dump();
  EXPECT_FALSE(pointer(41, 13)) << s->Dump();
  EXPECT_TRUE(s->WaitForTextAt(8, 3, "Если Вы желаете работать в локальной сети")) << s->Dump();
  s->Press(Key::kF10);
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
}

TEST_F(InstallerE2E, MissingPictureShowsTheMessageAndEndsWithZero) {
  fs::remove(dist_ / "inst_01.pic");
  auto s = Start();
  auto exit = s->WaitExit();
  ASSERT_TRUE(exit && exit->exited) << s->Dump();
  EXPECT_EQ(exit->code, 0);
  EXPECT_TRUE(s->Contains("Ошибка при чтении файла Inst_01.pic !")) << s->Dump();
  EXPECT_TRUE(fs::is_empty(c_));
}

TEST_F(InstallerE2E, RefusingRestoresTheStartScreen) {
  for (bool with_esc : {true, false}) {
    SCOPED_TRACE(with_esc ? "Esc" : "Enter on Прервать");
    auto s = Start();
    ASSERT_TRUE(ToConfirmation(*s)) << s->Dump();
    if (with_esc) {
      s->Press(Key::kEsc);
    } else {
      s->Press(Key::kRight);
      s->Press(Key::kEnter);
    }
    EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
    EXPECT_FALSE(s->Contains("Опции установки"));
    EXPECT_TRUE(fs::is_empty(c_));
  }
}

TEST_F(InstallerE2E, OptionsScreenSwitchesAndEditsThenInstalls38Files) {
  auto s = Start();
  ASSERT_TRUE(ToOptions(*s)) << s->Dump();
  // At start: help of row 1, row 1 highlighted (yellow on blue).
  EXPECT_TRUE(s->WaitForTextAt(8, 3, "Если Вы желаете работать в локальной сети")) << s->Dump();
  EXPECT_EQ(s->Cell(20, 12).paper, 19);
  EXPECT_EQ(s->Cell(20, 14).paper, 37);
  // Enter switches row 1 and back.
  s->Press(Key::kEnter);
  EXPECT_TRUE(s->WaitForTextAt(51, 12, " не установлена")) << s->Dump();
  s->Press(Key::kEnter);
  EXPECT_TRUE(s->WaitForTextAt(51, 12, " установлена   ")) << s->Dump();
  // A teacher's directory of 18 characters shows whole; one of 19 (a blank
  // in front and a trailing backslash) shows 18 and the triangle, and is
  // installed into without them.
  for (int i = 0; i < 3; ++i) s->Press(Key::kDown);
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForText("Введите путь к каталогу администратора:")) << s->Dump();
  ASSERT_TRUE(TypeField(*s, "c:\\TEACHERS\\KVAL19")) << s->Dump();
  s->Press(Key::kEnter);
  EXPECT_TRUE(s->WaitForTextAt(51, 18, "c:\\TEACHERS\\KVAL19 ")) << s->Dump();
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForText("Введите путь к каталогу администратора:")) << s->Dump();
  ASSERT_TRUE(TypeField(*s, " c:\\TEACHERS\\KVAL1\\")) << s->Dump();
  s->Press(Key::kEnter);
  EXPECT_TRUE(s->WaitForTextAt(51, 18, " c:\\TEACHERS\\KVAL1◄")) << s->Dump();
  s->Press(Key::kF2);
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
  const fs::path teacher = c_ / "TEACHERS" / "KVAL1";
  for (int row = 1; row <= 38; ++row) {
    const std::string name(InstallerFile(row));
    const fs::path target = row <= 18   ? teacher / name
                            : row <= 21 ? User() / name
                                        : User() / "DataBase" / name;
    EXPECT_EQ(ReadBytes(target), Contents(row)) << target;
  }
  EXPECT_EQ(ReadBytes(teacher / "dozorn.pth"), "c:\\TEST_USR\r\nc:\\TEST_USR\\TestOut\r\n");
  EXPECT_EQ(ReadBytes(teacher / "test.pth"), "c:\\TEST_USR\\database\r\nc:\\TEST_USR\\TestOut\r\n");
  EXPECT_EQ(ReadBytes(User() / "test.pth"), "database\r\nTestOut\r\n");
}

// A distribution that cannot be written (a CD, a read-only share, the
// package's own copy): its files are only read, so it installs, twice.
TEST_F(InstallerE2E, ReadOnlyDistributionInstallsAndInstallsAgain) {
  const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const auto exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  for (const auto& entry : fs::directory_iterator(dist_)) fs::permissions(entry.path(), read_only);
  fs::permissions(dist_, read_only | exec);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    auto s = Start();
    ASSERT_TRUE(ToOptions(*s)) << s->Dump();
    s->Press(Key::kF2);
    EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
    for (int row = 1; row <= 38; ++row) {
      const std::string name(InstallerFile(row));
      const fs::path target = row <= 18   ? Teacher() / name
                              : row <= 21 ? User() / name
                                          : User() / "DataBase" / name;
      EXPECT_EQ(ReadBytes(target), Contents(row)) << target;
      EXPECT_NE(fs::status(target).permissions() & fs::perms::owner_write, fs::perms::none)
          << target;
    }
  }
  fs::permissions(dist_, fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(InstallerE2E, PromptEscAndEmptyThen21FilesIntoOneDirectory) {
  auto s = Start();
  ASSERT_TRUE(ToOptions(*s)) << s->Dump();
  // No example tests.
  s->Press(Key::kDown);
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForTextAt(51, 14, " нет ")) << s->Dump();
  // Esc in the user's prompt keeps the old value.
  for (int i = 0; i < 3; ++i) s->Press(Key::kDown);
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForText("Введите путь к каталогу пользователя:")) << s->Dump();
  ASSERT_TRUE(TypeField(*s, "d:\\ELSEWHERE")) << s->Dump();
  s->Press(Key::kEsc);
  ASSERT_TRUE(s->WaitUntil([&] { return !s->Contains("Введите путь"); })) << s->Dump();
  EXPECT_EQ(s->Text(51, 20, 11), "c:\\TEST_USR");
  // An empty value keeps the prompt open; then the teacher's directory.
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForText("Введите путь к каталогу пользователя:")) << s->Dump();
  s->Press(Key::kEnd);
  for (int i = 0; i < 11; ++i) s->Press(Key::kBackspace);
  ASSERT_TRUE(s->WaitForTextAt(27, 17, std::string(11, ' '))) << s->Dump();
  s->Press(Key::kEnter);
  ASSERT_TRUE(TypeField(*s, "c:\\TEST_ADM")) << s->Dump();
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForTextAt(51, 20, "c:\\TEST_ADM ")) << s->Dump();
  s->Press(Key::kF2);
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
  for (int row = 1; row <= 21; ++row)
    EXPECT_EQ(ReadBytes(Teacher() / InstallerFile(row)), Contents(row));
  EXPECT_TRUE(fs::is_empty(Teacher() / "DataBase"));
  EXPECT_TRUE(fs::is_directory(Teacher() / "TestOut"));
  EXPECT_EQ(ReadBytes(Teacher() / "dozorn.pth"), "c:\\TEST_ADM\r\nc:\\TEST_ADM\\TestOut\r\n");
  EXPECT_EQ(ReadBytes(Teacher() / "test.pth"), "database\r\nTestOut\r\n");
  EXPECT_FALSE(fs::exists(User()));
}

TEST_F(InstallerE2E, MissingFileShowsTheBoxThenASecondRunSucceeds) {
  fs::rename(dist_ / "Sprav.exe", root_ / "Sprav.exe");
  auto s = Start();
  ASSERT_TRUE(ToOptions(*s)) << s->Dump();
  s->Press(Key::kF2);
  ASSERT_TRUE(s->WaitForTextAt(5, 12, "Ошибка ввода/вывода. Установка прервана !")) << s->Dump();
  EXPECT_EQ(s->Cell(5, 12).paper, 124);  // red
  EXPECT_EQ(fs::file_size(Teacher() / "Sprav.exe"), 0u);
  EXPECT_EQ(ReadBytes(Teacher() / "Karvelo.exe"), Contents(5));
  EXPECT_FALSE(fs::exists(Teacher() / "Tvorek.ddd"));
  EXPECT_FALSE(fs::exists(Teacher() / "dozorn.pth"));
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitUntil([&] { return !s->Contains("Ошибка ввода"); })) << s->Dump();
  ASSERT_TRUE(s->WaitUntil([&] { return !s->Contains("Идет установка"); })) << s->Dump();
  EXPECT_TRUE(s->Running());
  fs::rename(root_ / "Sprav.exe", dist_ / "Sprav.exe");
  s->Press(Key::kF2);
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
  EXPECT_EQ(ReadBytes(Teacher() / "Sprav.exe"), Contents(6));
  EXPECT_EQ(ReadBytes(Teacher() / "dozorn.pth"), "c:\\TEST_USR\r\nc:\\TEST_USR\\TestOut\r\n");
}

TEST_F(InstallerE2E, EscDuringTheRunStopsBetweenFiles) {
  // A first file large enough that the run is still copying it when Esc
  // arrives: Esc goes once its destination exists, so it is read between
  // files, and Down with it, which only the options menu can take once the
  // run has ended (the run reads nothing after Esc).
  const std::string big(48 << 20, 'B');
  WriteBytes(dist_ / "Tvorek.exe", big);
  auto s = Start();
  ASSERT_TRUE(ToOptions(*s)) << s->Dump();
  s->Press(Key::kF2);
  ASSERT_TRUE(s->WaitUntil([&] { return fs::exists(Teacher() / "Tvorek.exe"); })) << s->Dump();
  s->Press(Key::kEsc);
  s->Press(Key::kDown);
  // Row 2 highlighted, with its help, over the options screen as it was.
  ASSERT_TRUE(s->WaitUntil([&] {
    return s->Cell(20, 14).paper == 19 && s->Contains("Если Вы определили \"да\"") &&
           !s->Contains("Идет установка");
  })) << s->Dump();
  EXPECT_TRUE(s->Contains("Опции установки"));
  EXPECT_TRUE(s->Running());
  // Files copied so far are whole and form the table's first rows.
  int copied = 0;
  while (copied < 38 && fs::exists(Teacher() / InstallerFile(copied + 1))) ++copied;
  EXPECT_GE(copied, 1);
  EXPECT_LT(copied, 18);
  for (int row = copied + 1; row <= 18; ++row)
    EXPECT_FALSE(fs::exists(Teacher() / InstallerFile(row))) << row;
  EXPECT_EQ(fs::file_size(Teacher() / "Tvorek.exe"), big.size());
  for (int row = 2; row <= copied; ++row)
    EXPECT_EQ(ReadBytes(Teacher() / InstallerFile(row)), Contents(row)) << row;
  EXPECT_FALSE(fs::exists(Teacher() / "dozorn.pth"));
  s->Press(Key::kF10);
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
}

bool Executable(const fs::path& p) {
  const fs::perms x = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return (fs::status(p).permissions() & x) != fs::perms::none;
}

// From the demo distribution, whose Karvelo.exe is the program we build: the
// installed copy is a program that starts, and the placeholders stay plain
// files.
TEST_F(InstallerE2E, InstalledKarveloRuns) {
  fs::remove_all(dist_);
  fs::copy(INSTALLER_DISTRIBUTION, dist_, fs::copy_options::recursive);
  ASSERT_TRUE(Executable(dist_ / "Karvelo.exe"));
  ASSERT_FALSE(Executable(dist_ / "Tvorek.exe"));
  auto s = Start();
  ASSERT_TRUE(ToOptions(*s)) << s->Dump();
  s->Press(Key::kF2);
  ASSERT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
  const fs::path karvelo = Teacher() / "Karvelo.exe";
  EXPECT_EQ(fs::file_size(karvelo), fs::file_size(dist_ / "Karvelo.exe"));
  EXPECT_TRUE(Executable(karvelo));
  EXPECT_FALSE(Executable(Teacher() / "Tvorek.exe"));
  EXPECT_FALSE(Executable(User() / "Prohod.exe"));

  // Without a parameter it shows its help screen and ends.
  e2e::SessionOptions o;
  o.working_directory = Teacher();
  o.env = {{"KVALIKS_DISPLAY", "headless"}, {"KVALIKS_DRIVE_C", c_.string()}};
  Session k({karvelo.string()}, o);
  auto exit = k.WaitExit();
  ASSERT_TRUE(exit && exit->exited) << k.Dump();
  EXPECT_EQ(exit->code, 0) << k.Dump();
  EXPECT_TRUE(k.Contains("Программа копирования результатов  тестирования из")) << k.Dump();
  EXPECT_TRUE(k.Contains("ДЛЯ ВЫХОДА НАЖМИТЕ ЛЮБУЮ КЛАВИШУ")) << k.Dump();
}

// The user's directory is writable from every workstation, so anyone may
// plant a link there. A file that the installer would write in its place, a
// copied file or a path file, is refused: the run ends with its ordinary
// failure and nothing reaches the file that the link names.
TEST_F(InstallerE2E, LinkInTheUsersDirectoryIsNotWrittenThrough) {
  const std::string secret = "the teacher's own file\r\n";
  for (const char* name : {"Prohod.exe", "test.pth"}) {
    SCOPED_TRACE(name);
    fs::remove_all(c_);
    fs::create_directories(User());
    const fs::path outside = root_ / "outside.txt";
    WriteBytes(outside, secret);
    fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(outside, User() / name);
    auto s = Start();
    ASSERT_TRUE(ToOptions(*s)) << s->Dump();
    s->Press(Key::kF2);
    ASSERT_TRUE(s->WaitForTextAt(5, 12, "Ошибка ввода/вывода. Установка прервана !")) << s->Dump();
    EXPECT_EQ(ReadBytes(outside), secret);
    EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_symlink(User() / name));
    s->Press(Key::kEnter);
    ASSERT_TRUE(s->WaitUntil([&] { return !s->Contains("Ошибка ввода"); })) << s->Dump();
    s->Press(Key::kF10);
    EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
    EXPECT_EQ(ReadBytes(outside), secret);
  }
}

TEST_F(InstallerE2E, TwoLevelsBelowAMissingDirectory) {
  auto s = Start();
  ASSERT_TRUE(ToOptions(*s)) << s->Dump();
  for (int i = 0; i < 4; ++i) s->Press(Key::kDown);
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForText("Введите путь к каталогу пользователя:")) << s->Dump();
  ASSERT_TRUE(TypeField(*s, "c:\\NEW\\LEVEL\\USR")) << s->Dump();
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForTextAt(51, 20, "c:\\NEW\\LEVEL\\USR")) << s->Dump();
  s->Press(Key::kF2);
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
  const fs::path user = c_ / "NEW" / "LEVEL" / "USR";
  EXPECT_EQ(ReadBytes(user / "Prohod.exe"), Contents(20));
  EXPECT_EQ(ReadBytes(user / "DataBase" / "Primer1.frm"), Contents(22));
  EXPECT_EQ(ReadBytes(user / "test.pth"), "database\r\nTestOut\r\n");
  EXPECT_EQ(ReadBytes(Teacher() / "dozorn.pth"),
            "c:\\NEW\\LEVEL\\USR\r\nc:\\NEW\\LEVEL\\USR\\TestOut\r\n");
}

namespace words {

std::string Read(const fs::path& file) {
  return fs::exists(file) ? ReadBytes(file) : std::string();
}

}  // namespace words

// The words after the end go to standard output, once the screen is back:
// where a finished installation went, where and why one failed, nothing
// after Esc or a refusal.
TEST_F(InstallerE2E, WordsAfterTheEndOnStandardOutput) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<bool(Session&)> run;  // from the options screen to the end
    std::function<std::string()> says;
  };
  const auto nothing = [] { return std::string(); };
  const Case cases[] = {
      {"finished", [] {},
       [](Session& s) {
         s.Press(Key::kF2);
         return true;
       },
       [this] {
         return Finished(
             "Значок «Сбор результатов (КВАЛИКС)» добавлен в меню: " + Launcher().string() + "\n");
       }},
      {"a file missing", [this] { fs::remove(dist_ / "Sprav.exe"); },
       [](Session& s) {
         s.Press(Key::kF2);
         return DismissAndLeave(s);
       },
       [this] {
         return "Установка пакета «КВАЛИКС» прервана: ошибка ввода/вывода.\n  файл:    " +
                (dist_ / "Sprav.exe").string() + "\n  причина: файл не найден\n";
       }},
      {"Esc during the run",
       [this] { WriteBytes(dist_ / "Tvorek.exe", std::string(48 << 20, 'B')); },
       [this](Session& s) {
         s.Press(Key::kF2);
         if (!s.WaitUntil([&] { return fs::exists(Teacher() / "Tvorek.exe"); })) return false;
         // Down right behind Esc, so that the terminal's Esc is read at
         // once (as in EscDuringTheRunStopsBetweenFiles).
         s.Press(Key::kEsc);
         s.Press(Key::kDown);
         if (!s.WaitUntil([&] { return !s.Contains("Идет установка"); })) return false;
         s.Press(Key::kF10);
         return true;
       },
       nothing},
      {"leaving without a run", [] {},
       [](Session& s) {
         s.Press(Key::kEsc);
         return true;
       },
       nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(c_);
    fs::remove_all(share_);
    fs::create_directories(c_);
    for (int row = 1; row <= testsupport::kInstallerRows; ++row)
      WriteBytes(dist_ / InstallerFile(row), Contents(row));
    c.prepare();
    const fs::path out = root_ / "stdout";
    Session s({INSTALLER_PATH}, RunOptions({}, out));
    ASSERT_TRUE(ToOptions(s)) << s.Dump();
    ASSERT_TRUE(c.run(s)) << s.Dump();
    EXPECT_TRUE(e2e::EndedWithTheTerminalBack(s, 0)) << s.Dump();
    EXPECT_EQ(words::Read(out), c.says());
  }
  // A refusal says nothing either.
  const fs::path out = root_ / "refused";
  Session s({INSTALLER_PATH}, RunOptions({}, out));
  ASSERT_TRUE(ToConfirmation(s)) << s.Dump();
  s.Press(Key::kEsc);
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(s, 0)) << s.Dump();
  EXPECT_EQ(words::Read(out), "");
}

// In the terminal they are the last thing there, on the user's own screen.
TEST_F(InstallerE2E, WordsAfterTheEndAreTheLastThingInTheTerminal) {
  auto s = Start();
  ASSERT_TRUE(ToOptions(*s)) << s->Dump();
  s->Press(Key::kF2);
  ASSERT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();
  int first = 0, last = 0;
  for (int row = 1; row <= 25; ++row) {
    if (s->Row(row).find("Установка пакета «КВАЛИКС» завершена.") != std::string::npos) first = row;
    if (!s->Row(row).empty()) last = row;
  }
  ASSERT_GT(first, 0) << s->Dump();
  EXPECT_EQ(s->Row(first + 1), "  каталог преподавателя: " + Teacher().string()) << s->Dump();
  // The words end with the launcher's path, which the last row ends.
  const std::string tail = s->Row(last);
  ASSERT_FALSE(tail.empty());
  EXPECT_TRUE(Launcher().string().ends_with(tail) || tail.ends_with(Launcher().string()))
      << s->Dump();
}

// The program a command names, looked up in PATH as a desktop does.
fs::path InPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t from = 0; from <= dirs.size();) {
    const std::size_t to = std::min(dirs.find(':', from), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(from, to - from)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  return {};
}

// After a finished installation from the demo distribution the menu has a
// launcher of the installed Karvelo; its command, run in its directory as
// the desktop runs it (headless in place of the window), shows Karvelo's
// main screen, with the central file where the path file says. Drive C:
// here is a directory whose name needs quoting everywhere.
TEST_F(InstallerE2E, TheLauncherStartsTheInstalledKarvelo) {
  fs::remove_all(dist_);
  fs::copy(INSTALLER_DISTRIBUTION, dist_, fs::copy_options::recursive);
  c_ = root_ / "диск C $A'B (1) \"x\" 100%";
  fs::create_directories(c_);
  auto s = Start();
  ASSERT_TRUE(ToOptions(*s)) << s->Dump();
  s->Press(Key::kF2);
  ASSERT_TRUE(e2e::EndedWithTheTerminalBack(*s, 0)) << s->Dump();

  ASSERT_TRUE(fs::is_regular_file(Launcher()));
  const std::string text = ReadBytes(Launcher());
  if (const fs::path validate = InPath("desktop-file-validate"); !validate.empty()) {
    const std::string command = validate.string() + " '" + Launcher().string() + "' 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string said;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) said.append(buffer, n);
    EXPECT_EQ(::pclose(p), 0) << said;
    EXPECT_EQ(said, "") << text;
  }
  const auto keys = testsupport::DesktopEntryKeys(text);
  ASSERT_TRUE(keys) << text;
  EXPECT_EQ(keys->at("Name"), "Сбор результатов (КВАЛИКС)");
  EXPECT_EQ(keys->at("Path"), Teacher().string());
  auto args = testsupport::ExecArguments(keys->at("Exec"));
  ASSERT_TRUE(args) << keys->at("Exec");
  ASSERT_EQ(*args, (std::vector<std::string>{"env", "KVALIKS_DISPLAY=window",
                                             "KVALIKS_DRIVE_C=" + c_.string(),
                                             (Teacher() / "Karvelo.exe").string(), "a:"}));

  (*args)[0] = InPath("env").string();
  (*args)[1] = "KVALIKS_DISPLAY=headless";
  e2e::SessionOptions o;
  o.working_directory = keys->at("Path");
  // Nothing of the installation's own settings: the command brings them.
  o.env = {{"KVALIKS_DRIVE_C", ""}, {"HOME", (root_ / "home").string()}};
  Session k(*args, o);
  auto exit = k.WaitExit();
  ASSERT_TRUE(exit && exit->exited) << k.Dump();
  EXPECT_EQ(exit->code, 0) << k.Dump();
  EXPECT_TRUE(k.Contains(" Копировать ")) << k.Dump();
  EXPECT_TRUE(k.Contains(" Конец работы ")) << k.Dump();
  EXPECT_TRUE(fs::exists(User() / "TestOut" / "prohod.out")) << k.Dump();
  EXPECT_FALSE(fs::exists(root_ / "home" / ".kvaliks"));
}

// A link or someone else's file where the launcher would go is left alone;
// a launcher of an earlier installation is replaced.
TEST_F(InstallerE2E, TheLauncherNeverReplacesAnythingButItself) {
  const fs::path outside = root_ / "outside.desktop";
  const std::string theirs = "[Desktop Entry]\nType=Application\nName=Theirs\nExec=theirs\n";
  struct Case {
    const char* name;
    std::function<void()> before;
    std::string line;  // the words' last line
    std::function<void()> check;
  };
  const Case cases[] = {
      {"a link",
       [&] {
         WriteBytes(outside, theirs);
         fs::create_symlink(outside, Launcher());
       },
       "Значок в меню не записан: на месте " + Launcher().string() +
           " стоит символическая ссылка, она оставлена как есть.\n",
       [&] {
         EXPECT_TRUE(fs::is_symlink(Launcher()));
         EXPECT_EQ(ReadBytes(outside), theirs);
       }},
      {"someone else's file", [&] { WriteBytes(Launcher(), theirs); },
       "Значок в меню не записан: " + Launcher().string() +
           " — не наш файл, он оставлен как есть.\n",
       [&] { EXPECT_EQ(ReadBytes(Launcher()), theirs); }},
      {"our own of an earlier installation",
       [&] { WriteBytes(Launcher(), "[Desktop Entry]\nName=old\nX-KVALIKS-Launcher=true\n"); },
       "Значок «Сбор результатов (КВАЛИКС)» добавлен в меню: " + Launcher().string() + "\n",
       [&] { EXPECT_NE(ReadBytes(Launcher()).find("Karvelo.exe"), std::string::npos); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(share_);
    fs::remove(outside);
    fs::create_directories(Launcher().parent_path());
    c.before();
    const fs::path out = root_ / "stdout";
    Session s({INSTALLER_PATH}, RunOptions({}, out));
    ASSERT_TRUE(ToOptions(s)) << s.Dump();
    s.Press(Key::kF2);
    ASSERT_TRUE(e2e::EndedWithTheTerminalBack(s, 0)) << s.Dump();
    EXPECT_EQ(words::Read(out), Finished(c.line));
    c.check();
  }
}

}  // namespace
