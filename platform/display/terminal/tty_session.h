// The tty session: the terminal device held for the length of a run, its
// modes, its signals and its restore on every way out.
//
// - Open() takes the device (/dev/tty, so that the program works with its
//   standard output redirected), saves its modes, installs the signal
//   handlers (tty_signals.h) and opens the screen (tty_screen.h: raw mode,
//   the alternate screen, colours). Without a terminal it fails with a
//   message and leaves nothing changed.
// - Close() gives the terminal back as Open() found it: the screen closed
//   (mouse reporting and bracketed paste off, the user's cursor, the main
//   screen), the saved modes set once the output has drained, the earlier
//   signal handlers back. Safe to call again.
// - The restore bytes (the screen's, and what SetRestoreBytes adds: a
//   graphics form's own) are what a crash handler writes before the saved
//   modes are set again.
// - Signals are noted (tty_signals.h) and followed by the caller, which
//   has its own to do around them: a suspend is GiveBack(),
//   StopUntilContinued(), TakeBack(); a continue after a stop from outside
//   is Reassert() (the modes may be lost); a resize is FollowSize().
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display/terminal/input_decoder.h"
#include "platform/display/terminal/tty_screen.h"
#include "platform/display/terminal/tty_signals.h"

namespace pc::term {

class TtySession {
 public:
  TtySession() = default;
  ~TtySession();
  TtySession(const TtySession&) = delete;
  TtySession& operator=(const TtySession&) = delete;

  // Takes the terminal at `device`. False with a message when it cannot.
  bool Open(std::string& error, const char* device = "/dev/tty");
  void Close();
  bool IsOpen() const { return open_; }

  // The device, for reading input; -1 while closed.
  int Fd() const { return fd_; }
  // Writes all of `bytes` (through EINTR); stops at an error.
  void Write(std::string_view bytes) const;
  // The screen drawn on (tty_screen.h).
  TerminalScreen& Screen() { return screen_; }
  const TerminalScreen& Screen() const { return screen_; }
  // The key sequences of the terminal's description.
  std::vector<KeySequence> TerminfoKeys() const { return screen_.TerminfoKeys(); }
  // A cell's size in pixels as the device tells it, or nullopt.
  std::optional<std::pair<int, int>> DeviceCellSize() const;

  // Bytes written before the screen's own restore bytes when a crash gives
  // the terminal back.
  void SetRestoreBytes(std::string_view before_screen);

  // Readable when a signal came: a wait for input ends at once.
  int WakeFd() const { return signals_.WakeFd(); }
  void DrainWake() { signals_.DrainWake(); }

  // Each says whether its signal came since the last call: a suspend
  // (SIGTSTP, or SIGTTIN or SIGTTOU in the foreground), a continue (SIGCONT
  // after a stop from outside), a resize (SIGWINCH).
  bool TakeSuspend() { return signals_.TakeSuspend(); }
  bool TakeContinue() { return signals_.TakeContinue(); }
  bool TakeResize() { return signals_.TakeResize(); }

  // The screen given back and the modes as Open() found them, for a stop.
  void GiveBack();
  // Stops the process as SIGTSTP does, after GiveBack(); returns when it is
  // continued.
  void StopUntilContinued();
  // The terminal taken again after a stop: modes, alternate screen; the
  // next update of the screen draws it whole, and is due before Close().
  void TakeBack();
  // The modes and the screen set again, as after a stop that this process
  // did not see coming.
  void Reassert();
  // Follows the device's new size.
  void FollowSize() { screen_.Resize(); }

  // Terminal modes that follow the program.
  void SetMouseReporting(bool on) { screen_.SetMouseReporting(on); }
  void SetBracketedPaste(bool on) { screen_.SetBracketedPaste(on); }
  void Bell() { screen_.Bell(); }

 private:
  int fd_ = -1;
  bool open_ = false;
  termios saved_modes_{};
  TerminalSignals signals_;
  TerminalScreen screen_;
};

}  // namespace pc::term
