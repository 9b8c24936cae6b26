#include "platform/display/terminal/tty_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/display/signal_roles.h"
#include "platform/poll.h"

namespace pc::term {

namespace {

// State the handlers read: plain data and lock-free atomics only.
struct HandlerState {
  std::atomic<int> tty_fd{-1};
  termios saved{};
  std::array<char, 512> restore{};
  std::atomic<std::size_t> restore_size{0};
  int wake_read = -1;
  std::atomic<int> wake_write{-1};
  std::atomic<bool> resize{false}, suspend{false}, resumed{false};
};
static_assert(std::atomic<int>::is_always_lock_free &&
              std::atomic<std::size_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

HandlerState& State() {
  static HandlerState s;  // no side effects: constructed on first use
  return s;
}

// The actions before ours, by signal number; the crash handler reads them.
struct Saved {
  bool set = false;
  struct sigaction action {};
};
std::array<Saved, NSIG> g_saved{};

void Wake() {
  int fd = State().wake_write.load();
  if (fd >= 0) {
    const char b = 1;
    [[maybe_unused]] ssize_t n = write(fd, &b, 1);
  }
}

void OnStop(int sig) {
  int saved_errno = errno;
  RequestStop(sig);
  Wake();
  errno = saved_errno;
}

// Stops the process as sig's default action would, and returns when it is
// continued; sig is unblocked meanwhile, for a call from its own handler.
// Async-signal-safe.
void StopBy(int sig) {
  struct sigaction dfl {
  }, ours{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, &ours);
  sigset_t set, old;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, &old);
  raise(sig);  // stops here until SIGCONT
  sigprocmask(SIG_SETMASK, &old, nullptr);
  sigaction(sig, &ours, nullptr);
}

// Whether the process is in the terminal's foreground (or the terminal
// cannot tell).
bool InForeground() {
  const int fd = State().tty_fd.load();
  if (fd < 0) return true;
  const pid_t foreground = tcgetpgrp(fd);
  return foreground < 0 || foreground == getpgrp();
}

void OnNote(int sig) {
  int saved_errno = errno;
  HandlerState& s = State();
  if (sig == SIGWINCH) s.resize.store(true);
  if (sig == SIGTSTP) s.suspend.store(true);
  if (sig == SIGTTIN || sig == SIGTTOU) {
    // In the foreground, sent by hand: a suspend like SIGTSTP, the terminal
    // given back first. In the background it is the terminal driver's own,
    // for touching the terminal that another job holds: the process stops
    // as it would have, and the touch is made again when it is continued
    // (SA_RESTART), in the foreground by then or stopping again.
    if (InForeground()) {
      s.suspend.store(true);
    } else {
      StopBy(sig);
    }
  }
  if (sig == SIGCONT) s.resumed.store(true);
  Wake();
  errno = saved_errno;
}

void GiveBackTerminal() {
  HandlerState& s = State();
  int fd = s.tty_fd.exchange(-1);
  if (fd < 0) return;
  std::size_t n = s.restore_size.load();
  if (n > 0) [[maybe_unused]]
    ssize_t w = write(fd, s.restore.data(), n);
  tcsetattr(fd, TCSANOW, &s.saved);
}

void OnCrash(int sig, siginfo_t* info, void*) {
  GiveBackTerminal();
  if (sig > 0 && sig < NSIG && g_saved[static_cast<std::size_t>(sig)].set)
    sigaction(sig, &g_saved[static_cast<std::size_t>(sig)].action, nullptr);
  // A signal that was sent (kill, raise, abort) is sent again to the earlier
  // handler; a fault happens again when the handler returns.
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

}  // namespace

bool TerminalSignals::Install(int tty_fd, const termios& saved_modes) {
  if (installed_) return true;
  HandlerState& s = State();
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  s.wake_read = fds[0];
  s.wake_write.store(fds[1]);
  s.saved = saved_modes;
  s.tty_fd.store(tty_fd);
  s.resize.store(false);
  s.suspend.store(false);
  s.resumed.store(false);
  auto install = [&](int sig, void (*plain)(int), void (*info)(int, siginfo_t*, void*)) {
    struct sigaction a {};
    sigemptyset(&a.sa_mask);
    if (info) {
      a.sa_sigaction = info;
      a.sa_flags = SA_SIGINFO;
    } else {
      a.sa_handler = plain;
      a.sa_flags = SA_RESTART;
    }
    Saved& saved = g_saved[static_cast<std::size_t>(sig)];
    saved.set = sigaction(sig, &a, &saved.action) == 0;
  };
  for (int sig : SignalsOf(SignalRole::kStop)) install(sig, OnStop, nullptr);
  for (int sig : SignalsOf(SignalRole::kNote)) install(sig, OnNote, nullptr);
  for (int sig : SignalsOf(SignalRole::kCrash)) install(sig, nullptr, OnCrash);
  installed_ = true;
  return true;
}

void TerminalSignals::SetRestoreBytes(std::string_view bytes) {
  HandlerState& s = State();
  std::size_t n = std::min(bytes.size(), s.restore.size());
  s.restore_size.store(0);
  std::memcpy(s.restore.data(), bytes.data(), n);
  s.restore_size.store(n);
}

void TerminalSignals::Uninstall() {
  if (!installed_) return;
  installed_ = false;
  for (std::size_t sig = 1; sig < g_saved.size(); ++sig) {
    Saved& saved = g_saved[sig];
    if (saved.set) sigaction(static_cast<int>(sig), &saved.action, nullptr);
    saved.set = false;
  }
  HandlerState& s = State();
  s.tty_fd.store(-1);
  s.restore_size.store(0);
  int w = s.wake_write.exchange(-1);
  if (w >= 0) close(w);
  if (s.wake_read >= 0) close(s.wake_read);
  s.wake_read = -1;
}

int TerminalSignals::WakeFd() const {
  return State().wake_read;
}

void TerminalSignals::DrainWake() {
  char buf[64];
  while (State().wake_read >= 0 && read(State().wake_read, buf, sizeof buf) > 0) {
  }
}

bool TerminalSignals::TakeResize() {
  return State().resize.exchange(false);
}
bool TerminalSignals::TakeSuspend() {
  return State().suspend.exchange(false);
}
bool TerminalSignals::TakeContinue() {
  return State().resumed.exchange(false);
}

void TerminalSignals::StopSelf() {
  StopBy(SIGTSTP);
}

}  // namespace pc::term
