/*
 * Types Ctrl-S into the emulated keyboard, lets GetEvent take it, and then judges the dump by what
 * is left behind: the file scr in the current directory, the tone log, or the ProgramHalt that was
 * thrown. The fixture resets the machine before it starts the text UI and enters a scratch
 * directory last. Screen contents are poked straight into video memory or written with WriteAt,
 * then compared with the bytes of the file.
 */
#include "tui/text_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/dos/clock.h"
#include "platform/dos/files.h"
#include "platform/dos/system.h"
#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/machine.h"
#include "platform/text/video.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tui/events.h"
#include "tui/screen.h"

namespace {
using namespace tui;
namespace fs = std::filesystem;

// Each test works in a fresh current directory, where the dump goes.
class TextDump : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    pc::UseVirtualClock(10, 0, 0);  // the beep takes no real time
    InitTextUi();
    cwd_.emplace(dir_);
  }
  std::string Dump() const { return testsupport::ReadBytes(dir_ / "scr"); }
  // The key is queued before GetEvent runs, so the call has an event to take. Ctrl-S is character
  // 19 and the tests expect it back as -19, so the key is still delivered after the dump.
  static KeyCode PressCtrlS() {
    pc::TypeKey(pc::keys::kCtrlS);
    return GetEvent();
  }

  // The order of these members matters: dir_ is initialised from scratch_, and cwd_, declared
  // last, is destroyed before the directory it refers to.
  testsupport::ScratchDir scratch_{"kvaliks-dump"};
  fs::path dir_ = scratch_.path();
  std::optional<testsupport::ScopedCwd> cwd_;
};

TEST_F(TextDump, CtrlSWritesTheCharactersOfEveryRow) {
  // Every row different, attributes that must not appear, and the bytes that
  // a text file must carry as they are (control glyphs, Cyrillic, CR, LF).
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      // Row 1 holds 81 to 160 and row 2 holds 161 to 240. Row 3 wraps past 255 to 0, which puts LF
      // in column 26 and CR in column 29.
      pc::PokeVideo(pc::CellOffset(col, row), static_cast<std::uint8_t>((row * 80 + col) % 256));
      pc::PokeVideo(pc::CellOffset(col, row) + 1, 0xEE);
    }
  EXPECT_EQ(PressCtrlS(), -19);
  ASSERT_EQ(pc::TheHardware().tone_log.size(), 1u);
  EXPECT_EQ(pc::TheHardware().tone_log[0].frequency_hz, 500u);
  EXPECT_EQ(pc::TheHardware().tone_log[0].duration_ms, 200u);

  std::string expected;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) expected += static_cast<char>((row * 80 + col) % 256);
    expected += "\r\n";
  }
  const std::string dump = Dump();
  // 25 rows of 80 characters plus CR LF make 25 * 82 = 2050 bytes.
  EXPECT_EQ(dump.size(), 2050u);
  EXPECT_EQ(dump, expected);
}

TEST_F(TextDump, AnExistingDumpIsReplaced) {
  // The old file is longer than a dump, so a tail left by overwriting without truncation would
  // show in the size.
  testsupport::WriteBytes(dir_ / "scr", std::string(5000, 'x'));
  WriteAt("Привет"_cp, 1, 1);
  PressCtrlS();
  const std::string dump = Dump();
  ASSERT_EQ(dump.size(), 2050u);
  EXPECT_EQ(dump.substr(0, 6), "\x8F\xE0\xA8\xA2\xA5\xE2");  // CP866
  EXPECT_EQ(dump.substr(6, 74), std::string(74, ' '));
}

TEST_F(TextDump, NoDumpOnAGraphicsScreen) {
  pc::TheHardware().graphics_active = true;
  EXPECT_EQ(PressCtrlS(), -19);
  EXPECT_FALSE(fs::exists(dir_ / "scr"));
  EXPECT_TRUE(pc::TheHardware().tone_log.empty());
}

TEST_F(TextDump, AFailureToWriteIsTheRunTimeErrorReport) {
  struct Case {
    const char* what;
    void (*prepare)(const fs::path& dir);
    int code;
  } cases[] = {
      {"read-only file",
       [](const fs::path& dir) {
         testsupport::WriteBytes(dir / "scr", "old");
         fs::permissions(dir / "scr",
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       pc::kDosAccessDenied},
      {"write-protected directory",
       [](const fs::path& dir) {
         // The directory can still be entered and read, but no new file can be made in it, so
         // creating scr fails.
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
       },
       pc::kDosWriteProtected},
  };
  for (const Case& c : cases) {
    // A case may have taken write permission from the directory, and removing scr needs it, so it
    // is given back first.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_ / "scr");
    c.prepare(dir_);
    try {
      PressCtrlS();
      // ADD_FAILURE records the failure without leaving the function, so the remaining case still
      // runs.
      ADD_FAILURE() << c.what << ": no run-time error";
    } catch (const pc::ProgramHalt& halt) {
      EXPECT_EQ(halt.exit_code, c.code) << c.what;
      EXPECT_EQ(halt.message, pc::RunErrorText(c.code)) << c.what;
    }
  }
}

}  // namespace
