// Time of one installation of the 38 files (headless, in-process), from F2
// to the end of the run followed by a sync, beside the peer `cp -r` of the
// same files and a `sync` in the same run. Prints seconds and the ratio.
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

#include "installer/installer.h"
#include "platform/runner/scenario.h"
#include "tests/support/installer_table.h"

namespace fs = std::filesystem;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The 38 files: the programs large, the example tests small, `total` bytes
// in all.
void MakeDistribution(const fs::path& dir, std::uintmax_t total) {
  std::vector<double> weight(38, 0.2);
  for (int i : {0, 1, 2, 3, 4, 5, 18, 19}) weight[static_cast<std::size_t>(i)] = 10;
  double sum = 0;
  for (double w : weight) sum += w;
  std::vector<char> block(1 << 16);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + i / 7);
  for (std::size_t i = 0; i < 38; ++i) {
    auto size = static_cast<std::uintmax_t>(static_cast<double>(total) * weight[i] / sum);
    std::ofstream out(dir / testsupport::kInstallerFiles[i], std::ios::binary | std::ios::trunc);
    for (std::uintmax_t left = size; left > 0;) {
      const std::size_t n = left < block.size() ? static_cast<std::size_t>(left) : block.size();
      out.write(block.data(), static_cast<std::streamsize>(n));
      left -= n;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 50;
  std::string tmpl = (fs::temp_directory_path() / "install-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  const fs::path root = tmpl, dist = root / "dist", c = root / "c", peer = root / "peer";
  fs::create_directories(dist);
  fs::create_directories(c);
  MakeDistribution(dist, static_cast<std::uintmax_t>(megabytes) << 20);
  fs::copy_file(INSTALLER_PICTURE, dist / "inst_01.pic");
  sync();  // neither side pays for writing out the distribution itself
  const fs::path old = fs::current_path();
  fs::current_path(dist);
  setenv("KVALIKS_DRIVE_C", c.c_str(), 1);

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

  auto peer_start = std::chrono::steady_clock::now();
  const std::string cmd = "cp -r '" + dist.string() + "' '" + peer.string() + "' && sync";
  if (std::system(cmd.c_str()) != 0) return 1;
  const double cp = Seconds(peer_start);

  std::printf("%8s %14s %12s %8s\n", "MB", "installer s", "cp+sync s", "ratio");
  std::printf("%8ld %14.3f %12.3f %8.2f\n", megabytes, installer, cp, installer / cp);
  fs::remove_all(root);
  return 0;
}
