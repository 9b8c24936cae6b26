// A teacher's directory and a floppy in a fresh temporary directory, with
// drive A: mapped to the floppy and the current directory in the teacher's.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runner/scenario.h"

namespace karvelo_test {

namespace fs = std::filesystem;

// n records of 84 bytes; record i of a file made with `seed` differs from
// every other record of that file and of files with other seeds.
std::string Records(int n, int seed);
void WriteFile(const fs::path& path, const std::string& bytes);
std::string ReadFile(const fs::path& path);

class Collector : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs Karvelo with "Karvelo" and the given parameters.
  pc::HeadlessRun Run(std::vector<std::string> params, const pc::Scenario& scenario);
  // Writes "dozorn.pth" in the teacher's directory (lines joined by CR LF).
  void PathFile(const std::string& contents);

  fs::path root, teacher, floppy;
  fs::path central() const { return teacher / "prohod.out"; }
  fs::path floppy_file() const { return floppy / "prohod.out"; }

 private:
  fs::path old_cwd_;
  std::string old_drive_a_;
  bool had_drive_a_ = false;
};

// Steps that end the run from the menu: " Конец работы " and Enter.
pc::Scenario& EndWork(pc::Scenario& s);

}  // namespace karvelo_test
