// One measured installation and one measured peer copy, the same for every
// installer figure, so that the figures of one size agree whichever program
// prints them.
//
// The installer runs in a pseudo-terminal: taken through its opening picture
// and warning to the options screen, then timed from F2 until its first path
// file (the end of its copies) is there and a sync is done, looked at every
// millisecond; and on to its end with a sync. The peer is `cp -r` of the
// distribution and then `sync`, each started directly (no shell). The distribution is written out
// and synced before either side starts; after every run its copy is removed and synced away, so
// that no side pays for the writing out or discarding of another's files. The sync is the whole
// machine's, as the peer's is: the machine is shared, so compare ratios of runs made side by side.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct InstallDirs {
  std::filesystem::path dist, c, share, peer;
};

// The directories under root (not made yet).
InstallDirs InstallDirsIn(const std::filesystem::path& root);

// A fresh distribution of `bytes` in all with the opening picture, written
// out to the disk; the installation and peer directories empty.
void PrepareInstall(const InstallDirs& d, std::uintmax_t bytes);

// What the runs of one side measured, a value per run.
struct Times {
  std::vector<double> seconds;       // F2 (or the start) to the end of the copies + sync
  std::vector<double> sync_seconds;  // the sync's part of it
  std::vector<double> exit_seconds;  // F2 to the program's end + sync (installer only)
  std::vector<double> peak_mb;       // peak resident size (VmHWM)
};

// One installation by the real installer (wrapped by BENCH_WRAP when set);
// false when it did not end as it should.
bool InstallerRun(const InstallDirs& d, Times& out);
// One cp -r + sync.
bool PeerRun(const InstallDirs& d, Times& out);
// The peer's peak, in a run of its own (traced, so not timed).
bool PeerPeak(const InstallDirs& d, Times& out);
// Removes the installed copy (or the peer's) and syncs.
void RemoveInstalled(const InstallDirs& d);
void RemovePeer(const InstallDirs& d);

}  // namespace bench
