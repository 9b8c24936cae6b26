/*
 * Hands files to a background thread that asks the host to start writing them to disk. StartFlush
 * queues a duplicate descriptor in a ring guarded by mutex_; Run takes it out, makes the request
 * and closes it. The destructor sets ending_ and joins the thread once the ring is empty.
 */
#include "platform/dos/write_behind.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <system_error>

#include "platform/dos/files.h"

namespace pc {

WriteBehind::~WriteBehind() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void WriteBehind::StartFlush(const RecordFile& file) {
  if (!file.IsOpen()) return;
  // The duplicate stays valid when the caller closes its file.
  const int fd = ::fcntl(file.fd_, F_DUPFD_CLOEXEC, 0);
  bool handed = false;
  if (fd >= 0) {
    const std::lock_guard lock(mutex_);
    if (!thread_.joinable() && !no_thread_) {
      // Started with every signal blocked, which the thread keeps.
      sigset_t all, old;
      sigfillset(&all);
      pthread_sigmask(SIG_SETMASK, &all, &old);
      try {
        thread_ = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        no_thread_ = true;
      }
      pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    if (thread_.joinable() && count_ < kWaiting) {
      // With first_ 6 and count_ 3 the slot is (6 + 3) % 8 = 1.
      waiting_[(first_ + count_) % kWaiting] = fd;
      ++count_;
      handed = true;
    }
  }
  if (handed) {
    wake_.notify_one();
    return;
  }
  if (fd >= 0) ::close(fd);
  (void)::sync_file_range(file.fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void WriteBehind::Run() {
  for (;;) {
    int fd = -1;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return count_ > 0 || ending_; });
      // Tested instead of ending_, so descriptors still waiting are handled before the thread
      // ends.
      if (count_ == 0) return;
      fd = waiting_[first_];
      first_ = (first_ + 1) % kWaiting;
      --count_;
    }
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(fd);
  }
}

}  // namespace pc
