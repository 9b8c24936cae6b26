// Whole installations: the files in their directories, the path files byte
// for byte, failures, Esc, and the directories made on the way.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.h"
#include "installer/options.h"
#include "platform/dos/files.h"
#include "platform/dos/system.h"
#include "platform/machine.h"
#include "platform/runner/scenario.h"
#include "tests/support/screen_golden.h"

namespace installer_test {
namespace {

using pc::Scenario;
using testsupport::MatchesGolden;
namespace keys = pc::keys;

const std::string kDozorn = "c:\\TEST_USR\r\nc:\\TEST_USR\\TestOut\r\n";
const std::string kTeacherTest = "c:\\TEST_USR\\database\r\nc:\\TEST_USR\\TestOut\r\n";
const std::string kUserTest = "database\r\nTestOut\r\n";

// Where row r of the table goes, for the given teacher's and user's dirs.
fs::path Target(const fs::path& teacher, const fs::path& user, int row) {
  const std::string_view name = InstallerFile(row);
  if (row <= 18) return teacher / name;
  if (row <= 21) return user / name;
  return user / "DataBase" / name;
}

std::size_t FilesIn(const fs::path& dir) {
  if (!fs::is_directory(dir)) return 0;
  return static_cast<std::size_t>(
      std::count_if(fs::directory_iterator(dir), fs::directory_iterator(),
                    [](const fs::directory_entry& e) { return e.is_regular_file(); }));
}

struct CountCase {
  bool examples;
  int files;
};

TEST_F(Installer, InstallsTheTableAndThePathFiles) {
  for (const CountCase c : {CountCase{true, 38}, CountCase{false, 21}}) {
    SCOPED_TRACE(c.files);
    fs::remove_all(drive_c);
    fs::create_directories(drive_c);
    Scenario s;
    ToOptions(s);
    if (!c.examples) s.Press(keys::kDown).Press(keys::kEnter);
    UntilTheEnd(Install(s));
    pc::HeadlessRun run = Run(s);
    ASSERT_EQ(run.exit_code, 0) << run.error_report << run.screen.Dump();
    const fs::path teacher = OnC("TEST_ADM"), user = OnC("TEST_USR");
    for (int row = 1; row <= 38; ++row) {
      const fs::path target = Target(teacher, user, row);
      if (row <= c.files) {
        EXPECT_EQ(ReadBytes(target), Contents(row)) << target;
      } else {
        EXPECT_FALSE(fs::exists(target)) << target;
      }
    }
    EXPECT_EQ(ReadBytes(teacher / "dozorn.pth"), kDozorn);
    EXPECT_EQ(ReadBytes(teacher / "test.pth"), kTeacherTest);
    EXPECT_EQ(ReadBytes(user / "test.pth"), kUserTest);
    EXPECT_EQ(FilesIn(teacher), 18u + 2);
    EXPECT_EQ(FilesIn(user), 3u + 1);
    EXPECT_EQ(FilesIn(user / "DataBase"), c.examples ? 17u : 0u);
    EXPECT_TRUE(fs::is_directory(user / "DataBase"));
    EXPECT_TRUE(fs::is_directory(user / "TestOut"));
    // The tone of a finished run, then the start screen back.
    ASSERT_FALSE(run.tones.empty());
    EXPECT_EQ(run.tones.back().frequency_hz, 300u);
    EXPECT_EQ(run.tones.back().duration_ms, 100u);
    EXPECT_EQ(run.screen.Dump(), std::string(kStartLine) + std::string(25, '\n'));
    EXPECT_TRUE(run.screen.cursor_visible);
    EXPECT_EQ(pc::TheProcess().heap_in_use, 0u);
  }
}

TEST_F(Installer, ProgressLogAndWindow) {
  // The last file missing: the box stops the run with the log in view.
  fs::remove(dist / "klyuchar.$$$");
  pc::Screen log;
  Scenario s;
  ToOptions(s);
  Install(s).WaitFor("Ошибка ввода/вывода").Do([&] { log = pc::CaptureScreen(); });
  Run(s);
  // The install window (white on magenta, its title, a shadow) with the log:
  // the newest line at the bottom, older ones scrolled up above it; the
  // error box's shadow over its left part.
  EXPECT_TRUE(MatchesGolden(log, "installer_progress_log"));
}

TEST_F(Installer, DirectoryTypedWithBlanksAndATrailingBackslashIsNormalised) {
  Scenario s;
  ToOptions(s);
  EditRow(s, 4, " c:\\TEST_ADM\\").WaitFor("F10-Выход");
  EditRow(s, 5, "c:\\\\MY USR\\", 4).WaitFor("F10-Выход");
  UntilTheEnd(Install(s));
  pc::HeadlessRun run = Run(s);
  ASSERT_EQ(run.exit_code, 0) << run.error_report;
  EXPECT_EQ(installer::TeacherDir(), pc::ShortString::FromUtf8("c:\\TEST_ADM"));
  EXPECT_EQ(installer::UserDir(), pc::ShortString::FromUtf8("c:\\MYUSR"));
  EXPECT_EQ(ReadBytes(OnC("TEST_ADM") / "dozorn.pth"), "c:\\MYUSR\r\nc:\\MYUSR\\TestOut\r\n");
  EXPECT_EQ(ReadBytes(OnC("MYUSR") / "Prohod.exe"), Contents(20));
}

TEST_F(Installer, MissingFileStopsTheRunAndASecondRunSucceeds) {
  fs::rename(dist / "Sprav.exe", root / "Sprav.exe");
  const fs::path teacher = OnC("TEST_ADM");
  pc::Screen box, after;
  std::vector<std::string> between;  // what the failed run left in the directories
  Scenario s;
  ToOptions(s);
  Install(s).WaitFor("Ошибка ввода/вывода").Do([&] {
    box = pc::CaptureScreen();
    for (int row = 1; row <= 38; ++row)
      if (fs::exists(Target(teacher, OnC("TEST_USR"), row)))
        between.emplace_back(InstallerFile(row));
    EXPECT_EQ(fs::file_size(teacher / "Sprav.exe"), 0u);
    EXPECT_FALSE(fs::exists(teacher / "dozorn.pth"));
  });
  BackOnOptions(Dismiss(s), after).Do([&] { fs::rename(root / "Sprav.exe", dist / "Sprav.exe"); });
  UntilTheEnd(Install(s));
  pc::HeadlessRun run = Run(s);
  EXPECT_EQ(between, (std::vector<std::string>{"Tvorek.exe", "Pultor.exe", "Dozorn.exe",
                                               "Klyuchar.exe", "Karvelo.exe", "Sprav.exe"}));
  // The red box: columns 3..48, rows 10..14, the message on row 12 from
  // column 5. Rows 1 to 6 in the log: the oldest scrolled out, Sprav.exe
  // without a dot.
  EXPECT_TRUE(MatchesGolden(box, "installer_io_error"));
  // Result 1: back on the options screen, the install window gone.
  EXPECT_FALSE(after.Contains("Идет установка"));
  EXPECT_FALSE(after.Contains("Ошибка ввода/вывода"));
  EXPECT_EQ(after.Attr(17, 12), 0x1E);
  // The second run copies everything and ends the program.
  ASSERT_EQ(run.exit_code, 0) << run.error_report << run.screen.Dump();
  EXPECT_EQ(ReadBytes(teacher / "Sprav.exe"), Contents(6));
  EXPECT_EQ(ReadBytes(teacher / "dozorn.pth"), kDozorn);
  EXPECT_EQ(ReadBytes(OnC("TEST_USR\\DataBase") / "klyuchar.$$$"), Contents(38));
}

TEST_F(Installer, EscBetweenFilesStopsAfterTheFileBeingCopied) {
  pc::Screen after;
  Scenario s;
  ToOptions(s);
  Install(s).WaitFor("Tvorek.ddd").TypeAhead({keys::kEsc});
  BackOnOptions(s, after);
  pc::HeadlessRun run = Run(s);
  EXPECT_EQ(run.exit_code, pc::kScenarioEnded);  // still on the options screen
  const fs::path teacher = OnC("TEST_ADM");
  for (int row = 1; row <= 7; ++row)
    EXPECT_EQ(ReadBytes(Target(teacher, OnC("TEST_USR"), row)), Contents(row)) << row;
  EXPECT_FALSE(fs::exists(teacher / "Pultor.ddd"));
  EXPECT_FALSE(fs::exists(teacher / "dozorn.pth"));
  EXPECT_FALSE(after.Contains("Идет установка"));
  EXPECT_FALSE(after.Contains("Ошибка"));
}

TEST_F(Installer, SameTeachersAndUsersDirectory) {
  Scenario s;
  ToOptions(s);
  EditRow(s, 5, "c:\\TEST_ADM").WaitFor("F10-Выход");
  UntilTheEnd(Install(s));
  pc::HeadlessRun run = Run(s);
  ASSERT_EQ(run.exit_code, 0) << run.error_report;
  const fs::path dir = OnC("TEST_ADM");
  for (int row = 1; row <= 38; ++row)
    EXPECT_EQ(ReadBytes(Target(dir, dir, row)), Contents(row)) << row;
  EXPECT_EQ(ReadBytes(dir / "dozorn.pth"), "c:\\TEST_ADM\r\nc:\\TEST_ADM\\TestOut\r\n");
  EXPECT_EQ(ReadBytes(dir / "test.pth"), kUserTest);
  EXPECT_FALSE(fs::exists(OnC("TEST_USR")));
}

TEST_F(Installer, DirectoryTwoLevelsBelowAMissingOneIsMadeLevelByLevel) {
  std::vector<std::string> log;
  Scenario s;
  ToOptions(s);
  EditRow(s, 4, "c:\\SCHOOL\\KVALIKS\\ADM").WaitFor("F10-Выход").Do([&] {
    pc::SetFileOperationLog(&log);
  });
  UntilTheEnd(Install(s));
  pc::HeadlessRun run = Run(s);
  pc::SetFileOperationLog(nullptr);
  ASSERT_EQ(run.exit_code, 0) << run.error_report;
  const fs::path teacher = OnC("SCHOOL\\KVALIKS\\ADM");
  EXPECT_EQ(ReadBytes(teacher / "Tvorek.exe"), Contents(1));
  EXPECT_EQ(ReadBytes(teacher / "dozorn.pth"), kDozorn);
  std::vector<std::string> mkdirs;
  for (const std::string& line : log)
    if (line.rfind("mkdir", 0) == 0) mkdirs.push_back(line);
  ASSERT_GE(mkdirs.size(), 4u);
  // The drive first (it exists: refused), then each level.
  EXPECT_NE(mkdirs[0].find(" error "), std::string::npos) << mkdirs[0];
  EXPECT_EQ(mkdirs[1], "mkdir " + OnC("SCHOOL").string());
  EXPECT_EQ(mkdirs[2], "mkdir " + OnC("SCHOOL\\KVALIKS").string());
  EXPECT_EQ(mkdirs[3], "mkdir " + teacher.string());
}

TEST_F(Installer, DirectoryOfBlanksNamesNothingAndIsRefused) {
  pc::Screen box;
  Scenario s;
  ToOptions(s);
  EditRow(s, 4, "   ").WaitFor("F10-Выход");
  pc::Screen after;
  Install(s).WaitFor("Ошибка ввода/вывода").Do([&] { box = pc::CaptureScreen(); });
  BackOnOptions(Dismiss(s), after);
  std::vector<std::string> log;
  pc::SetFileOperationLog(&log);
  pc::HeadlessRun run = Run(s);
  pc::SetFileOperationLog(nullptr);
  EXPECT_EQ(run.exit_code, pc::kScenarioEnded);
  EXPECT_TRUE(box.Contains("Ошибка ввода/вывода. Установка прервана !"));
  EXPECT_FALSE(after.Contains("Идет установка"));
  EXPECT_FALSE(after.Contains("Ошибка"));
  for (const std::string& line : log)
    EXPECT_TRUE(line.rfind("mkdir", 0) != 0 && line.rfind("create", 0) != 0) << line;
  EXPECT_TRUE(fs::is_empty(drive_c));
}

TEST_F(Installer, FailedPathFileIsReportedAndTheLaterOnesStayEmpty) {
  // An existing read-only dozorn.pth cannot be created anew.
  const fs::path teacher = OnC("TEST_ADM");
  fs::create_directories(teacher);
  WriteBytes(teacher / "dozorn.pth", "old\r\n");
  fs::permissions(teacher / "dozorn.pth", fs::perms::owner_read | fs::perms::group_read);
  pc::Screen box;
  Scenario s;
  ToOptions(s);
  pc::Screen after;
  Install(s).WaitFor("Ошибка ввода/вывода").Do([&] { box = pc::CaptureScreen(); });
  BackOnOptions(Dismiss(s), after);
  pc::HeadlessRun run = Run(s);
  EXPECT_EQ(run.exit_code, pc::kScenarioEnded);
  EXPECT_TRUE(box.Contains("Ошибка ввода/вывода. Установка прервана !"));
  EXPECT_FALSE(after.Contains("Идет установка"));
  EXPECT_FALSE(after.Contains("Ошибка"));
  EXPECT_EQ(ReadBytes(teacher / "dozorn.pth"), "old\r\n");
  EXPECT_EQ(ReadBytes(teacher / "test.pth"), "");
  EXPECT_EQ(ReadBytes(OnC("TEST_USR") / "test.pth"), "");
  EXPECT_EQ(ReadBytes(OnC("TEST_USR\\DataBase") / "klyuchar.$$$"), Contents(38));
}

TEST_F(Installer, CopyBufferThatCannotBeHadFailsLikeABlock) {
  pc::Screen box;
  Scenario s;
  ToOptions(s).Do([] {
    // Room for the windows and the box, not for the copy buffer.
    pc::SetHeapLimit(pc::TheProcess().heap_in_use + 8000);
  });
  pc::Screen after;
  Install(s).WaitFor("Ошибка ввода/вывода").Do([&] { box = pc::CaptureScreen(); });
  BackOnOptions(Dismiss(s), after);
  pc::HeadlessRun run = Run(s);
  EXPECT_EQ(run.exit_code, pc::kScenarioEnded) << run.error_report;
  EXPECT_TRUE(box.Contains("Ошибка ввода/вывода. Установка прервана !"));
  EXPECT_FALSE(after.Contains("Идет установка"));
  EXPECT_FALSE(after.Contains("Ошибка"));
  EXPECT_EQ(box.Text(17, 16, 18), "      Tvorek.exe  ");
  EXPECT_FALSE(fs::exists(OnC("TEST_ADM") / "Tvorek.exe"));
}

// A user's directory so long that its files' names do not fit in a string:
// the run stops at the first of them, and nothing is made under a cut name.
TEST_F(Installer, NamesThatDoNotFitAreRefusedNeverCut) {
  std::string user = "c:";
  while (user.size() + 41 <= 250) user += "\\" + std::string(40, 'u');
  user += "\\" + std::string(250 - user.size() - 1, 'v');
  ASSERT_EQ(user.size(), 250u);
  Scenario s;
  ToOptions(s).Do([&] { installer::UserDir() = pc::ShortString::FromUtf8(user); });
  pc::Screen after;
  Install(s).WaitFor("Ошибка ввода/вывода");
  BackOnOptions(Dismiss(s), after);
  pc::HeadlessRun run = Run(s);
  EXPECT_EQ(run.exit_code, pc::kScenarioEnded) << run.error_report;
  std::string host = user.substr(3);
  std::replace(host.begin(), host.end(), '\\', '/');
  const fs::path dir = drive_c / host;
  ASSERT_TRUE(fs::is_directory(dir));
  // The teacher's files went; of the user's, none, under no name.
  EXPECT_TRUE(fs::exists(OnC("TEST_ADM") / "Karvelo.exe"));
  EXPECT_TRUE(fs::is_empty(dir)) << fs::directory_iterator(dir)->path();
}

}  // namespace
}  // namespace installer_test
