// An environment variable and the current directory, changed for the
// lifetime of an object and given back as they were when it goes.
//
//   testsupport::ScopedEnv drive_a("KVALIKS_DRIVE_A", floppy.string());
//   testsupport::ScopedEnv mouse("KVALIKS_MOUSE", std::nullopt);  // unset
//   testsupport::ScopedCwd cwd(teacher);
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace testsupport {

class ScopedEnv {
 public:
  // Remembers the variable and leaves it as it is.
  explicit ScopedEnv(std::string name);
  // Remembers the variable, then sets it (nullopt: removes it).
  ScopedEnv(std::string name, std::optional<std::string_view> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void Set(std::string_view value) const;
  void Unset() const;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

class ScopedCwd {
 public:
  // Throws std::filesystem::filesystem_error when the directory cannot be
  // entered (nothing is changed then).
  explicit ScopedCwd(const std::filesystem::path& dir);
  ~ScopedCwd();
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;

 private:
  std::filesystem::path old_;
};

}  // namespace testsupport
