// Figures of the terminal front-end, measured on key_echo in a
// pseudo-terminal read by libvterm (tests/e2e/harness.h):
// - CPU use and wake-ups a second of a program idling at an input poll loop
//   (echo screen, a menu that polls keyboard and mouse as the programs' menus
//   do, and Karvelo at its main menu);
// - key-to-screen latency: a key written to the terminal until its effect is
//   on the emulated screen;
// - bytes sent for one menu highlight move, and for the first full screen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/e2e/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of a process in nanoseconds (scheduler statistics).
double CpuNs(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  f >> ns;
  return ns;
}

// Voluntary context switches of a process: one per wait that blocked.
double Wakeups(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atof(line.c_str() + 24);
  return 0;
}

struct Idle {
  double cpu_percent = -1;
  double wakeups_per_second = -1;
};

Idle MeasureIdle(e2e::Session& s, double seconds) {
  s.Pump(e2e::Ms(500));
  const double cpu_before = CpuNs(s.Pid());
  const double wake_before = Wakeups(s.Pid());
  const auto start = Clock::now();
  while (Clock::now() - start < std::chrono::duration<double>(seconds)) s.Pump(e2e::Ms(100));
  const double cpu = CpuNs(s.Pid()) - cpu_before;
  const double wake = Wakeups(s.Pid()) - wake_before;
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  return {100.0 * cpu / (wall * 1e9), wake / wall};
}

Idle IdleAt(const std::vector<std::string>& argv, const char* ready, double seconds) {
  e2e::Session s(argv);
  if (!s.WaitForText(ready)) return {};
  return MeasureIdle(s, seconds);
}

// Karvelo at its main menu, with its drives in a scratch directory.
Idle KarveloIdle(double seconds) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("figures-" + std::to_string(getpid()));
  fs::create_directories(root / "a");
  fs::create_directories(root / "b");
  fs::create_directories(root / "c");
  Idle idle;
  {
    e2e::SessionOptions o;
    o.working_directory = root / "b";
    o.env = {{"KVALIKS_DRIVE_A", (root / "a").string()},
             {"KVALIKS_DRIVE_B", (root / "b").string()},
             {"KVALIKS_DRIVE_C", (root / "c").string()}};
    e2e::Session s({KARVELO_PATH, "a:"}, o);
    if (s.WaitForTextAt(7, 25, "Для выхода из утилиты")) idle = MeasureIdle(s, seconds);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return idle;
}

void PrintIdle(const char* what, Idle idle) {
  std::printf("  %-22s %.3f%% of one core, %.1f wake-ups a second\n", what, idle.cpu_percent,
              idle.wakeups_per_second);
}

// The floor on this machine: a process that does nothing but wait 10 ms at a
// time, as the platform's idle poll does.
double FloorCpuPercent(double seconds) {
  pid_t pid = fork();
  if (pid == 0) {
    for (;;) poll(nullptr, 0, 10);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const double before = CpuNs(pid);
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double after = CpuNs(pid);
  const double wall = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return 100.0 * (after - before) / wall;
}

void Latency(int samples) {
  e2e::Session s({KEY_ECHO_PATH});
  if (!s.WaitForText("key_echo ready")) return;
  std::vector<double> ms;
  for (int i = 1; i <= samples; ++i) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "#%03d", i % 1000);
    s.Pump(e2e::Ms(2));
    const auto t0 = Clock::now();
    s.TypeChar(U'a');
    if (!s.WaitForTextAt(20, 10, tag)) return;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))];
  };
  std::printf(
      "key-to-screen latency (%d keys): median %.2f ms, p95 %.2f ms, max %.2f ms (target < 10 "
      "ms)\n",
      samples, at(0.5), at(0.95), ms.back());
}

// Reads until the program has been quiet for a while.
void Settle(e2e::Session& s) {
  while (s.Pump(e2e::Ms(50))) {
  }
}

void HighlightBytes(int moves) {
  e2e::Session s({KEY_ECHO_PATH, "menu"});
  if (!s.WaitForText("menu ready")) return;
  Settle(s);
  const auto first = s.BytesReceived();
  std::vector<std::uint64_t> sizes;
  int selected = 0;
  for (int i = 0; i < moves; ++i) {
    const auto before = s.BytesReceived();
    s.Press(e2e::Key::kDown);
    selected = (selected + 1) % 10;
    const int row = 5 + selected;
    if (!s.WaitUntil([&] { return s.Cell(31, row).paper == 145; })) return;
    Settle(s);
    sizes.push_back(s.BytesReceived() - before);
  }
  std::sort(sizes.begin(), sizes.end());
  double mean = 0;
  for (auto b : sizes) mean += static_cast<double>(b);
  mean /= static_cast<double>(sizes.size());
  std::printf(
      "bytes per menu highlight move (%d moves, two 20-cell items recoloured): mean %.0f, max %llu"
      " (target: a few hundred)\n",
      moves, mean, static_cast<unsigned long long>(sizes.back()));
  std::printf("bytes of the first full screen (menu, start-up included): %llu\n",
              static_cast<unsigned long long>(first));
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  std::printf("idle at an input poll loop, %.0f s (target: at most 0.1%%, 10 wake-ups a second)\n",
              seconds);
  PrintIdle("echo screen:", IdleAt({KEY_ECHO_PATH}, "key_echo ready", seconds));
  PrintIdle("polling menu:", IdleAt({KEY_ECHO_PATH, "menu"}, "menu ready", seconds));
  PrintIdle("Karvelo's main menu:", KarveloIdle(seconds));
  std::printf("  for comparison, a process that only waits 10 ms at a time: %.3f%%\n",
              FloorCpuPercent(seconds));
  Latency(200);
  HighlightBytes(30);
  return 0;
}
