// How Karvelo's transfer grows with the floppy's file: the real program in a
// pseudo-terminal, from Enter on " Копировать " until the floppy's file is
// gone (the records are durable in the central file by then; looked at
// every millisecond, as a short transfer may leave the screen as it was), beside the
// peer `cat floppy >> central && sync central && rm floppy` on the same data,
// alternating with it run by run. Both append to an empty file that exists;
// the floppy's file is written out (sync) before either side starts, so
// neither pays for it. Peak resident sizes: Karvelo's VmHWM after the
// transfer, and the largest of the peer's processes (in a run of its own). Prints medians and the
// median of the ratios of the runs' pairs.
//
//   bench_transfer_growth [RECORDS[:RUNS]...]   (default: 1000:15 1000000:7 10000000:5)
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/child.h"
#include "bench/support/table.h"
#include "tests/e2e/harness.h"

namespace fs = std::filesystem;

namespace {

constexpr long long kRecordSize = 84;

// A file of n records, written out to the disk.
bool MakeRecords(const fs::path& p, long long n) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::vector<char> chunk(static_cast<std::size_t>(kRecordSize) * 12000);
  bool ok = true;
  for (long long done = 0; ok && done < n;) {
    const long long count = std::min<long long>(n - done, 12000);
    for (long long r = 0; r < count; ++r)
      for (long long b = 0; b < kRecordSize; ++b)
        chunk[static_cast<std::size_t>(r * kRecordSize + b)] =
            static_cast<char>((done + r) * 7 + b);
    const auto bytes = static_cast<std::size_t>(count * kRecordSize);
    ok = ::write(fd, chunk.data(), bytes) == static_cast<ssize_t>(bytes);
    done += count;
  }
  ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

// An empty file, durable.
bool MakeEmpty(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

struct Side {
  std::vector<double> seconds, peak_mb;
};

struct Setup {
  fs::path teacher, floppy, peer_target;
};

// One transfer by Karvelo; false when it did not end as it should.
bool KarveloRun(const Setup& d, long long n, Side& out) {
  const fs::path source = d.floppy / "prohod.out", central = d.teacher / "prohod.out";
  if (!MakeRecords(source, n) || !MakeEmpty(central)) return false;
  ::sync();
  e2e::SessionOptions o;
  o.working_directory = d.teacher;
  o.env = {{"KVALIKS_DRIVE_A", d.floppy.string()}};
  e2e::Session s(bench::Wrapped({KARVELO_PATH, "a:"}), o);
  if (!s.WaitForTextAt(7, 25, "Для выхода из утилиты")) return false;
  const auto start = std::chrono::steady_clock::now();
  s.Press(e2e::Key::kEnter);
  // Polled every millisecond while the screen is read: a short transfer
  // may end without any change on the screen to wait for.
  const auto limit = start + std::chrono::minutes(30);
  while (fs::exists(source)) {
    if (!s.Running() || std::chrono::steady_clock::now() > limit) return false;
    s.Pump(e2e::Ms(1));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double peak = bench::VmHwmMb(s.Pid());
  s.Press(e2e::Key::kEsc);
  if (!s.WaitUntil([&] { return s.Cell(44, 5).paper == 145; })) return false;
  s.Press(e2e::Key::kEnter);
  const auto exit = s.WaitExit();
  if (!exit || !exit->exited || exit->code != 0) return false;
  if (fs::file_size(central) != static_cast<std::uintmax_t>(n * kRecordSize)) return false;
  out.seconds.push_back(seconds);
  out.peak_mb.push_back(peak);
  return true;
}

// The peer's command on a fresh floppy file.
std::string PeerCommand(const Setup& d, long long n) {
  const fs::path source = d.floppy / "prohod.out";
  if (!MakeRecords(source, n) || !MakeEmpty(d.peer_target)) return {};
  ::sync();
  const std::string src = bench::ShellQuoted(source), dst = bench::ShellQuoted(d.peer_target);
  return "cat " + src + " >> " + dst + " && sync " + dst + " && rm " + src;
}

bool PeerDone(const Setup& d, long long n, bool exited, int exit_code) {
  return exited && exit_code == 0 && !fs::exists(d.floppy / "prohod.out") &&
         fs::file_size(d.peer_target) == static_cast<std::uintmax_t>(n * kRecordSize);
}

bool PeerRun(const Setup& d, long long n, Side& out) {
  const std::string command = PeerCommand(d, n);
  if (command.empty()) return false;
  const bench::ChildRun run = bench::RunShell(command);
  if (!PeerDone(d, n, run.exited, run.exit_code)) return false;
  out.seconds.push_back(run.seconds);
  return true;
}

// The peer's peak, in a run of its own (traced, so not timed).
bool PeerPeak(const Setup& d, long long n, Side& out) {
  const std::string command = PeerCommand(d, n);
  if (command.empty()) return false;
  const bench::PeakRun run = bench::PeakOfShell(command);
  if (!PeerDone(d, n, run.exited, run.exit_code)) return false;
  out.peak_mb.push_back(run.peak_mb);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<bench::Size> sizes =
      bench::SizesFrom(argc, argv, {{1000, 15}, {1000000, 7}, {10000000, 5}});
  bench::ScratchRoot root("karvelo-growth");
  const Setup d{root.path() / "teacher", root.path() / "floppy", root.path() / "peer.out"};
  fs::create_directories(d.teacher);
  fs::create_directories(d.floppy);
  {
    std::FILE* f = std::fopen((d.teacher / "dozorn.pth").c_str(), "wb");
    if (!f) return 1;
    std::fputs("x\r\n\r\n", f);
    std::fclose(f);
  }

  std::printf(
      "Karvelo in a pseudo-terminal, Enter until the floppy's file is gone, beside\n"
      "cat >> && sync && rm (medians; goal at most 1.0x, peak resident size flat)\n");
  std::printf("  %12s %8s %5s %11s %9s %7s %5s %11s %9s\n", "records", "MB", "runs", "Karvelo s",
              "peer s", "ratio", "met", "Karvelo MB", "peer MB");
  std::vector<double> peaks;
  bool all_met = true;
  for (const bench::Size& size : sizes) {
    const long long n = size.amount;
    const auto need = static_cast<std::uintmax_t>(2 * n * kRecordSize) + (256u << 20);
    const std::uintmax_t free = bench::FreeBytes(root.path());
    if (free < need) {
      std::printf("  %12s skipped: needs %.0f MB free in %s, %.0f MB there\n",
                  bench::Grouped(n).c_str(), static_cast<double>(need) / 1048576.0,
                  root.path().parent_path().c_str(), static_cast<double>(free) / 1048576.0);
      continue;
    }
    Side karvelo, peer;
    std::vector<double> ratios;
    for (int run = 0; run < size.runs; ++run) {
      // Alternating, so that neither side always follows the other's writes.
      const bool ok = run % 2 == 0 ? KarveloRun(d, n, karvelo) && PeerRun(d, n, peer)
                                   : PeerRun(d, n, peer) && KarveloRun(d, n, karvelo);
      if (!ok || (run == 0 && !PeerPeak(d, n, peer))) {
        std::fprintf(stderr, "the transfer of %lld records failed in run %d\n", n, run + 1);
        return 1;
      }
      ratios.push_back(karvelo.seconds.back() / peer.seconds.back());
    }
    const double ratio = bench::Median(ratios), peak = bench::Median(karvelo.peak_mb);
    all_met = all_met && ratio <= 1.0;
    peaks.push_back(peak);
    std::printf("  %12s %8.1f %5d %11.3f %9.3f %6.2fx %5s %11.1f %9.1f\n",
                bench::Grouped(n).c_str(), static_cast<double>(n * kRecordSize) / 1e6, size.runs,
                bench::Median(karvelo.seconds), bench::Median(peer.seconds), ratio,
                bench::Met(ratio <= 1.0), peak, bench::Median(peer.peak_mb));
    std::fflush(stdout);
  }
  if (!peaks.empty())
    std::printf("  time at most 1.0x at every size: %s; peak resident size %s\n",
                bench::Met(all_met), bench::PeakVerdict(peaks).c_str());
  return 0;
}
