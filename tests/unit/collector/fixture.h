// A teacher's directory and a floppy in a fresh scratch directory, with
// drive A: mapped to the floppy and the current directory in the teacher's.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/runner/scenario.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace karvelo_test {

namespace fs = std::filesystem;

// n records of 84 bytes; record i of a file made with `seed` differs from
// every other record of that file and of files with other seeds.
std::string Records(int n, int seed);
using testsupport::ReadBytes;
using testsupport::WriteBytes;

class Collector : public ::testing::Test {
 protected:
  void SetUp() override;

  // Runs Karvelo with "Karvelo" and the given parameters.
  pc::HeadlessRun Run(std::vector<std::string> params, const pc::Scenario& scenario);
  // Writes "dozorn.pth" in the teacher's directory (lines joined by CR LF).
  void PathFile(const std::string& contents);

  testsupport::ScratchDir scratch{"karvelo"};
  fs::path root = scratch.path(), teacher = root / "teacher", floppy = root / "floppy";
  fs::path central() const { return teacher / "prohod.out"; }
  fs::path floppy_file() const { return floppy / "prohod.out"; }

 private:
  std::optional<testsupport::ScopedCwd> cwd_;
  testsupport::ScopedEnv drive_a_{"KVALIKS_DRIVE_A", floppy.string()};
};

// Steps that end the run from the menu: " Конец работы " and Enter.
pc::Scenario& EndWork(pc::Scenario& s);

}  // namespace karvelo_test
