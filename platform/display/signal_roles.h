// What each signal means to a program on our machine, for the front-ends,
// which install the handlers: tty_signals.h for the terminal, and
// StopSignals below for the window and for headless runs of the programs.
//
// - Stop: the program is asked to stop at its next input poll or stop point
//   (RequestStop, platform/poll.h), never in the middle of writing; it then
//   ends with exit code 128 + signal, its files closed and the device given
//   back. SIGTERM, SIGHUP, SIGINT, and every other signal whose default
//   action ends the process and that the programs do not use: SIGUSR1,
//   SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU (the soft CPU limit; the
//   hard one kills outright), SIGXFSZ (the write past the file size limit
//   fails with EFBIG and is reported as a failed write first), SIGPIPE,
//   SIGIO, SIGPWR, SIGSTKFLT and the real-time signals.
//   SIGPIPE is a stop rather than a dump: only a write into a pipe or socket
//   whose reader is gone raises it (standard output of a headless run, say).
//   The terminal never does: a terminal that is gone makes reading fail,
//   which stops the program as SIGHUP does. The write that raised it fails
//   with EPIPE like any failed write, and ending at the next poll rather than
//   at once keeps a transfer of the central file whole.
// - Note: SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, for the terminal
//   front-end to follow.
// - Crash: SIGQUIT and the signals of a fault (SIGSEGV, SIGBUS, SIGFPE,
//   SIGILL, SIGABRT, SIGTRAP, SIGSYS). The program's state may be broken, so
//   it is not asked for anything: the device is given back at once and the
//   signal takes its default course (a core dump).
// - Default: the rest keep their default action: those ignored by default,
//   and SIGKILL and SIGSTOP, which cannot be caught.
#pragma once

#include <signal.h>

#include <utility>
#include <vector>

namespace pc {

enum class SignalRole { kDefault, kStop, kNote, kCrash };

SignalRole RoleOf(int signal_number);
// The signals of a role, in ascending order.
std::vector<int> SignalsOf(SignalRole role);

// While installed, every signal of the stop role asks the program to stop
// (RequestStop). For front-ends with nothing to give back on a crash. One
// instance at a time.
class StopSignals {
 public:
  StopSignals() = default;
  ~StopSignals() { Uninstall(); }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  void Install();
  // Puts the earlier actions back.
  void Uninstall();

 private:
  std::vector<std::pair<int, struct sigaction>> saved_;
};

}  // namespace pc
