// What the growth figures need around the programs they measure: one run of
// a program or a shell command as a child process, timed on the wall clock;
// a run that finds its peak resident size; the free space of a file system;
// medians.
//
// The peak is VmHWM (/proc/PID/status), read while the process still has its
// memory. Not ru_maxrss: the kernel counts into a child's the resident size
// of the memory it replaced at exec, which after fork or vfork is this
// benchmark's own.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct ChildRun {
  bool exited = false;  // ended by itself, with exit_code
  int exit_code = -1;
  double seconds = 0;      // start to the end, wall clock
  double cpu_seconds = 0;  // user and system time
};

// Runs argv[0] (a path) with argv in `directory` (empty: this one), its
// standard streams those of this process. Throws when it cannot be started.
ChildRun RunChild(const std::vector<std::string>& argv,
                  const std::filesystem::path& directory = {});
// `sh -c command`.
ChildRun RunShell(const std::string& command);

struct PeakRun {
  bool exited = false;
  int exit_code = -1;
  double peak_mb = 0;  // the largest VmHWM of the process and of every descendant
};
// Runs argv as RunChild does, traced (ptrace) so that each process of it,
// its children's included, stops at its end while its memory is still
// there: the largest peak among them. Not timed (the stops cost time);
// must be this process's only child meanwhile.
PeakRun PeakOfChild(const std::vector<std::string>& argv,
                    const std::filesystem::path& directory = {});
PeakRun PeakOfShell(const std::string& command);
// argv behind the words of the environment variable BENCH_WRAP, when it is
// set: `BENCH_WRAP="perf record -g -o /tmp/p.data --"` runs the measured
// program under a profiler (the figures are then the wrapper's, and slower).
std::vector<std::string> Wrapped(std::vector<std::string> argv);
// VmHWM of a running process in MB; -1 when it cannot be read.
double VmHwmMb(pid_t pid);
// A path quoted for sh.
std::string ShellQuoted(const std::filesystem::path& p);

// Bytes an unprivileged writer may still put on the file system of `p`.
std::uintmax_t FreeBytes(const std::filesystem::path& p);
// The median of the values (the upper one of an even count); -1 for none.
double Median(std::vector<double> values);
// The value a fraction q (0..1) of the way through the sorted values
// (nearest rank: 0.25 and 0.75 give the quartiles); -1 for none.
double Quantile(std::vector<double> values, double q);

// A fresh directory under the temporary directory, removed with everything
// in it at the end.
class ScratchRoot {
 public:
  explicit ScratchRoot(const std::string& prefix);
  ~ScratchRoot();
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace bench
