// The check that a program gave the terminal back as it found it, for every
// end-to-end suite: on a normal end, a run-time error, a signal, or a stop by
// job control.
//
//   EXPECT_TRUE(e2e::EndedWithTheTerminalBack(s, 0)) << s.Dump();
#pragma once

#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

namespace e2e {

// The main screen again, no mouse reports, no bracketed paste, the cursor
// shown, and the line discipline as the pseudo-terminal had it: cooked input
// with echo, Ctrl-C sending SIGINT, Ctrl-S stopping output.
::testing::AssertionResult GaveTheTerminalBack(Session& s);

// The program ended by itself with `code` within `timeout`, and gave the
// terminal back.
::testing::AssertionResult EndedWithTheTerminalBack(Session& s, int code,
                                                    Ms timeout = kDefaultTimeout);

}  // namespace e2e
