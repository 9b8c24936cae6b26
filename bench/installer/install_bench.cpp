// Time of one installation of the 38 files, from F2 to the end of its copies
// followed by a sync, beside the peer `cp -r` of the same files and a `sync`:
// headless (in-process, on the virtual clock, to the end of the run) and the
// real installer in a pseudo-terminal, which sees the platform's real waits,
// measured as install_run.h measures every installer figure. The three take
// turns round by round (the order rotating), after a first round that warms
// them alike and is not counted; each ratio is the median of the ratios of
// the rounds, each side against the peer's run of its own round, with their
// quartiles.
//
//   bench_install [MEGABYTES[:ROUNDS]]     (default: 50:9)
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/installer/install_run.h"
#include "bench/support/child.h"
#include "bench/support/table.h"
#include "installer/installer.h"
#include "platform/runner/scenario.h"

namespace fs = std::filesystem;

namespace {

// The installer in-process: through the picture and the warning, then F2 and
// on to the end of the run, and a sync; false when it did not finish.
bool Headless(const bench::InstallDirs& d, bench::Times& out) {
  std::chrono::steady_clock::time_point start;
  pc::Scenario s;
  s.Pass(std::chrono::milliseconds(300)).Press(pc::keys::kSpace).WaitFor(" ПРЕДУПРЕЖДЕНИЕ ");
  s.Press(pc::keys::kEnter).WaitFor("F10-Выход").Do([&] {
    start = std::chrono::steady_clock::now();
  });
  s.Press(pc::keys::F(2)).Pass(std::chrono::hours(5));
  const pc::HeadlessRun run = pc::RunHeadless(installer::InstallerMain, {"installer"}, s);
  ::sync();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (run.exit_code != 0 || !fs::exists(d.c / "TEST_ADM" / "dozorn.pth")) {
    std::fprintf(stderr, "installation failed: %d %s\n%s\n", run.exit_code,
                 run.error_report.c_str(), run.screen.Dump().c_str());
    return false;
  }
  out.seconds.push_back(seconds);
  bench::RemoveInstalled(d);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Size size = bench::SizesFrom(argc, argv, {{50, 9}}).front();
  bench::ScratchRoot root("install-bench");
  const bench::InstallDirs d = bench::InstallDirsIn(root.path());
  bench::PrepareInstall(d, static_cast<std::uintmax_t>(size.amount) << 20);
  // The in-process run finds its files as the real one does.
  const fs::path old = fs::current_path();
  fs::current_path(d.dist);
  setenv("KVALIKS_DRIVE_C", d.c.c_str(), 1);
  setenv("XDG_DATA_HOME", d.share.c_str(), 1);  // the menu's launcher, not the user's

  bench::Times headless, terminal, peer;
  const std::array<std::function<bool(bench::Times&)>, 3> sides = {
      [&](bench::Times& t) { return Headless(d, t); },
      [&](bench::Times& t) { return bench::InstallerRun(d, t); },
      [&](bench::Times& t) { return bench::PeerRun(d, t); }};
  std::array<bench::Times*, 3> into = {&headless, &terminal, &peer};
  std::vector<double> headless_ratios, terminal_ratios;
  for (int round = 0; round <= size.runs; ++round) {
    bench::Times warm_up;
    for (std::size_t k = 0; k < sides.size(); ++k) {
      const std::size_t side = (k + static_cast<std::size_t>(round)) % sides.size();
      if (!sides[side](round == 0 ? warm_up : *into[side])) {
        std::fprintf(stderr, "the installation failed in round %d\n", round);
        fs::current_path(old);
        return 1;
      }
    }
    if (round == 0) continue;
    headless_ratios.push_back(headless.seconds.back() / peer.seconds.back());
    terminal_ratios.push_back(terminal.seconds.back() / peer.seconds.back());
  }
  fs::current_path(old);

  std::printf("%8s %7s %10s %14s %12s %8s %11s\n", "MB", "rounds", "run", "installer s",
              "cp+sync s", "ratio", "quartiles");
  const auto row = [&](const char* run, const bench::Times& side, const std::vector<double>& r) {
    std::printf("%8lld %7d %10s %14.3f %12.3f %8.2f %5.2f-%4.2f\n", size.amount, size.runs, run,
                bench::Median(side.seconds), bench::Median(peer.seconds), bench::Median(r),
                bench::Quantile(r, 0.25), bench::Quantile(r, 0.75));
  };
  row("headless", headless, headless_ratios);
  row("terminal", terminal, terminal_ratios);
  return 0;
}
