// A fresh directory of a test's own under the system's temporary directory,
// removed with everything in it when the object goes. Permissions that a test
// took away inside it are given back first, so that the removal cannot fail
// on them; symbolic links are removed, never followed.
//
//   testsupport::ScratchDir scratch("karvelo");
//   testsupport::WriteBytes(scratch / "prohod.out", records);
#pragma once

#include <filesystem>
#include <string_view>

namespace testsupport {

class ScratchDir {
 public:
  // Makes <temp>/<prefix>-XXXXXX; throws std::system_error when it cannot.
  explicit ScratchDir(std::string_view prefix = "kvaliks");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const {
    return path_ / relative;
  }

 private:
  std::filesystem::path path_;
};

// Gives the owner read, write and search permission on a directory and
// everything under it (files read and write), without following links.
void GiveBackPermissions(const std::filesystem::path& dir);

}  // namespace testsupport
