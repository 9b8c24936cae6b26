/*
 * Runs programs as child processes and measures their time or their peak memory. RunChild spawns,
 * waits and takes both clocks from one run, while PeakOfChild forks a traced child and handles its
 * stops in a loop, reading VmHwmMb at the exit stops. The shell variants hand a command string to
 * these two through /bin/sh. The remaining helpers prepare arguments, summarise samples, and
 * manage disk space and scratch directories.
 */
#include "bench/support/child.h"

#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

namespace {

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& argv, const fs::path& directory) {
  // The argument array needs mutable char pointers, hence the copy. The pointers lead into args,
  // which must stay unchanged until the spawn.
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The directory change happens in the child, so this process keeps its own.
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // Taken before the spawn, so seconds includes process start-up.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int error = posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error(argv[0] + ": " + std::strerror(error));
  int status = 0;
  rusage usage{};
  // A signal handled here can interrupt the wait, which is then simply repeated.
  while (wait4(pid, &status, 0, &usage) < 0)
    if (errno != EINTR) throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
  ChildRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exited = WIFEXITED(status);
  run.exit_code = run.exited ? WEXITSTATUS(status) : -1;
  run.cpu_seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return run;
}

PeakRun PeakOfChild(const std::vector<std::string>& argv, const fs::path& directory) {
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    // _exit skips the exit handlers and stdio buffers inherited from the parent by fork.
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
    // Makes the coming exec stop the child, so the parent can set its options before the program
    // runs.
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  // A child whose chdir or exec fails exits without that stop, and the defaults are returned:
  // exited false, peak 0.
  PeakRun run;
  int status = 0;
  // The first stop: at the exec.
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return run;
  // The fork, vfork and clone options attach descendants automatically; EXITKILL ends the traced
  // processes if this one dies.
  const long options = PTRACE_O_TRACEEXIT | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK |
                       PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(options));
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  for (;;) {
    // Waits for any child, since descendants report here too; __WALL includes those made by clone.
    const pid_t who = waitpid(-1, &status, __WALL);
    if (who < 0) {
      if (errno == EINTR) continue;
      break;  // no child left
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      // Descendants' exits are reaped as well, but the result comes from the first process.
      if (who == pid) {
        run.exited = WIFEXITED(status);
        run.exit_code = run.exited ? WEXITSTATUS(status) : -1;
      }
      continue;
    }
    if (!WIFSTOPPED(status)) continue;
    // The ptrace event number sits above the low 16 bits of status; 0 means an ordinary stop.
    const int event = status >> 16, signal_number = WSTOPSIG(status);
    // A failed read gives -1, which cannot lower a peak that starts at 0.
    if (event == PTRACE_EVENT_EXIT) run.peak_mb = std::max(run.peak_mb, VmHwmMb(who));
    // Events and the stop that a newly traced child starts with take no
    // signal along; any other signal goes on to the process.
    const int deliver =
        event != 0 || signal_number == SIGSTOP || signal_number == SIGTRAP ? 0 : signal_number;
    ptrace(PTRACE_CONT, who, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
  return run;
}

PeakRun PeakOfShell(const std::string& command) {
  return PeakOfChild({"/bin/sh", "-c", command});
}

std::vector<std::string> Wrapped(std::vector<std::string> argv) {
  const char* wrap = std::getenv("BENCH_WRAP");
  if (wrap == nullptr || *wrap == '\0') return argv;
  // Splits at whitespace without interpreting quotes: "perf record --" before {"prog"} gives four
  // arguments.
  std::vector<std::string> out;
  std::istringstream words(wrap);
  for (std::string w; words >> w;) out.push_back(w);
  out.insert(out.end(), argv.begin(), argv.end());
  return out;
}

double VmHwmMb(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  // The kernel gives the figure in kB: 20480 becomes 20.0.
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

ChildRun RunShell(const std::string& command) {
  return RunChild({"/bin/sh", "-c", command});
}

std::string ShellQuoted(const fs::path& p) {
  std::string out = "'";
  // Closes the quotes, adds an escaped quote and reopens them: a'b becomes 'a'\''b'.
  for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::uintmax_t FreeBytes(const fs::path& p) {
  struct statvfs s {};
  // A failed query looks the same as a full file system.
  if (statvfs(p.c_str(), &s) != 0) return 0;
  return static_cast<std::uintmax_t>(s.f_bavail) * s.f_frsize;
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  // Adding 0.5 before truncation rounds to the nearest index: q 0.25 of five values gives 1.5, so
  // index 1.
  const double at = q * static_cast<double>(values.size() - 1) + 0.5;
  return values[std::min(values.size() - 1, static_cast<std::size_t>(std::max(at, 0.0)))];
}

ScratchRoot::ScratchRoot(const std::string& prefix) {
  std::string name = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp overwrites the X's in name, so path_ is set afterwards.
  if (mkdtemp(name.data()) == nullptr)
    throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  path_ = name;
}

ScratchRoot::~ScratchRoot() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace bench
