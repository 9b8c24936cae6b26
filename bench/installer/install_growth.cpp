// How an installation by the real installer grows with the distribution's
// size: the program in a pseudo-terminal, taken through its opening picture
// and warning to the options screen, then timed from F2 until its last file
// (the path file) is there and a sync is done, beside the peer `cp -r` of the
// same directory and a `sync`, alternating with it run by run; the goal is
// judged on that. Besides, the time from F2 until the program has ended
// (with its closing signal and the menu's launcher) and a sync is done. The distribution is written
// out before either side starts, and each side's copy is removed and synced away before the next
// run. Peak resident sizes are the kernel's (ru_maxrss) for the whole run of each child. Prints
// medians and the median of the ratios of the runs' pairs.
//
//   bench_install_growth [MEGABYTES[:RUNS]...]   (default: 5:9 50:7 2048:5)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/installer/distribution.h"
#include "bench/support/child.h"
#include "bench/support/table.h"
#include "tests/e2e/harness.h"

namespace fs = std::filesystem;

namespace {

struct Side {
  std::vector<double> seconds, exit_seconds, peak_mb;
};

struct Setup {
  fs::path dist, c, share, peer;
};

void RemoveAndSync(const std::vector<fs::path>& paths) {
  for (const fs::path& p : paths) fs::remove_all(p);
  ::sync();
}

// One installation; false when it did not end as it should.
bool InstallerRun(const Setup& d, Side& out) {
  e2e::SessionOptions o;
  o.working_directory = d.dist;
  o.env = {{"KVALIKS_DRIVE_C", d.c.string()}, {"XDG_DATA_HOME", d.share.string()}};
  e2e::Session s(bench::Wrapped({INSTALLER_PATH}), o);
  // A key that comes while the picture is drawn is dropped with the
  // type-ahead: keys until the warning stands.
  bool warned = false;
  for (int attempt = 0; attempt < 20 && !warned; ++attempt) {
    s.Pump(e2e::Ms(300));
    s.Press(e2e::Key::kTab);
    warned = s.WaitForTextAt(32, 5, " ПРЕДУПРЕЖДЕНИЕ ", e2e::Ms(500));
  }
  if (!warned || !s.WaitForTextAt(26, 13, " Продолжить ")) return false;
  s.Press(e2e::Key::kEnter);
  if (!s.WaitForTextAt(1, 25, "F2-Начать уст.")) return false;
  const fs::path done = d.c / "TEST_ADM" / "dozorn.pth";
  const auto start = std::chrono::steady_clock::now();
  const auto since = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  s.Press(e2e::Key::kF2);
  // The path file is the last file of the installation: looked at every
  // millisecond while the screen is read.
  const auto limit = start + std::chrono::minutes(30);
  while (!fs::exists(done)) {
    if (!s.Running() || std::chrono::steady_clock::now() > limit) return false;
    s.Pump(e2e::Ms(1));
  }
  ::sync();
  const double to_path_file = since();
  // Its peak, read until it has ended.
  double peak = bench::VmHwmMb(s.Pid());
  while (s.Running()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    peak = std::max(peak, bench::VmHwmMb(s.Pid()));
    s.Pump(e2e::Ms(1));
  }
  const auto exit = s.WaitExit();
  ::sync();
  const double to_exit = since();
  if (!exit || !exit->exited || exit->code != 0) return false;
  out.seconds.push_back(to_path_file);
  out.exit_seconds.push_back(to_exit);
  out.peak_mb.push_back(peak);
  RemoveAndSync({d.c / "TEST_ADM", d.c / "TEST_USR"});
  return true;
}

std::string PeerCommand(const Setup& d) {
  return "cp -r " + bench::ShellQuoted(d.dist) + " " + bench::ShellQuoted(d.peer) + " && sync";
}

bool PeerRun(const Setup& d, Side& out) {
  const bench::ChildRun run = bench::RunShell(PeerCommand(d));
  if (!run.exited || run.exit_code != 0) return false;
  out.seconds.push_back(run.seconds);
  RemoveAndSync({d.peer});
  return true;
}

// The peer's peak, in a run of its own (traced, so not timed).
bool PeerPeak(const Setup& d, Side& out) {
  const bench::PeakRun run = bench::PeakOfShell(PeerCommand(d));
  if (!run.exited || run.exit_code != 0) return false;
  out.peak_mb.push_back(run.peak_mb);
  RemoveAndSync({d.peer});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<bench::Size> sizes = bench::SizesFrom(argc, argv, {{5, 9}, {50, 7}, {2048, 5}});
  bench::ScratchRoot root("install-growth");
  const Setup d{root.path() / "dist", root.path() / "c", root.path() / "share",
                root.path() / "peer"};
  std::printf(
      "the installer in a pseudo-terminal, F2 to its last file + sync (and to its exit +\n"
      "sync), beside cp -r + sync (medians; goal at most 1.1x, peak resident size flat)\n");
  std::printf("  %10s %5s %13s %9s %7s %5s %10s %7s %13s %9s\n", "MB in all", "runs", "installer s",
              "peer s", "ratio", "met", "to exit s", "ratio", "installer MB", "peer MB");
  std::vector<double> peaks;
  bool all_met = true;
  for (const bench::Size& size : sizes) {
    const auto bytes = static_cast<std::uintmax_t>(size.amount) << 20;
    // The distribution and one copy of it at a time, and room besides.
    const std::uintmax_t need = 2 * bytes + (512u << 20), free = bench::FreeBytes(root.path());
    if (free < need) {
      std::printf("  %10lld skipped: needs %.0f MB free in %s, %.0f MB there\n", size.amount,
                  static_cast<double>(need) / 1048576.0, root.path().parent_path().c_str(),
                  static_cast<double>(free) / 1048576.0);
      continue;
    }
    RemoveAndSync({d.dist, d.c});
    fs::create_directories(d.dist);
    fs::create_directories(d.c);
    bench::MakeDistribution(d.dist, bytes, KVALIKS_FONT_DIR);
    fs::copy_file(INSTALLER_PICTURE, d.dist / "inst_01.pic");
    ::sync();  // neither side pays for writing out the distribution itself
    Side installer, peer;
    std::vector<double> ratios, exit_ratios;
    for (int run = 0; run < size.runs; ++run) {
      const bool ok = run % 2 == 0 ? InstallerRun(d, installer) && PeerRun(d, peer)
                                   : PeerRun(d, peer) && InstallerRun(d, installer);
      if (!ok || (run == 0 && !PeerPeak(d, peer))) {
        std::fprintf(stderr, "the installation of %lld MB failed in run %d\n", size.amount,
                     run + 1);
        return 1;
      }
      ratios.push_back(installer.seconds.back() / peer.seconds.back());
      exit_ratios.push_back(installer.exit_seconds.back() / peer.seconds.back());
    }
    const double ratio = bench::Median(ratios), peak = bench::Median(installer.peak_mb);
    all_met = all_met && ratio <= 1.1;
    peaks.push_back(peak);
    std::printf("  %10lld %5d %13.3f %9.3f %6.2fx %5s %10.3f %6.2fx %13.1f %9.1f\n", size.amount,
                size.runs, bench::Median(installer.seconds), bench::Median(peer.seconds), ratio,
                bench::Met(ratio <= 1.1), bench::Median(installer.exit_seconds),
                bench::Median(exit_ratios), peak, bench::Median(peer.peak_mb));
    std::fflush(stdout);
  }
  if (!peaks.empty())
    std::printf("  time at most 1.1x at every size: %s; peak resident size %s\n",
                bench::Met(all_met), bench::PeakVerdict(peaks).c_str());
  return 0;
}
