// A fixture for the DOS file service tests: a fresh machine, a fresh scratch
// directory as the current directory, HOME inside it, and no drive mapped;
// the environment and the current directory are given back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp866.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace dos_test {

namespace fs = std::filesystem;

using testsupport::Listing;
using testsupport::ReadBytes;
using testsupport::ScopedEnv;
using testsupport::WriteBytes;

inline pc::ShortString Dos(std::string_view utf8) {
  return pc::ShortString::FromUtf8(utf8);
}

class DosFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    env_.emplace_back("HOME", (root_ / "home").string());
    for (char c = 'A'; c <= 'Z'; ++c)
      env_.emplace_back(std::string("KVALIKS_DRIVE_") + c, std::nullopt);
    fs::create_directory(root_ / "home");
    cwd_.emplace(root_);
  }

  // Maps drive letter to a new directory under the temporary one.
  fs::path MapDrive(char letter) {
    fs::path dir = root_ / (std::string("drive_") + letter);
    fs::create_directories(dir);
    ::setenv((std::string("KVALIKS_DRIVE_") + letter).c_str(), dir.c_str(), 1);
    return dir;
  }

  testsupport::ScratchDir scratch_{"kvaliks-dos"};
  fs::path root_ = scratch_.path();
  std::optional<testsupport::ScopedCwd> cwd_;
  std::deque<ScopedEnv> env_;
};

}  // namespace dos_test
