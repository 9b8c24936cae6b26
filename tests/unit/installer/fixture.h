// A distribution directory with every file of the installer's table (each
// with contents of its own) and the opening picture, as the current
// directory, and drive C: mapped to an empty directory beside it, all in a
// fresh scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/runner/scenario.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/installer_table.h"
#include "tests/support/scratch.h"

namespace installer_test {

namespace fs = std::filesystem;

using testsupport::InstallerFile;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

class Installer : public ::testing::Test {
 protected:
  void SetUp() override;

  // Runs the installer; the start screen holds a line of its own first, so
  // that putting it back can be seen.
  pc::HeadlessRun Run(const pc::Scenario& scenario);
  // The distribution's contents of a table row (1..38).
  std::string Contents(int row) const;
  // Host directory of a DOS directory on drive C: ("TEST_ADM\\X").
  fs::path OnC(const std::string& dos_dir) const;

  testsupport::ScratchDir scratch{"installer"};
  fs::path root = scratch.path(), dist = root / "dist", drive_c = root / "c";

 private:
  std::optional<testsupport::ScopedCwd> cwd_;
  testsupport::ScopedEnv drive_c_env_{"KVALIKS_DRIVE_C", drive_c.string()};
  // The menu's launchers go into the scratch directory, never the user's.
  testsupport::ScopedEnv data_home_env_{"XDG_DATA_HOME", (root / "share").string()};
};

// The start screen's line, as Run writes it before the installer starts.
inline constexpr const char* kStartLine = "C:\\KVALIKS>install";

// From the start to the confirmation window: a key ends the opening picture.
pc::Scenario& ToConfirmation(pc::Scenario& s);
// On to the options screen (" Продолжить ").
pc::Scenario& ToOptions(pc::Scenario& s);
// In the options screen: row (1..5) chosen with Up and Down from row 1 (or
// from_row), Enter, the text typed into the prompt, Enter.
pc::Scenario& EditRow(pc::Scenario& s, int row, const std::string& text, int from_row = 1);
// F2, then the options screen ends at once on success.
pc::Scenario& Install(pc::Scenario& s);
// Lets the program run on until it ends (a step that outlasts any run).
pc::Scenario& UntilTheEnd(pc::Scenario& s);
// Enter on a box that waits for any event, once it has begun to wait (its
// wait discards keys typed before it).
pc::Scenario& Dismiss(pc::Scenario& s);
// F1 (which changes nothing) read by the options menu, then the screen as
// the menu left it.
pc::Scenario& BackOnOptions(pc::Scenario& s, pc::Screen& screen);

}  // namespace installer_test
