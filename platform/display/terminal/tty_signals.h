// Signals while the terminal front-end holds the terminal.
//
// Each signal as its role says (signal_roles.h):
// - stop (SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGALRM, SIGPIPE, ...): the
//   program is asked to stop at its next input poll or stop point
//   (RequestStop), never in the middle of writing;
// - note (SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT): noted for the
//   front-end, which follows the new size, gives the terminal back and stops,
//   or repaints, at its next present or input wait. SIGTTIN and SIGTTOU are
//   a suspend as SIGTSTP is while the process is in the terminal's
//   foreground; in the background (where the terminal driver sends them at
//   a touch of the terminal) the process stops at once, as by default, and
//   the touch is made again once it is continued;
// - crash (SIGQUIT, SEGV, BUS, FPE, ILL, ABRT, TRAP, SYS): the terminal is
//   given back at once (prepared bytes written, the saved modes set, both
//   async-signal-safe), then the signal takes its earlier course.
// Every handled signal also makes WakeFd() readable, so a wait for input
// ends at once. One instance at a time.
#pragma once

#include <termios.h>

#include <string_view>

namespace pc::term {

class TerminalSignals {
 public:
  TerminalSignals() = default;
  ~TerminalSignals() { Uninstall(); }
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // Installs the handlers. On a crash, restore_bytes go to tty_fd and the
  // saved modes are set again.
  bool Install(int tty_fd, const termios& saved_modes);
  // The bytes that give the terminal back (at most 512; longer ones are cut).
  void SetRestoreBytes(std::string_view bytes);
  // Puts the earlier handlers back.
  void Uninstall();

  int WakeFd() const;
  void DrainWake();

  // Each returns whether the signal came since the last call.
  bool TakeResize();
  bool TakeSuspend();
  bool TakeContinue();

  // Stops the process as SIGTSTP would (the terminal must be given back
  // first); returns when it is continued.
  void StopSelf();

 private:
  bool installed_ = false;
};

}  // namespace pc::term
