// The host's own reason behind a failed file service. The services answer in
// DOS result codes (files.h), which a program shows as its fixed messages;
// for its user's terminal after the end (exit_text.h) it may also want the
// host's word, which a code cannot carry: a full disk and a broken one are
// both 101. Every failure that a host call reports is counted, with its
// error number (errno), in the running process's record (platform/machine.h;
// a fresh machine starts at none); failures that the DOS rules find
// themselves (a read-only file by its mode bits, a missing directory on the
// way, a drive that is not mapped) leave it as it was.
//
//   const std::uint64_t before = pc::LatestHostError().serial;
//   if (int r = file.Create(path); r != pc::kDosOk) {
//     const pc::HostError e = pc::LatestHostError();
//     const int host_errno = e.serial != before ? e.number : 0;  // 0: DOS's own
//   }
#pragma once

#include <cstdint>

namespace pc {

struct HostError {
  std::uint64_t serial = 0;  // failures counted so far; grows with each one
  int number = 0;            // the latest one's errno; 0 before any
};

HostError LatestHostError();

}  // namespace pc
