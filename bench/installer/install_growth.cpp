// How an installation by the real installer grows with the distribution's
// size: the installer in a pseudo-terminal from F2 until its last copy is
// done and a sync, beside the peer `cp -r` of the same directory and a
// `sync`, alternating with it run by run, as install_run.h measures both. The
// goal is judged on the median of the ratios of the runs' pairs, shown with
// their quartiles: the machine is shared, and how far apart the pairs are is
// part of the figure. Besides, the time from F2 until the program has ended
// (with its closing tone, signal and the menu's launcher) and a sync. A first
// pair of runs at each size warms both sides alike and is not counted (the
// peer's is the traced run that finds its peak). Peak resident sizes are
// VmHWM, the installer's the median of its runs. With BENCH_EACH set, every
// run's seconds go to stderr.
//
//   bench_install_growth [MEGABYTES[:RUNS]...]   (default: 5:21 50:15 2048:9)
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/installer/install_run.h"
#include "bench/support/child.h"
#include "bench/support/table.h"

int main(int argc, char** argv) {
  const std::vector<bench::Size> sizes =
      bench::SizesFrom(argc, argv, {{5, 21}, {50, 15}, {2048, 9}});
  const bool each = std::getenv("BENCH_EACH") != nullptr;
  bench::ScratchRoot root("install-growth");
  const bench::InstallDirs d = bench::InstallDirsIn(root.path());
  std::printf(
      "the installer in a pseudo-terminal, F2 to its last copy + sync (and to its exit +\n"
      "sync), beside cp -r + sync (medians; goal at most 1.1x, peak resident size flat)\n");
  std::printf("  %10s %5s %13s %9s %7s %11s %5s %10s %7s %13s %9s\n", "MB in all", "runs",
              "installer s", "peer s", "ratio", "quartiles", "met", "to exit s", "ratio",
              "installer MB", "peer MB");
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
    bench::PrepareInstall(d, bytes);
    bench::Times installer, peer, warm_up;
    std::vector<double> ratios, exit_ratios;
    bool ok = bench::InstallerRun(d, warm_up) && bench::PeerPeak(d, peer);
    for (int run = 0; ok && run < size.runs; ++run) {
      ok = run % 2 == 0 ? bench::InstallerRun(d, installer) && bench::PeerRun(d, peer)
                        : bench::PeerRun(d, peer) && bench::InstallerRun(d, installer);
      if (!ok) break;
      ratios.push_back(installer.seconds.back() / peer.seconds.back());
      exit_ratios.push_back(installer.exit_seconds.back() / peer.seconds.back());
      if (each)
        std::fprintf(stderr,
                     "  %lld MB run %d: installer %.4f s (sync %.4f), peer %.4f s (sync %.4f), "
                     "%.2fx\n",
                     size.amount, run + 1, installer.seconds.back(), installer.sync_seconds.back(),
                     peer.seconds.back(), peer.sync_seconds.back(), ratios.back());
    }
    if (!ok) {
      std::fprintf(stderr, "the installation of %lld MB failed\n", size.amount);
      return 1;
    }
    const double ratio = bench::Median(ratios), peak = bench::Median(installer.peak_mb);
    all_met = all_met && ratio <= 1.1;
    peaks.push_back(peak);
    std::printf("  %10lld %5d %13.3f %9.3f %6.2fx %5.2f-%4.2fx %5s %10.3f %6.2fx %13.1f %9.1f\n",
                size.amount, size.runs, bench::Median(installer.seconds),
                bench::Median(peer.seconds), ratio, bench::Quantile(ratios, 0.25),
                bench::Quantile(ratios, 0.75), bench::Met(ratio <= 1.1),
                bench::Median(installer.exit_seconds), bench::Median(exit_ratios), peak,
                bench::Median(peer.peak_mb));
    std::fflush(stdout);
  }
  if (!peaks.empty())
    std::printf("  time at most 1.1x at every size: %s; peak resident size %s\n",
                bench::Met(all_met), bench::PeakVerdict(peaks).c_str());
  return 0;
}
