/*
 * Sorts signal numbers into roles through fixed lists, and swaps the handlers of the stop signals
 * in and out. SignalsOf asks RoleOf about each number, so Install follows the lists by itself. The
 * handler only hands the number to RequestStop; the program acts on it later, at a poll.
 */
#include "platform/display/signal_roles.h"

#include <array>
#include <cerrno>

#include "platform/poll.h"

namespace pc {

namespace {

constexpr std::array kNamedStops = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr std::array kNotes = {SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};
constexpr std::array kCrashes = {SIGQUIT, SIGSEGV, SIGBUS,  SIGFPE,
                                 SIGILL,  SIGABRT, SIGTRAP, SIGSYS};

template <std::size_t N>
bool In(const std::array<int, N>& list, int signal_number) {
  for (int s : list)
    if (s == signal_number) return true;
  return false;
}

// SIGRTMIN may be a run-time value (glibc makes it a function call), so this range cannot stand in
// the constexpr lists.
bool RealTime(int signal_number) {
#ifdef SIGRTMIN
  return signal_number >= SIGRTMIN && signal_number <= SIGRTMAX;
#else
  (void)signal_number;
  return false;
#endif
}

void OnStop(int signal_number) {
  // The interrupted code may be about to read errno, so the handler leaves it as found.
  const int saved_errno = errno;
  RequestStop(signal_number);
  errno = saved_errno;
}

}  // namespace

SignalRole RoleOf(int signal_number) {
  if (In(kNamedStops, signal_number) || RealTime(signal_number)) return SignalRole::kStop;
  if (In(kNotes, signal_number)) return SignalRole::kNote;
  if (In(kCrashes, signal_number)) return SignalRole::kCrash;
  return SignalRole::kDefault;
}

std::vector<int> SignalsOf(SignalRole role) {
  std::vector<int> out;
  for (int sig = 1; sig < NSIG; ++sig)
    if (RoleOf(sig) == role) out.push_back(sig);
  return out;
}

void StopSignals::Install() {
  // A second Install would save OnStop as the earlier action and lose the real one.
  if (!saved_.empty()) return;
  struct sigaction action {};
  action.sa_handler = OnStop;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int sig : SignalsOf(SignalRole::kStop)) {
    struct sigaction earlier {};
    // Only signals whose handler was really set are saved, so Uninstall touches no others.
    if (sigaction(sig, &action, &earlier) == 0) saved_.emplace_back(sig, earlier);
  }
}

void StopSignals::Uninstall() {
  for (const auto& [sig, earlier] : saved_) sigaction(sig, &earlier, nullptr);
  saved_.clear();
}

}  // namespace pc
