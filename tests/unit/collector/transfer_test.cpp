// Karvelo's transfers: what ends up in the central file and on the floppy.
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "platform/runner/scenario.h"
#include "tests/support/screen_golden.h"

namespace karvelo_test {
namespace {

using pc::Scenario;
using testsupport::MatchesGolden;
namespace keys = pc::keys;

// Waits for the menu, runs one transfer per entry of `transfers` (each either
// plain or followed by the message key), then ends the work.
Scenario Transfers(int count, bool expect_message = false) {
  Scenario s;
  s.WaitFor(" Конец работы ");
  for (int i = 0; i < count; ++i) {
    s.Press(keys::kEnter);
    if (expect_message) s.WaitFor("ДЛЯ ПРОДОЛЖЕНИЯ").Press(keys::kEnter);
  }
  return EndWork(s);
}

TEST_F(Collector, TenAndThreeRecordsMakeThirteen) {
  PathFile("x\r\n\r\n");
  WriteBytes(central(), Records(10, 1));
  WriteBytes(floppy_file(), Records(3, 2));
  pc::HeadlessRun run = Run({"a:\\"}, Transfers(1));  // "a:\" + "\prohod.out": two backslashes
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.all_steps_done) << run.error_report;
  EXPECT_EQ(ReadBytes(central()), Records(10, 1) + Records(3, 2));
  EXPECT_FALSE(fs::exists(floppy_file()));
}

// A collector shows only text: the adapter's display memory, taken at the
// first touch of a plane, is never taken by a whole run with a transfer.
TEST_F(Collector, ARunWithATransferNeverTakesTheDisplayMemory) {
  PathFile("x\r\n\r\n");
  WriteBytes(floppy_file(), Records(3, 2));
  pc::HeadlessRun run = Run({"a:"}, Transfers(1));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(ReadBytes(central()), Records(3, 2));
  EXPECT_FALSE(pc::TheHardware().graph.ega.planes.IsTaken());
}

TEST_F(Collector, CentralFileFromThePathFile) {
  fs::path results = root / "c" / "TEST_USR" / "TestOut";
  fs::create_directories(results);
  setenv("KVALIKS_DRIVE_C", (root / "c").c_str(), 1);
  PathFile("c:\\TEST_USR\r\nc:\\TEST_USR\\TestOut\r\n");
  WriteBytes(floppy_file(), Records(4, 3));
  pc::HeadlessRun run = Run({"a:"}, Transfers(1));
  unsetenv("KVALIKS_DRIVE_C");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(ReadBytes(results / "prohod.out"), Records(4, 3));
  EXPECT_FALSE(fs::exists(central()));
}

TEST_F(Collector, PartialTailOfTheCentralFileIsOverwritten) {
  PathFile("x\r\n\r\n");
  std::string before = Records(11, 1) + std::string(76, 'T');  // 1,000 bytes
  WriteBytes(central(), before);
  WriteBytes(floppy_file(), Records(1, 2));
  EXPECT_EQ(Run({"a:"}, Transfers(1)).exit_code, 0);
  EXPECT_EQ(ReadBytes(central()), Records(11, 1) + Records(1, 2));
}

TEST_F(Collector, PartialTailStaysWhenNothingIsAppended) {
  PathFile("x\r\n\r\n");
  std::string before = Records(11, 1) + std::string(76, 'T');
  WriteBytes(central(), before);
  WriteBytes(floppy_file(), "");
  EXPECT_EQ(Run({"a:"}, Transfers(1)).exit_code, 0);
  EXPECT_EQ(ReadBytes(central()), before);
  EXPECT_FALSE(fs::exists(floppy_file()));
}

TEST_F(Collector, FloppyFilesOfZeroAndTwoHundredBytes) {
  struct Case {
    std::string floppy;
    std::string appended;
  } cases[] = {{"", ""}, {Records(2, 5) + std::string(32, 'z'), Records(2, 5)}};
  for (const Case& c : cases) {
    PathFile("x\r\n\r\n");
    WriteBytes(central(), "");
    WriteBytes(floppy_file(), c.floppy);
    pc::Screen after;
    Scenario s;
    s.WaitFor(" Конец работы ").Press(keys::kEnter).Do([&] { after = pc::CaptureScreen(); });
    EndWork(s);
    EXPECT_EQ(Run({"a:"}, s).exit_code, 0);
    EXPECT_EQ(ReadBytes(central()), c.appended);
    EXPECT_FALSE(fs::exists(floppy_file()));
    EXPECT_EQ(after.Text(1, 2, 3), "▒▒▒");  // progress line wiped
    EXPECT_EQ(after.Attr(1, 2), 0x07);
  }
}

TEST_F(Collector, SecondTransferOfTheSameFloppyFailsToRead) {
  PathFile("x\r\n\r\n");
  WriteBytes(floppy_file(), Records(3, 2));
  pc::Screen message, after;
  Scenario s;
  s.WaitFor(" Конец работы ").Press(keys::kEnter).Press(keys::kEnter);
  s.WaitFor("ДЛЯ ПРОДОЛЖЕНИЯ").Do([&] { message = pc::CaptureScreen(); }).Press(keys::kEnter);
  s.Do([&] { after = pc::CaptureScreen(); });
  EndWork(s);
  pc::HeadlessRun run = Run({"a:"}, s);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.all_steps_done);
  // The message light red on blue over the buttons' row, the prompt below in white.
  EXPECT_TRUE(MatchesGolden(message, "karvelo_cannot_read"));
  // The message is wiped and the buttons come back: the main screen as it was.
  EXPECT_TRUE(MatchesGolden(after, "karvelo_main"));
  EXPECT_EQ(ReadBytes(central()), Records(3, 2));
}

