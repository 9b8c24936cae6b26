// Which signal does what: every signal whose default action ends a process
// (found out from the system, in a child process per signal) is a stop or a
// crash for our programs; the stop handlers turn each stop signal into a
// stop request and put the earlier action back afterwards, and a headless
// run of a binary has them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/display/signal_roles.h"
#include "platform/input/keyboard.h"
#include "platform/machine.h"
#include "platform/poll.h"
#include "platform/runner/program.h"
#include "platform/runner/scenario.h"

namespace {

using pc::RoleOf;
using pc::SignalRole;

std::string Name(int sig) {
  const char* d = strsignal(sig);
  return std::to_string(sig) + " (" + (d ? d : "?") + ")";
}

TEST(SignalRoles, EachSignalAsItsRoleSays) {
  const struct {
    int sig;
    SignalRole role;
  } cases[] = {
      {SIGTERM, SignalRole::kStop},    {SIGHUP, SignalRole::kStop},
      {SIGINT, SignalRole::kStop},     {SIGUSR1, SignalRole::kStop},
      {SIGUSR2, SignalRole::kStop},    {SIGALRM, SignalRole::kStop},
      {SIGVTALRM, SignalRole::kStop},  {SIGPROF, SignalRole::kStop},
      {SIGXCPU, SignalRole::kStop},    {SIGXFSZ, SignalRole::kStop},
      {SIGPIPE, SignalRole::kStop},    {SIGRTMIN, SignalRole::kStop},
      {SIGRTMAX, SignalRole::kStop},   {SIGWINCH, SignalRole::kNote},
      {SIGTSTP, SignalRole::kNote},    {SIGCONT, SignalRole::kNote},
      {SIGTTIN, SignalRole::kNote},    {SIGTTOU, SignalRole::kNote},
      {SIGQUIT, SignalRole::kCrash},   {SIGSEGV, SignalRole::kCrash},
      {SIGABRT, SignalRole::kCrash},   {SIGSYS, SignalRole::kCrash},
      {SIGBUS, SignalRole::kCrash},    {SIGKILL, SignalRole::kDefault},
      {SIGCHLD, SignalRole::kDefault}, {SIGURG, SignalRole::kDefault},
      {SIGSTOP, SignalRole::kDefault}, {SIGRTMIN - 1, SignalRole::kDefault},  // the C library's
      {0, SignalRole::kDefault},       {NSIG, SignalRole::kDefault},
  };
  for (const auto& c : cases) EXPECT_EQ(RoleOf(c.sig), c.role) << Name(c.sig);
}

// Whether the signal's default action ends a process: raised in a child
// with the default action in place. False for signals that cannot be given
// a handler (the C library keeps some for itself; KILL and STOP).
bool DefaultEndsAProcess(int sig) {
  struct sigaction probe {};
  probe.sa_handler = SIG_DFL;
  sigemptyset(&probe.sa_mask);
  const pid_t child = fork();
  if (child == 0) {
    if (sigaction(sig, &probe, nullptr) != 0) _exit(2);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, WUNTRACED) < 0) {
  }
  if (WIFSTOPPED(status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == sig;
}

TEST(SignalRoles, EverySignalThatWouldEndTheProcessGivesTheDeviceBackFirst) {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig == SIGKILL || !DefaultEndsAProcess(sig)) continue;
    const SignalRole role = RoleOf(sig);
    EXPECT_TRUE(role == SignalRole::kStop || role == SignalRole::kCrash) << Name(sig);
  }
}

TEST(SignalRoles, StopSignalsAskForAStopWhileInstalled) {
  const auto stops = pc::SignalsOf(SignalRole::kStop);
  ASSERT_FALSE(stops.empty());
  for (int sig : stops) {
    pc::RequestStop(0);
    struct sigaction ignore {
    }, earlier{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(sigaction(sig, &ignore, &earlier), 0) << Name(sig);
    {
      pc::StopSignals handlers;
      handlers.Install();
      raise(sig);
      EXPECT_EQ(pc::StopRequested(), sig) << Name(sig);
    }
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN) << Name(sig) << ": the earlier action is back";
    sigaction(sig, &earlier, nullptr);
  }
  pc::RequestStop(0);
}

int g_signal = 0;

void SignalThenWait() {
  raise(g_signal);
  for (;;) pc::KeyPressed();
}

// KVALIKS_DISPLAY=headless: a run of a real binary ends at a stop signal
// before the screen it would print at its first wait.
TEST(SignalRoles, HeadlessRunOfABinaryEndsAtAStopSignal) {
  for (int sig : {SIGTERM, SIGUSR1, SIGALRM, SIGPIPE, SIGXFSZ}) {
    pc::ResetMachine();
    pc::RequestStop(0);
    g_signal = sig;
    const auto frontend = pc::MakeHeadlessFrontend();
    const pc::ProgramResult r = pc::RunProgramOn(*frontend, {"stop"}, SignalThenWait);
    EXPECT_EQ(r.exit_code, 128 + sig) << Name(sig);
  }
  pc::RequestStop(0);
}

}  // namespace
