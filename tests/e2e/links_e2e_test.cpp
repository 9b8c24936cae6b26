// Symbolic links where a program writes a file of its own, with the real
// binary in a terminal: nothing is written through them. Here Karvelo's
// screen dump; the installer's copies and path files are tested with the
// installer's other runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/given_back.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/karvelo_sandbox.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using e2e::Session;

using testsupport::ReadBytes;
using testsupport::WriteBytes;

class LinksE2E : public e2e::KarveloSandbox {
 protected:
  LinksE2E() : KarveloSandbox("links-e2e") {}
  void SetUp() override { WritePathFile(); }
};

// Ctrl-S writes the text screen to "scr" in the current directory. A link
// of that name, to a file or to nothing, is refused as the file is created,
// and the failed dump is the run-time error report, as any failed dump is.
TEST_F(LinksE2E, ScreenDumpOverALinkNamedScrEndsWithTheReport) {
  const std::string secret = "kept as it is\r\n";
  for (bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "link to nothing" : "link to a file");
    const fs::path outside = Root() / "outside.txt";
    fs::remove(outside);
    if (!dangling) WriteBytes(outside, secret);
    fs::remove(Teacher() / "scr");
    fs::create_symlink(outside, Teacher() / "scr");

    Session s({KARVELO_PATH, "a:"}, KarveloOptions());
    ASSERT_TRUE(AtMenu(s)) << s.Dump();
    s.TypeChar(U's', e2e::kCtrl);
    ASSERT_TRUE(e2e::EndedWithTheTerminalBack(s, 5)) << s.Dump();
    EXPECT_TRUE(s.Contains("Runtime error 5: file access denied.")) << s.Dump();

    EXPECT_TRUE(fs::is_symlink(Teacher() / "scr"));
    if (dangling) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
    } else {
      EXPECT_EQ(ReadBytes(outside), secret);
    }
  }
}

}  // namespace
