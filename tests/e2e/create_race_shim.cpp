// A preloaded library that plays a second collector on a slow file server:
// when the program under test creates the file named by
// KVALIKS_TEST_RACE_NAME (the last component of the path), the bytes of the
// file named by KVALIKS_TEST_RACE_BYTES are put under that name first, as if
// another process had created the file and appended its records between the
// program's look for the file and its create. Only the first create is
// raced; every call then goes on to the C library's own.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using OpenAtFn = int (*)(int, const char*, int, ...);

std::atomic<bool> g_raced{false};

OpenAtFn RealOpenAt() {
  static OpenAtFn fn = reinterpret_cast<OpenAtFn>(dlsym(RTLD_NEXT, "openat"));
  return fn;
}

bool Watched(const char* path, int flags) {
  if ((flags & O_CREAT) == 0 || g_raced.load()) return false;
  const char* name = std::getenv("KVALIKS_TEST_RACE_NAME");
  if (name == nullptr || *name == '\0') return false;
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash ? slash + 1 : path, name) == 0;
}

// The other collector: creates the file (at dir_fd, path) and writes the
// records into it.
void Race(int dir_fd, const char* path) {
  if (g_raced.exchange(true)) return;
  const char* from = std::getenv("KVALIKS_TEST_RACE_BYTES");
  if (from == nullptr) return;
  const int in = RealOpenAt()(AT_FDCWD, from, O_RDONLY | O_CLOEXEC);
  const int out = RealOpenAt()(dir_fd, path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  char buffer[65536];
  ssize_t n = 0;
  while (in >= 0 && out >= 0 && (n = ::read(in, buffer, sizeof buffer)) > 0)
    if (::write(out, buffer, static_cast<std::size_t>(n)) != n) break;
  if (in >= 0) ::close(in);
  if (out >= 0) ::close(out);
}

mode_t ModeArgument(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, unsigned)) : 0;
}

// Every open goes here: raced when it is the watched create, then the C
// library's own (open(p) is openat(AT_FDCWD, p)).
int Opened(int dir_fd, const char* path, int flags, mode_t mode) {
  if (Watched(path, flags)) Race(dir_fd, path);
  return RealOpenAt()(dir_fd, path, flags, mode);
}

}  // namespace

// The four names the C library opens files by; each takes its mode only when
// the flags create a file.
extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return Opened(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return Opened(AT_FDCWD, path, flags, mode);
}

int openat(int dir_fd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return Opened(dir_fd, path, flags, mode);
}

int openat64(int dir_fd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return Opened(dir_fd, path, flags, mode);
}

}  // extern "C"
