#include "tests/support/scratch.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(std::string_view prefix) {
  std::string templ = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(templ.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + templ);
  path_ = templ;
}

ScratchDir::~ScratchDir() {
  GiveBackPermissions(path_);
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void GiveBackPermissions(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(dir, ec))) return;
  // Before the directory is read: one without read or search permission
  // cannot be listed.
  ::chmod(dir.c_str(), S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    if (ec) break;
    if (fs::is_directory(status))
      GiveBackPermissions(it->path());
    else if (fs::is_regular_file(status))
      ::chmod(it->path().c_str(), S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
  }
}

}  // namespace testsupport
