// The central file as its path names it at each transfer, paths too long to
// be used, and floppies that still grow while they are copied.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "fixture.h"
#include "platform/runner/scenario.h"
#include "tests/support/locks.h"

namespace karvelo_test {
namespace {

using namespace std::chrono_literals;
using pc::Scenario;
using testsupport::LockHolder;
namespace keys = pc::keys;

constexpr const char* kWiped = "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒";

class CentralFile : public Collector {
 protected:
  void SetUp() override {
    Collector::SetUp();
    PathFile("x\r\n\r\n");
  }
};

// The teacher archives or replaces the central file while Karvelo waits at
// its menu: the next floppy goes to the file the path names now.
TEST_F(CentralFile, ChangedUnderARunningCollectorTheRecordsGoWhereThePathLeads) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string central_after;  // besides the floppy's records, appended
    std::function<void()> check;
  };
  const fs::path archive = teacher / "prohod.bak";
  const Case cases[] = {
      {"moved away (archived)", [&] { fs::rename(central(), archive); }, "",
       [&] { EXPECT_EQ(ReadBytes(archive), Records(5, 1)); }},
      {"deleted", [&] { fs::remove(central()); }, "", [] {}},
      {"another file moved over its name",
       [&] {
         WriteBytes(root / "other", Records(2, 9));
         fs::rename(root / "other", central());
       },
       Records(2, 9), [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(archive);
    WriteBytes(central(), Records(5, 1));
    WriteBytes(floppy_file(), Records(3, 2));
    Scenario s;
    s.WaitFor(" Конец работы ").Do(c.change).Press(keys::kEnter).WaitFor(kWiped);
    // A second floppy goes to the same new file.
    s.Do([&] { WriteBytes(floppy_file(), Records(4, 3)); }).Press(keys::kEnter).WaitFor(kWiped);
    EndWork(s);
    pc::HeadlessRun run = Run({"a:"}, s);
    EXPECT_TRUE(run.all_steps_done) << run.error_report;
    EXPECT_EQ(ReadBytes(central()), c.central_after + Records(3, 2) + Records(4, 3));
    EXPECT_FALSE(fs::exists(floppy_file()));
    c.check();
  }
}

// The central file's directory gone as well: nothing can be had there, so
// the floppy is kept; once the directory is back, the floppy goes through.
TEST_F(CentralFile, NoFileToBeHadKeepsTheFloppy) {
  fs::create_directories(teacher / "results");
  PathFile("x\r\nresults\r\n");
  const fs::path results = teacher / "results" / "prohod.out";
  WriteBytes(floppy_file(), Records(3, 2));
  Scenario s;
  s.WaitFor(" Конец работы ").Do([&] { fs::rename(teacher / "results", teacher / "results.old"); });
  s.Press(keys::kEnter).WaitFor("не может быть прочитан").Press(keys::kEnter);
  s.Do([&] {
    EXPECT_EQ(ReadBytes(floppy_file()), Records(3, 2));
    fs::create_directories(teacher / "results");
  });
  s.Press(keys::kEnter).WaitFor(kWiped);
  EndWork(s);
  pc::HeadlessRun run = Run({"a:"}, s);
  EXPECT_TRUE(run.all_steps_done) << run.error_report;
  EXPECT_EQ(ReadBytes(results), Records(3, 2));
  EXPECT_EQ(ReadBytes(teacher / "results.old" / "prohod.out"), "");
  EXPECT_FALSE(fs::exists(floppy_file()));
}

// A path made of parts that do not fit in 255 characters is refused, never
// used cut (cut, it names another file beside the real one).
TEST_F(CentralFile, PathsThatDoNotFitAreRefusedNeverCut) {
  // A directory whose DOS path takes 245 characters: with "\prohod.out"
  // the central file's name would need 256.
  std::string dir;
  while (dir.size() < 245) dir += (dir.empty() ? "" : "\\") + std::string(40, 'd');
  dir.resize(245);
  ASSERT_NE(dir.back(), '\\');
  const auto host_of = [](std::string dos) {
    for (char& ch : dos)
      if (ch == '\\') ch = '/';
    return dos;
  };
  const std::string host = host_of(dir);
  fs::create_directories(teacher / host);
  WriteBytes(teacher / host / "prohod.out", Records(5, 1));
  WriteBytes(floppy_file(), Records(3, 2));

  // The central file's path: the target failure screen, nothing touched.
  PathFile("x\r\n" + dir + "\r\n");
  pc::Screen failure;
  Scenario s;
  s.WaitFor("Скорректируйте файл dozorn.pth")
      .Do([&] { failure = pc::CaptureScreen(); })
      .Press(keys::kEnter);
  pc::HeadlessRun run = Run({"a:"}, s);
  EXPECT_TRUE(run.all_steps_done) << run.error_report;
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(failure.Text(3, 17, 20).starts_with("      Файл dddd"));
  EXPECT_EQ(ReadBytes(teacher / host / "prohod.out"), Records(5, 1));
  EXPECT_FALSE(fs::exists(teacher / host / "prohod.ou"));
  EXPECT_EQ(ReadBytes(floppy_file()), Records(3, 2));

  // The floppy's file ("a:\" and 242 characters): the read failure message
  // at each transfer, the floppy kept and nothing appended.
  PathFile("x\r\n\r\n");
  const std::string floppy_dir = dir.substr(0, 242);
  const std::string floppy_host = host_of(floppy_dir);
  fs::create_directories(floppy / floppy_host);
  WriteBytes(floppy / floppy_host / "prohod.ou", Records(2, 4));
  Scenario t;
  t.WaitFor(" Конец работы ").Press(keys::kEnter).WaitFor("ДЛЯ ПРОДОЛЖЕНИЯ");
  t.Press(keys::kEnter);
  EndWork(t);
  run = Run({"a:\\" + floppy_dir}, t);
  EXPECT_TRUE(run.all_steps_done) << run.error_report;
  EXPECT_FALSE(fs::exists(central()) && fs::file_size(central()) != 0);
  EXPECT_EQ(ReadBytes(floppy / floppy_host / "prohod.ou"), Records(2, 4));
}

// Pupils' machines still appending to the floppy's file (a shared results
// directory): what they added after the size was first taken is copied too
// before the file is deleted.
TEST_F(CentralFile, RecordsAddedToTheFloppyDuringTheTransferAreCopiedToo) {
  WriteBytes(central(), Records(5, 1));
  WriteBytes(floppy_file(), Records(3, 2));
  auto other = std::make_unique<LockHolder>(central());
  ASSERT_TRUE(other->locked());
  Scenario s;
  // The transfer has taken the floppy's size and waits for the central file.
  s.WaitFor(" Конец работы ").Press(keys::kEnter).Pass(2s);
  s.Do([&] {
    // A writer that does not lock appends two records and half of a third.
    WriteBytes(floppy_file(), Records(3, 2) + Records(2, 6) + std::string(40, 'h'));
    other->Release();
  });
  s.WaitFor(kWiped, 10s);
  EndWork(s);
  pc::HeadlessRun run = Run({"a:"}, s);
  EXPECT_TRUE(run.all_steps_done) << run.error_report;
  // The half record stays behind in no file, as a floppy's tail always did.
  EXPECT_EQ(ReadBytes(central()), Records(5, 1) + Records(3, 2) + Records(2, 6));
  EXPECT_FALSE(fs::exists(floppy_file()));
}

}  // namespace
}  // namespace karvelo_test
