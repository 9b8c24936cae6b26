/*
 * Turns what a program left behind into a gtest result: its exit is judged first, then the
 * emulator's modes and the line discipline, so a wrong exit is reported before a wrong terminal.
 */
#include "tests/e2e/given_back.h"

namespace e2e {

::testing::AssertionResult GaveTheTerminalBack(Session& s) {
  const TerminalState t = s.State();
  if (t.alternate_screen || t.mouse_mode != 0 || t.bracketed_paste || !t.cursor_visible ||
      !t.canonical || !t.echo || !t.signals || !t.flow_control)
    return ::testing::AssertionFailure()
           << "terminal not given back: alternate screen " << t.alternate_screen << ", mouse "
           << t.mouse_mode << ", bracketed paste " << t.bracketed_paste << ", cursor "
           << t.cursor_visible << ", canonical " << t.canonical << ", echo " << t.echo
           << ", signals " << t.signals << ", flow control " << t.flow_control;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult EndedWithTheTerminalBack(Session& s, int code, Ms timeout) {
  const auto exit = s.WaitExit(timeout);
  if (!exit)
    return ::testing::AssertionFailure() << "still running after " << timeout.count() << " ms";
  // Both parts are needed: after a death by signal Reap fills in only the signal, and the code
  // then says nothing about how the program ended.
  if (!exit->exited || exit->code != code)
    return ::testing::AssertionFailure()
           << "exit code " << exit->code << ", signal " << exit->signal << ", wanted " << code;
  return GaveTheTerminalBack(s);
}

}  // namespace e2e
