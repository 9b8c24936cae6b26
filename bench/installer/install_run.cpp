#include "bench/installer/install_run.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "bench/installer/distribution.h"
#include "bench/support/child.h"
#include "tests/e2e/harness.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

void RemoveAndSync(const std::vector<fs::path>& paths) {
  for (const fs::path& p : paths) fs::remove_all(p);
  ::sync();
}

std::vector<std::string> PeerCopy(const InstallDirs& d) {
  return {"/usr/bin/cp", "-r", d.dist.string(), d.peer.string()};
}

double SyncSeconds() {
  const auto start = std::chrono::steady_clock::now();
  ::sync();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

InstallDirs InstallDirsIn(const fs::path& root) {
  return {root / "dist", root / "c", root / "share", root / "peer"};
}

void PrepareInstall(const InstallDirs& d, std::uintmax_t bytes) {
  RemoveAndSync({d.dist, d.c, d.peer});
  fs::create_directories(d.dist);
  fs::create_directories(d.c);
  MakeDistribution(d.dist, bytes, KVALIKS_FONT_DIR);
  fs::copy_file(INSTALLER_PICTURE, d.dist / "inst_01.pic");
  ::sync();  // neither side pays for writing out the distribution itself
}

void RemoveInstalled(const InstallDirs& d) {
  RemoveAndSync({d.c / "TEST_ADM", d.c / "TEST_USR"});
}

void RemovePeer(const InstallDirs& d) {
  RemoveAndSync({d.peer});
}

bool InstallerRun(const InstallDirs& d, Times& out) {
  e2e::SessionOptions o;
  o.working_directory = d.dist;
  o.env = {{"KVALIKS_DRIVE_C", d.c.string()}, {"XDG_DATA_HOME", d.share.string()}};
  e2e::Session s(Wrapped({INSTALLER_PATH}), o);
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
  // The path file comes after the last copy: looked at every millisecond
  // while the screen is read.
  const auto limit = start + std::chrono::minutes(30);
  while (!fs::exists(done)) {
    if (!s.Running() || std::chrono::steady_clock::now() > limit) return false;
    s.Pump(e2e::Ms(1));
  }
  const double synced = SyncSeconds();
  const double to_path_file = since();
  // Its peak, read until it has ended.
  double peak = VmHwmMb(s.Pid());
  while (s.Running()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    peak = std::max(peak, VmHwmMb(s.Pid()));
    s.Pump(e2e::Ms(1));
  }
  const auto exit = s.WaitExit();
  ::sync();
  const double to_exit = since();
  if (!exit || !exit->exited || exit->code != 0) return false;
  out.seconds.push_back(to_path_file);
  out.sync_seconds.push_back(synced);
  out.exit_seconds.push_back(to_exit);
  out.peak_mb.push_back(peak);
  RemoveInstalled(d);
  return true;
}

bool PeerRun(const InstallDirs& d, Times& out) {
  const ChildRun copy = RunChild(PeerCopy(d));
  if (!copy.exited || copy.exit_code != 0) return false;
  const ChildRun sync = RunChild({"/usr/bin/sync"});
  if (!sync.exited || sync.exit_code != 0) return false;
  out.seconds.push_back(copy.seconds + sync.seconds);
  out.sync_seconds.push_back(sync.seconds);
  RemovePeer(d);
  return true;
}

bool PeerPeak(const InstallDirs& d, Times& out) {
  const PeakRun run = PeakOfChild(PeerCopy(d));
  if (!run.exited || run.exit_code != 0) return false;
  out.peak_mb.push_back(run.peak_mb);
  RemovePeer(d);
  return true;
}

}  // namespace bench
