// Time of one installation of the 38 files, from F2 to the end of the run
// followed by a sync, beside the peer `cp -r` of the same files and a `sync`
// in the same run: headless (in-process, on the virtual clock) and the real
// installer in a pseudo-terminal, which sees the platform's real waits.
// Prints seconds and the ratios.
//
//   bench_install [megabytes]     (default: 50)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/installer/distribution.h"
#include "installer/installer.h"
#include "platform/runner/scenario.h"
#include "tests/e2e/harness.h"

namespace fs = std::filesystem;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The installer in a pseudo-terminal: through the picture and the warning to
// the options screen, then F2 until the path file is written, and a sync.
// Returns seconds, or -1 if the run did not get there.
double InTerminal(const fs::path& dist, const fs::path& c) {
  e2e::SessionOptions o;
  o.working_directory = dist;
  o.env = {{"KVALIKS_DRIVE_C", c.string()}, {"XDG_DATA_HOME", (c / ".." / "share").string()}};
  e2e::Session s({INSTALLER_PATH}, o);
  bool warned = false;
  for (int attempt = 0; attempt < 20 && !warned; ++attempt) {
    s.Pump(e2e::Ms(300));
    s.Press(e2e::Key::kTab);
    warned = s.WaitForTextAt(32, 5, " ПРЕДУПРЕЖДЕНИЕ ", e2e::Ms(500));
  }
  if (!warned || !s.WaitForTextAt(26, 13, " Продолжить ")) return -1;
  s.Press(e2e::Key::kEnter);
  if (!s.WaitForTextAt(1, 25, "F2-Начать уст.")) return -1;
  const fs::path done = c / "TEST_ADM" / "dozorn.pth";
  const auto start = std::chrono::steady_clock::now();
  s.Press(e2e::Key::kF2);
  if (!s.WaitUntil([&] { return fs::exists(done); }, e2e::Ms(60000))) return -1;
  sync();
  return Seconds(start);
}

double PeerCopy(const fs::path& dist, const fs::path& peer) {
  const auto start = std::chrono::steady_clock::now();
  const std::string cmd = "cp -r '" + dist.string() + "' '" + peer.string() + "' && sync";
  if (std::system(cmd.c_str()) != 0) return -1;
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 50;
  std::string tmpl = (fs::temp_directory_path() / "install-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  const fs::path root = tmpl, dist = root / "dist", c = root / "c", peer = root / "peer";
  fs::create_directories(dist);
  fs::create_directories(c);
  bench::MakeDistribution(dist, static_cast<std::uintmax_t>(megabytes) << 20, KVALIKS_FONT_DIR);
  fs::copy_file(INSTALLER_PICTURE, dist / "inst_01.pic");
  sync();  // neither side pays for writing out the distribution itself
  const fs::path old = fs::current_path();
  fs::current_path(dist);
  setenv("KVALIKS_DRIVE_C", c.c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "share").c_str(), 1);  // the menu's launcher, not the user's

  double installer = 0;
  std::chrono::steady_clock::time_point start;
  pc::Scenario s;
  s.Pass(std::chrono::milliseconds(300)).Press(pc::keys::kSpace).WaitFor(" ПРЕДУПРЕЖДЕНИЕ ");
  s.Press(pc::keys::kEnter).WaitFor("F10-Выход").Do([&] {
    start = std::chrono::steady_clock::now();
  });
  s.Press(pc::keys::F(2)).Pass(std::chrono::hours(5));
  pc::HeadlessRun run = pc::RunHeadless(installer::InstallerMain, {"installer"}, s);
  sync();
  installer = Seconds(start);
  fs::current_path(old);
  if (run.exit_code != 0 || !fs::exists(c / "TEST_ADM" / "dozorn.pth")) {
    std::fprintf(stderr, "installation failed: %d %s\n%s\n", run.exit_code,
                 run.error_report.c_str(), run.screen.Dump().c_str());
    return 1;
  }

  const double cp = PeerCopy(dist, peer);
  fs::remove_all(c / "TEST_ADM");
  fs::remove_all(c / "TEST_USR");
  fs::remove_all(peer);
  const double terminal = InTerminal(dist, c);
  const double cp_again = PeerCopy(dist, peer);

  std::printf("%8s %10s %14s %12s %8s\n", "MB", "run", "installer s", "cp+sync s", "ratio");
  std::printf("%8ld %10s %14.3f %12.3f %8.2f\n", megabytes, "headless", installer, cp,
              installer / cp);
  std::printf("%8ld %10s %14.3f %12.3f %8.2f\n", megabytes, "terminal", terminal, cp_again,
              terminal / cp_again);
  fs::remove_all(root);
  return 0;
}
