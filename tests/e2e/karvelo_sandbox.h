// A scratch directory laid out for the real Karvelo, the fixture of the
// suites that run it:
//
//   <root>/teacher   the working directory: the path file, the central file
//   <root>/floppy    drive A: (floppy 1; floppy n > 1 is <root>/floppy<n>)
//   <root>/c         drive C:
//
//   class MySuite : public e2e::KarveloSandbox {
//    protected:
//     MySuite() : KarveloSandbox("my-suite") {}
//   };
//   TEST_F(MySuite, ...) {
//     WritePathFile();
//     Session s({KARVELO_PATH, "a:"}, KarveloOptions());
//     ASSERT_TRUE(AtMenu(s)) << s.Dump();
//     ...
//     EXPECT_TRUE(EndWork(s)) << s.Dump();
//   }
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/support/scratch.h"

namespace e2e {

class KarveloSandbox : public ::testing::Test {
 protected:
  // Makes the teacher's directory and `floppies` floppy directories in a
  // fresh scratch directory named after `name`.
  explicit KarveloSandbox(const std::string& name, int floppies = 1);

  const std::filesystem::path& Root() const { return root_; }
  const std::filesystem::path& Teacher() const { return teacher_; }
  std::filesystem::path Floppy(int n = 1) const;
  std::filesystem::path Central() const { return teacher_ / "prohod.out"; }

  // The path file "dozorn.pth" in the teacher's directory. The default names
  // no directory on its second line: the central file is "prohod.out" in the
  // teacher's directory.
  void WritePathFile(const std::string& contents = "x\r\n\r\n") const;

  // `o` with the teacher's directory as the working directory, floppy
  // `floppy` as drive A: and <root>/c as drive C: added to its environment.
  SessionOptions KarveloOptions(int floppy = 1, SessionOptions o = {}) const;

  // The main screen is complete once the hint on row 25 has arrived.
  static bool AtMenu(Session& s);
  // After a transfer: the floppy's file gone and the progress line wiped.
  static bool TransferDone(Session& s, const std::filesystem::path& floppy_file,
                           Ms timeout = Ms(60000));
  // " Конец работы " chosen from the menu: the run ends with 0 and the
  // terminal given back.
  static ::testing::AssertionResult EndWork(Session& s);

 private:
  testsupport::ScratchDir scratch_;
  std::filesystem::path root_ = scratch_.path(), teacher_ = root_ / "teacher";
};

}  // namespace e2e
