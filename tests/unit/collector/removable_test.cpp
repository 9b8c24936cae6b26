// Karvelo collecting from a: when A: is the removable medium: the teacher
// changes sticks between two transfers, and with no stick the drive is not
// ready.
#include <gtest/gtest.h>

#include "fixture.h"

namespace karvelo_test {
namespace {

namespace keys = pc::keys;

class CollectorFromSticks : public Collector {
 protected:
  fs::path media = root / "media";
  testsupport::ScopedEnv removable_{"KVALIKS_DRIVE_A", "removable"};
  testsupport::ScopedEnv media_dirs_{"KVALIKS_MEDIA_DIRS", media.string()};
};

TEST_F(CollectorFromSticks, EachTransferReadsTheStickMountedThen) {
  PathFile("x\r\n\r\n");
  WriteBytes(central(), "");
  fs::create_directories(media / "PUPIL1");
  WriteBytes(media / "PUPIL1" / "prohod.out", Records(3, 1));
  pc::Scenario s;
  s.WaitFor(" Конец работы ").Press(keys::kEnter).Do([&] {
    // The first stick is taken out and the second put in.
    fs::remove_all(media / "PUPIL1");
    fs::create_directories(media / "PUPIL2");
    WriteBytes(media / "PUPIL2" / "prohod.out", Records(2, 2));
  });
  s.Press(keys::kEnter).Do([&] { fs::remove_all(media / "PUPIL2"); });
  // No stick at all: nothing to read.
  s.Press(keys::kEnter).WaitFor("ДЛЯ ПРОДОЛЖЕНИЯ").Press(keys::kEnter);
  EndWork(s);
  pc::HeadlessRun run = Run({"a:"}, s);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.all_steps_done) << run.error_report;
  EXPECT_EQ(ReadBytes(central()), Records(3, 1) + Records(2, 2));
}

}  // namespace
}  // namespace karvelo_test
