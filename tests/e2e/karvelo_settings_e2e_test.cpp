// Karvelo, the real binary, set up by a settings file: drive A: as the stick
// the desktop mounted, and a bad settings file refused before the screen.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/given_back.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/karvelo_sandbox.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;
using e2e::Session;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// No floppy directory: drive A: is what the settings make it.
class KarveloSettingsE2E : public e2e::KarveloSandbox {
 protected:
  KarveloSettingsE2E() : KarveloSandbox("karvelo-settings-e2e", 0) {}
  void SetUp() override { fs::create_directories(Root() / "config"); }

  // Karvelo with the given system settings file text; the user's file in a
  // scratch configuration directory that holds none, and no drive mapped in
  // the environment but C:.
  std::unique_ptr<Session> Start(const std::string& system_settings) {
    WriteBytes(Root() / "system-settings", system_settings);
    e2e::SessionOptions o;
    o.working_directory = Teacher();
    o.env = {{"KVALIKS_SYSTEM_SETTINGS", (Root() / "system-settings").string()},
             {"XDG_CONFIG_HOME", (Root() / "config").string()},
             {"KVALIKS_DRIVE_C", (Root() / "c").string()}};
    return std::make_unique<Session>(std::vector<std::string>{KARVELO_PATH, "a:"}, o);
  }
  fs::path Media() const { return Root() / "media"; }
};

TEST_F(KarveloSettingsE2E, CollectsFromTheMountedStick) {
  WritePathFile();
  WriteBytes(Central(), "");
  fs::create_directories(Media() / "STICK");
  const std::string records(3 * 84, 'r');
  WriteBytes(Media() / "STICK" / "prohod.out", records);
  // A: is removable when nothing maps it; the file says where media go.
  auto s = Start("# test set-up\nKVALIKS_MEDIA_DIRS = " + Media().string() + "\n");
  ASSERT_TRUE(s->WaitForTextAt(22, 5, " Копировать ")) << s->Dump();
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitUntil([&] { return !fs::exists(Media() / "STICK" / "prohod.out"); }))
      << s->Dump();
  EXPECT_EQ(ReadBytes(Central()), records);
  EXPECT_TRUE(EndWork(*s)) << s->Dump();
}

TEST_F(KarveloSettingsE2E, BadLineEndsTheRunWithItsPlace) {
  auto s = Start("KVALIKS_DRIVE_A = /ok\nKVALIKS_DRIVE_B: /teacher\n");
  ASSERT_TRUE(e2e::EndedWithTheTerminalBack(*s, 2)) << s->Dump();
  EXPECT_TRUE(s->WaitForText((Root() / "system-settings").string() + ":2: no '='")) << s->Dump();
}

// A FIFO named as the settings file (nobody writing it) is refused at once,
// as any file that is no regular file, rather than waited on for ever.
TEST_F(KarveloSettingsE2E, AFifoAsTheSettingsFileIsRefused) {
  const fs::path fifo = Root() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  e2e::SessionOptions o;
  o.working_directory = Teacher();
  o.env = {{"KVALIKS_SYSTEM_SETTINGS", fifo.string()},
           {"XDG_CONFIG_HOME", (Root() / "config").string()}};
  Session s({KARVELO_PATH, "a:"}, o);
  ASSERT_TRUE(e2e::EndedWithTheTerminalBack(s, 2)) << s.Dump();
  EXPECT_TRUE(s.WaitForText(fifo.string() + ": not a regular file")) << s.Dump();
}

}  // namespace
