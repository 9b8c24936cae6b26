// Another process's hold on a file, as the collectors' record locks see it:
// an exclusive lock on an open file description of its own (the kernel
// treats it as a second process's, even inside the test's process).
#pragma once

#include <filesystem>

namespace testsupport {

class LockHolder {
 public:
  // Opens the file and locks it; locked() tells whether that worked.
  explicit LockHolder(const std::filesystem::path& path);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool locked() const { return locked_; }
  // Gives the lock up (closing the file), as the other holder ending would.
  void Release();

 private:
  int fd_;
  bool locked_ = false;
};

// True while some open file holds a lock on the file.
bool LockedByOther(const std::filesystem::path& path);

}  // namespace testsupport
