// A fixture for the DOS file service tests: a fresh temporary directory as the
// current directory, HOME inside it, and no drive mapped; the environment and
// the current directory are given back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/dos/files.h"

namespace dos_test {

namespace fs = std::filesystem;

class ScopedEnv {
 public:
  explicit ScopedEnv(std::string name) : name_(std::move(name)) {
    if (const char* v = std::getenv(name_.c_str())) old_ = v;
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_.c_str(), old_->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

inline pc::ShortString Dos(std::string_view utf8) {
  return pc::ShortString::FromUtf8(utf8);
}

inline void WriteBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class DosFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.emplace_back("HOME");
    for (char c = 'A'; c <= 'Z'; ++c) {
      std::string name = std::string("KVALIKS_DRIVE_") + c;
      env_.emplace_back(name);
      ::unsetenv(name.c_str());
    }
    std::string templ = (fs::temp_directory_path() / "kvaliks-dos-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    root_ = templ;
    old_cwd_ = fs::current_path();
    fs::current_path(root_);
    fs::create_directory(root_ / "home");
    ::setenv("HOME", (root_ / "home").c_str(), 1);
  }

  void TearDown() override {
    fs::current_path(old_cwd_);
    // Give write permission back so that everything can be removed.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
      ::chmod(it->path().c_str(), it->is_directory() ? 0755 : 0644);
    ::chmod(root_.c_str(), 0755);
    fs::remove_all(root_, ec);
    env_.clear();
  }

  // Maps drive letter to a new directory under the temporary one.
  fs::path MapDrive(char letter) {
    fs::path dir = root_ / (std::string("drive_") + letter);
    fs::create_directories(dir);
    ::setenv((std::string("KVALIKS_DRIVE_") + letter).c_str(), dir.c_str(), 1);
    return dir;
  }

  fs::path root_;
  fs::path old_cwd_;
  std::deque<ScopedEnv> env_;
};

}  // namespace dos_test