TEST_F(Collector, LongSourcePathIsCutInTheMessage) {
  PathFile("x\r\n\r\n");
  const std::string dir = "a:\\" + std::string(60, 'd');
  pc::Screen message;
  Scenario s;
  s.WaitFor(" Конец работы ").Press(keys::kEnter);
  s.WaitFor("ДЛЯ ПРОДОЛЖЕНИЯ").Do([&] { message = pc::CaptureScreen(); }).Press(keys::kEnter);
  EndWork(s);
  EXPECT_EQ(Run({dir}, s).exit_code, 0);
  EXPECT_EQ(message.Text(10, 5, 65), " Файл " + (dir + "\\prohod.out").substr(0, 59));
  EXPECT_EQ(message.Text(75, 5, 1), "║");  // the frame is untouched
}

TEST_F(Collector, WriteProtectedFloppyKeepsItsFileAndAppendsAgain) {
  PathFile("x\r\n\r\n");
  WriteBytes(floppy_file(), Records(3, 4));
  fs::permissions(floppy, fs::perms::owner_read | fs::perms::owner_exec);
  pc::Screen message;
  Scenario s;
  s.WaitFor(" Конец работы ").Press(keys::kEnter);
  s.WaitFor("ДЛЯ ПРОДОЛЖЕНИЯ").Do([&] { message = pc::CaptureScreen(); }).Press(keys::kEnter);
  s.Press(keys::kEnter).WaitFor("ДЛЯ ПРОДОЛЖЕНИЯ").Press(keys::kEnter);
  EndWork(s);
  pc::HeadlessRun run = Run({"a:"}, s);
  fs::permissions(floppy, fs::perms::owner_all);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.all_steps_done) << run.error_report;
  EXPECT_TRUE(MatchesGolden(message, "karvelo_cannot_delete"));
  EXPECT_EQ(ReadBytes(central()), Records(3, 4) + Records(3, 4));
  EXPECT_TRUE(fs::exists(floppy_file()));
}

TEST_F(Collector, CentralFileNamedAsTheFloppyIsRefused) {
  PathFile("x\r\n\r\n");
  WriteBytes(central(), Records(3, 6));
  setenv("KVALIKS_DRIVE_B", teacher.c_str(), 1);
  Scenario s = Transfers(1, true);
  pc::HeadlessRun run = Run({"B:\\."}, s);  // another name of the teacher's directory
  unsetenv("KVALIKS_DRIVE_B");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.all_steps_done) << run.error_report;
  EXPECT_EQ(ReadBytes(central()), Records(3, 6));
}

TEST_F(Collector, FortyThousandRecordsAreCopiedWhole) {
  PathFile("x\r\n\r\n");
  WriteBytes(floppy_file(), Records(40000, 7));
  EXPECT_EQ(Run({"a:"}, Transfers(1)).exit_code, 0);
  EXPECT_EQ(fs::file_size(central()), 40000u * 84);
  EXPECT_EQ(ReadBytes(central()), Records(40000, 7));
  EXPECT_FALSE(fs::exists(floppy_file()));
}

TEST_F(Collector, FlushComesBeforeTheDeletion) {
  PathFile("x\r\n\r\n");
  WriteBytes(floppy_file(), Records(3, 8));
  std::vector<std::string> log;
  Scenario s;
  s.WaitFor(" Конец работы ").Do([&] { pc::SetFileOperationLog(&log); }).Press(keys::kEnter);
  s.Do([&] { pc::SetFileOperationLog(nullptr); });
  EndWork(s);
  EXPECT_EQ(Run({"a:"}, s).exit_code, 0);
  pc::SetFileOperationLog(nullptr);
  // The central file is "prohod.out" in the current directory, created in this run.
  auto at = [&](const std::string& line) {
    auto it = std::find(log.begin(), log.end(), line);
    return it == log.end() ? -1 : static_cast<int>(it - log.begin());
  };
  const int write = at("write prohod.out 3");
  const int flush = at("flush prohod.out");
  const int dir_flush = at("flushdir .");
  const int del = at("delete " + floppy_file().string());
  ASSERT_GE(write, 0);
  EXPECT_LT(write, flush);
  EXPECT_LT(flush, dir_flush);
  EXPECT_LT(dir_flush, del);
}

// Runs in one process share the program's state record: each run starts
// afresh, and gives its central file back on every way out, also when it is
// stopped from outside.
TEST_F(Collector, EachRunStartsAfreshAndGivesItsCentralFileBack) {
  PathFile("x\r\n\r\n");
  WriteBytes(floppy_file(), Records(3, 1));
  const pc::HeadlessRun first = Run({"a:"}, Transfers(1));
  EXPECT_NE(first.exit_text.find("дискет: 1, записей: 3."), std::string::npos) << first.exit_text;

  std::vector<std::string> log;
  Scenario stop;
  stop.WaitFor(" Конец работы ").Do([&] { pc::SetFileOperationLog(&log); }).Signal(SIGTERM);
  const pc::HeadlessRun stopped = Run({"a:"}, stop);
  pc::SetFileOperationLog(nullptr);
  EXPECT_EQ(stopped.exit_code, 128 + SIGTERM);
  EXPECT_NE(std::find(log.begin(), log.end(), "close prohod.out"), log.end());

  WriteBytes(floppy_file(), Records(2, 2));
  const pc::HeadlessRun third = Run({"a:"}, Transfers(1));
  EXPECT_NE(third.exit_text.find("дискет: 1, записей: 2."), std::string::npos) << third.exit_text;
  EXPECT_EQ(ReadBytes(central()), Records(3, 1) + Records(2, 2));
}

}  // namespace
}  // namespace karvelo_test
