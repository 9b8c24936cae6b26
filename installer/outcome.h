// How the latest installation run ended, kept for the words after the
// program's end (farewell.h): finished, stopped by Esc, or stopped by an
// input/output failure, with the place of the failure on the host and the
// reason. The run notes it as it goes (run.h, path_files.h); the screens
// show only their fixed message, as before.
#pragma once

#include <cstdint>
#include <string>

#include "platform/cp866.h"

namespace installer {

using pc::ShortString;

struct RunOutcome {
  enum class End : std::uint8_t {
    kNone,      // no run yet
    kFinished,  // every file copied and the path files written
    kStopped,   // Esc between two files
    kFailed,    // an input/output failure (also a directory that names nothing)
  };
  End end = End::kNone;
  // kFailed: the file or directory concerned, as a host path (absolute,
  // UTF-8), or the DOS path when it has no place on the host (a drive that
  // is not ready); empty when no file was concerned.
  std::string place;
  std::string reason;  // kFailed: why, in Russian (host_reasons.h)
};

// The outcome of the latest run (kept in the installer's state).
RunOutcome& LatestRun();

// A run begins: nothing is known of its end.
void BeginRunOutcome();
// It ended: every file copied and the path files written, or Esc.
void NoteFinished();
void NoteStopped();
// Its failure, unless one is noted for this run already: the first one is
// the one that stopped it.
void NoteFailure(std::string place, std::string reason);

// The host path for a DOS path, absolute and exact, also when its last
// directories do not exist yet (those names as typed); the DOS path itself
// when its drive is not ready.
std::string HostPlace(const ShortString& dos_path);

// Watches a file operation: made before it, so that the host's reason of
// its failure is told from earlier ones (platform/dos/host_error.h).
class IoWatch {
 public:
  IoWatch();
  // Notes a failed result (not 0) on the file as the run's failure; returns
  // the result.
  int Check(int result, const ShortString& dos_path) const;

 private:
  std::string Reason(int result) const;

  std::uint64_t serial_;
};

// Runs one file operation on the file, its failure noted as the run's:
//   Watched(path, [&] { return file.Create(path); })
template <typename Operation>
int Watched(const ShortString& dos_path, Operation operation) {
  const IoWatch watch;
  return watch.Check(operation(), dos_path);
}

}  // namespace installer
