// Karvelo, the real binary, set up by a settings file: drive A: as the stick
// the desktop mounted, and a bad settings file refused before the screen.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;
using e2e::Session;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

class KarveloSettingsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(teacher_);
    fs::create_directories(root_ / "config");
  }

  // Karvelo with the given system settings file text; the user's file in a
  // scratch configuration directory that holds none, and no drive mapped in
  // the environment but C:.
  std::unique_ptr<Session> Start(const std::string& system_settings) {
    WriteBytes(root_ / "system-settings", system_settings);
    e2e::SessionOptions o;
    o.working_directory = teacher_;
    o.env = {{"KVALIKS_SYSTEM_SETTINGS", (root_ / "system-settings").string()},
             {"XDG_CONFIG_HOME", (root_ / "config").string()},
             {"KVALIKS_DRIVE_C", (root_ / "c").string()}};
    return std::make_unique<Session>(std::vector<std::string>{KARVELO_PATH, "a:"}, o);
  }

  testsupport::ScratchDir scratch_{"karvelo-settings-e2e"};
  fs::path root_ = scratch_.path(), teacher_ = root_ / "teacher", media_ = root_ / "media";
};

TEST_F(KarveloSettingsE2E, CollectsFromTheMountedStick) {
  WriteBytes(teacher_ / "dozorn.pth", "x\r\n\r\n");
  WriteBytes(teacher_ / "prohod.out", "");
  fs::create_directories(media_ / "STICK");
  const std::string records(3 * 84, 'r');
  WriteBytes(media_ / "STICK" / "prohod.out", records);
  // A: is removable when nothing maps it; the file says where media go.
  auto s = Start("# test set-up\nKVALIKS_MEDIA_DIRS = " + media_.string() + "\n");
  ASSERT_TRUE(s->WaitForTextAt(22, 5, " Копировать ")) << s->Dump();
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitUntil([&] { return !fs::exists(media_ / "STICK" / "prohod.out"); }))
      << s->Dump();
  EXPECT_EQ(ReadBytes(teacher_ / "prohod.out"), records);
  s->Press(Key::kEsc);
  s->Press(Key::kEnter);
  auto exit = s->WaitExit();
  ASSERT_TRUE(exit && exit->exited) << s->Dump();
  EXPECT_EQ(exit->code, 0);
}

TEST_F(KarveloSettingsE2E, BadLineEndsTheRunWithItsPlace) {
  auto s = Start("KVALIKS_DRIVE_A = /ok\nKVALIKS_DRIVE_B: /teacher\n");
  auto exit = s->WaitExit();
  ASSERT_TRUE(exit && exit->exited) << s->Dump();
  EXPECT_EQ(exit->code, 2);
  EXPECT_TRUE(s->WaitForText((root_ / "system-settings").string() + ":2: no '='")) << s->Dump();
  EXPECT_FALSE(s->State().alternate_screen);
}

// A FIFO named as the settings file (nobody writing it) is refused at once,
// as any file that is no regular file, rather than waited on for ever.
TEST_F(KarveloSettingsE2E, AFifoAsTheSettingsFileIsRefused) {
  const fs::path fifo = root_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  e2e::SessionOptions o;
  o.working_directory = teacher_;
  o.env = {{"KVALIKS_SYSTEM_SETTINGS", fifo.string()},
           {"XDG_CONFIG_HOME", (root_ / "config").string()}};
  Session s({KARVELO_PATH, "a:"}, o);
  auto exit = s.WaitExit();
  ASSERT_TRUE(exit && exit->exited) << s.Dump();
  EXPECT_EQ(exit->code, 2);
  EXPECT_TRUE(s.WaitForText(fifo.string() + ": not a regular file")) << s.Dump();
  EXPECT_FALSE(s.State().alternate_screen);
}

}  // namespace
