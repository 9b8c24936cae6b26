// Karvelo beside other collectors and hostile floppies: locks on the central
// file and the floppy's file, the central file's current end, what a
// transfer deletes and which links it follows.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "fixture.h"
#include "platform/runner/scenario.h"
#include "tests/support/locks.h"

namespace karvelo_test {
namespace {

using testsupport::LockedByOther;
using testsupport::LockHolder;

using namespace std::chrono_literals;
using pc::Scenario;
namespace keys = pc::keys;

constexpr const char* kReadFailure = "не может быть прочитан";
constexpr const char* kDeleteFailure = "не может быть удален";

class Sharing : public Collector {
 protected:
  void SetUp() override {
    Collector::SetUp();
    PathFile("x\r\n\r\n");
    WriteBytes(central(), Records(5, 1));
    WriteBytes(floppy_file(), Records(3, 2));
  }
};

TEST_F(Sharing, TransferWaitsForTheCentralFileAndAppendsWhenItIsFree) {
  auto other = std::make_unique<LockHolder>(central());
  ASSERT_TRUE(other->locked());
  Scenario s;
  s.WaitFor(" Конец работы ").Press(keys::kEnter).Pass(10s);
  s.Do([&] {
    // The other collector appends two records while it holds the lock.
    EXPECT_EQ(ReadBytes(central()), Records(5, 1));
    WriteBytes(central(), Records(5, 1) + Records(2, 9));
    other->Release();
  });
  s.WaitFor("▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒");
  EndWork(s);
  pc::HeadlessRun run = Run({"a:"}, s);
  EXPECT_TRUE(run.all_steps_done) << run.error_report;
  EXPECT_EQ(ReadBytes(central()), Records(5, 1) + Records(2, 9) + Records(3, 2));
  EXPECT_FALSE(fs::exists(floppy_file()));
}

// A file held past the wait: the read failure message, nothing appended and
// nothing deleted.
TEST_F(Sharing, FileHeldTooLongGivesUpCleanly) {
  const fs::path held[] = {central(), floppy_file()};
  for (const fs::path& path : held) {
    SCOPED_TRACE(path.string());
    WriteBytes(central(), Records(5, 1));
    WriteBytes(floppy_file(), Records(3, 2));
    LockHolder other(path);
    ASSERT_TRUE(other.locked());
    pc::Screen message;
    Scenario s;
    s.WaitFor(" Конец работы ").Press(keys::kEnter);
    s.WaitFor(kReadFailure, 40s).Do([&] { message = pc::CaptureScreen(); }).Press(keys::kEnter);
    EndWork(s);
    pc::HeadlessRun run = Run({"a:"}, s);
    EXPECT_TRUE(run.all_steps_done) << run.error_report;
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(ReadBytes(central()), Records(5, 1));
    EXPECT_EQ(ReadBytes(floppy_file()), Records(3, 2));
  }
}

// A stop request while waiting ends the program at once, with nothing lost.
TEST_F(Sharing, StopWhileWaitingForTheLock) {
  LockHolder other(central());
  ASSERT_TRUE(other.locked());
  Scenario s;
  s.WaitFor(" Конец работы ").Press(keys::kEnter).Pass(2s).Signal(SIGTERM);
  pc::HeadlessRun run = Run({"a:"}, s);
  EXPECT_EQ(run.exit_code, 128 + SIGTERM);
  EXPECT_EQ(ReadBytes(central()), Records(5, 1));
  EXPECT_EQ(ReadBytes(floppy_file()), Records(3, 2));
}

TEST_F(Sharing, RecordsAppendedByOthersSinceStartUpAreKept) {
  Scenario s;
  s.WaitFor(" Конец работы ").Do([&] {
    WriteBytes(central(), Records(5, 1) + Records(4, 7) + std::string(10, 'p'));
  });
  s.Press(keys::kEnter);
  EndWork(s);
  EXPECT_TRUE(Run({"a:"}, s).all_steps_done);
  // A part of a record at the end is overwritten, as at start-up.
  EXPECT_EQ(ReadBytes(central()), Records(5, 1) + Records(4, 7) + Records(3, 2));
}

// A second collector given the same floppy waits for the first; when the
// first has deleted the file, the second finds it gone.
TEST_F(Sharing, SameFloppyInTwoCollectorsIsCopiedOnce) {
  auto other = std::make_unique<LockHolder>(floppy_file());
  Scenario s;
  s.WaitFor(" Конец работы ").Press(keys::kEnter).Pass(3s);
  s.Do([&] {
    fs::remove(floppy_file());  // the first collector is done with it
    other->Release();
  });
  s.WaitFor(kReadFailure, 10s).Press(keys::kEnter);
  EndWork(s);
  pc::HeadlessRun run = Run({"a:"}, s);
  EXPECT_TRUE(run.all_steps_done) << run.error_report;
  EXPECT_EQ(ReadBytes(central()), Records(5, 1));
}

// The floppy changed while the transfer was under way: the file now under
// the name is not the one copied, so nothing is deleted.
TEST_F(Sharing, FloppyChangedDuringTheTransferKeepsItsNewFile) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"file renamed away and a new one put in its place",
       [this] {
         fs::rename(floppy_file(), floppy / "old.out");
         WriteBytes(floppy_file(), Records(6, 3));
       },
       [this] {
         EXPECT_EQ(ReadBytes(floppy_file()), Records(6, 3));
         EXPECT_EQ(ReadBytes(floppy / "old.out"), Records(3, 2));
       }},
      {"directory replaced by a link to the teacher's directory",
       [this] {
         fs::rename(floppy, root / "floppy.old");
         fs::create_directory_symlink(teacher, floppy);
       },
       [this] {
         fs::remove(floppy);
         fs::rename(root / "floppy.old", floppy);
         EXPECT_EQ(ReadBytes(floppy_file()), Records(3, 2));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(central(), Records(5, 1));
    WriteBytes(floppy_file(), Records(3, 2));
    auto other = std::make_unique<LockHolder>(central());
    Scenario s;
    s.WaitFor(" Конец работы ").Press(keys::kEnter).Pass(1s);
    s.Do([&] {
      c.change();
      other->Release();
    });
    s.WaitFor(kDeleteFailure, 10s).Press(keys::kEnter);
    EndWork(s);
    pc::HeadlessRun run = Run({"a:"}, s);
    EXPECT_TRUE(run.all_steps_done) << run.error_report;
    EXPECT_EQ(ReadBytes(central()), Records(5, 1) + Records(3, 2));
    c.check();
  }
}

// A link in the floppy's place is not followed: nothing of what it names
// reaches the central file.
TEST_F(Sharing, FloppyFileThatIsALinkIsRefused) {
  const fs::path secret = root / "secret";
  WriteBytes(secret, Records(2, 8));
  fs::remove(floppy_file());
  fs::create_symlink(secret, floppy_file());
  Scenario s;
  s.WaitFor(" Конец работы ").Press(keys::kEnter);
  s.WaitFor(kReadFailure).Press(keys::kEnter);
  EndWork(s);
  EXPECT_TRUE(Run({"a:"}, s).all_steps_done);
  EXPECT_EQ(ReadBytes(central()), Records(5, 1));
  EXPECT_TRUE(fs::is_symlink(floppy_file()));
  EXPECT_EQ(ReadBytes(secret), Records(2, 8));
}

}  // namespace
}  // namespace karvelo_test
