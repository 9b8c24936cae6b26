// Writing a launcher into the user's desktop menu.
#include "installer/launcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "installer/desktop_entry.h"

namespace installer {

namespace fs = std::filesystem;

namespace {

// A launcher of ours is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kLargestLauncher = 64 * 1024;

using What = LauncherResult::What;

// Makes dir and every missing directory on its way; true when dir is a
// directory afterwards.
bool MakeDirectories(const fs::path& dir) {
  fs::path on_the_way;
  for (const fs::path& part : dir) {
    on_the_way /= part;
    if (::mkdir(on_the_way.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What stands at file now: nothing (kWritten), our launcher (kReplaced), or
// something to leave alone; kFailed with error when it cannot be told.
What Standing(const fs::path& file, int& error) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    error = errno;
    return errno == ENOENT ? What::kWritten : What::kFailed;
  }
  if (S_ISLNK(st.st_mode)) return What::kLink;
  if (!S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kLargestLauncher)
    return What::kForeign;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return errno == ELOOP ? What::kLink : What::kFailed;
  }
  std::string text;
  std::array<char, 4096> buffer;
  ssize_t n = 0;
  while ((n = ::read(fd, buffer.data(), buffer.size())) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      ::close(fd);
      return What::kFailed;
    }
    text.append(buffer.data(), static_cast<std::size_t>(n));
    if (text.size() > kLargestLauncher) {
      ::close(fd);
      return What::kForeign;
    }
  }
  ::close(fd);
  return IsOurLauncher(text) ? What::kReplaced : What::kForeign;
}

bool WriteWhole(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

std::optional<fs::path> UserApplicationsDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return fs::path(data) / "applications";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::nullopt;
  return fs::path(home) / ".local" / "share" / "applications";
}

LauncherResult WriteLauncher(const fs::path& dir, std::string_view name, std::string_view text) {
  LauncherResult result;
  result.file = dir / name;
  if (!MakeDirectories(dir)) {
    result.what = What::kNoDirectory;
    return result;
  }
  const What before = Standing(result.file, result.error);
  if (before != What::kWritten && before != What::kReplaced) {
    result.what = before;
    return result;
  }

  std::string temporary = (dir / ("." + std::string(name) + ".XXXXXX")).string();
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  temporary.assign(pattern.data());
  const auto give_up = [&](int error) {
    ::unlink(temporary.c_str());
    result.what = What::kFailed;
    result.error = error;
    return result;
  };
  bool written = WriteWhole(fd, text) && ::fchmod(fd, 0644 & ~Umask()) == 0 && ::fsync(fd) == 0;
  const int write_error = errno;
  if (::close(fd) != 0 && written) return give_up(errno);
  if (!written) return give_up(write_error);

  // Once more just before the rename: whatever stands there now is what
  // the rename replaces (a link by itself, never what it points to).
  const What now = Standing(result.file, result.error);
  if (now != What::kWritten && now != What::kReplaced) {
    ::unlink(temporary.c_str());
    result.what = now;
    return result;
  }
  if (::rename(temporary.c_str(), result.file.c_str()) != 0) return give_up(errno);
  result.what = now;
  return result;
}

}  // namespace installer
