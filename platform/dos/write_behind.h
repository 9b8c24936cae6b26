// Files started out to the disk on a thread of their own: what
// RecordFile::StartFlush asks of the host, without the caller waiting while
// the host takes the request in (for a file of many megabytes, the time to
// hand all its pages to the disk). The caller copies its next file meanwhile;
// the disk and the next copy overlap on two processors. A hint only, as
// StartFlush: it makes nothing durable and never fails.
//
// The writer holds a second descriptor of each file handed to it until it
// has asked for it, so a file must hold no record lock that its Close is to
// give up (the descriptor would keep it). At most a few files wait at a
// time; beyond them, and where no thread can be started, the caller asks the
// host itself, as StartFlush does. The writer's thread takes no signals:
// they go to the program's own.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace pc {

class RecordFile;

class WriteBehind {
 public:
  WriteBehind() = default;
  // Waits until every file handed over has been asked for.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Starts what was written to the open file out to the disk, on the
  // writer's thread; the file may be closed at once.
  void StartFlush(const RecordFile& file);

 private:
  static constexpr std::size_t kWaiting = 8;

  // The writer's thread: each descriptor asked for and closed, in turn.
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::array<int, kWaiting> waiting_{};
  std::size_t first_ = 0, count_ = 0;
  bool ending_ = false;
  bool no_thread_ = false;  // one could not be started: the caller asks itself
  std::thread thread_;
};

}  // namespace pc
