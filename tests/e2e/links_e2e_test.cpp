// Symbolic links where a program writes a file of its own, with the real
// binary in a terminal: nothing is written through them. Here Karvelo's
// screen dump; the installer's copies and path files are tested with the
// installer's other runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using e2e::Session;

using testsupport::ReadBytes;
using testsupport::WriteBytes;

class LinksE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(teacher_);
    fs::create_directories(floppy_);
    WriteBytes(teacher_ / "dozorn.pth", "x\r\n\r\n");
  }
  testsupport::ScratchDir scratch_{"links-e2e"};
  fs::path root_ = scratch_.path(), teacher_ = root_ / "teacher", floppy_ = root_ / "floppy";
};

// Ctrl-S writes the text screen to "scr" in the current directory. A link
// of that name, to a file or to nothing, is refused as the file is created,
// and the failed dump is the run-time error report, as any failed dump is.
TEST_F(LinksE2E, ScreenDumpOverALinkNamedScrEndsWithTheReport) {
  const std::string secret = "kept as it is\r\n";
  for (bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "link to nothing" : "link to a file");
    const fs::path outside = root_ / "outside.txt";
    fs::remove(outside);
    if (!dangling) WriteBytes(outside, secret);
    fs::remove(teacher_ / "scr");
    fs::create_symlink(outside, teacher_ / "scr");

    e2e::SessionOptions o;
    o.working_directory = teacher_;
    o.env = {{"KVALIKS_DRIVE_A", floppy_.string()}, {"KVALIKS_DRIVE_C", (root_ / "c").string()}};
    Session s({KARVELO_PATH, "a:"}, o);
    ASSERT_TRUE(s.WaitForTextAt(7, 25, "Для выхода из утилиты")) << s.Dump();
    s.TypeChar(U's', e2e::kCtrl);
    auto exit = s.WaitExit();
    ASSERT_TRUE(exit && exit->exited) << s.Dump();
    EXPECT_EQ(exit->code, 5);
    EXPECT_TRUE(s.Contains("Runtime error 5: file access denied.")) << s.Dump();
    const e2e::TerminalState t = s.State();
    EXPECT_FALSE(t.alternate_screen);
    EXPECT_TRUE(t.canonical);
    EXPECT_TRUE(t.echo);
    EXPECT_TRUE(t.cursor_visible);
    EXPECT_EQ(t.mouse_mode, 0);

    EXPECT_TRUE(fs::is_symlink(teacher_ / "scr"));
    if (dangling) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
    } else {
      EXPECT_EQ(ReadBytes(outside), secret);
    }
  }
}

}  // namespace
