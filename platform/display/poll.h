// When the machine's state reaches the real screen, and when new input is
// gathered: the moments at which a DOS program gives the machine a chance.
//
// - Every input poll (keyboard test, key read, mouse query), delay and tone
//   presents what changed.
// - Long output without polls presents at most every 16 ms (NoteOutput).
// - A program that polls in a tight loop with nothing arriving is made to wait
//   for input a few milliseconds at a time, so an idle menu costs next to
//   nothing and a key still shows its effect at once.
// - A stop requested from outside (a signal) takes effect at the next input
//   poll, never in the middle of a transfer or a copy: the program halts there.
#pragma once

#include <chrono>

namespace pc {

enum class PollKind { kKeyTest, kKeyWait, kMouseQuery, kDelay };

// An input poll. `nothing_waiting` tells that the poll found no key, which
// lets a tight polling loop wait for input.
void PollInput(PollKind kind, bool nothing_waiting);
// Presents at once if anything changed.
void PresentNow();
// Called after output: presents when the last present is 16 ms old.
void NoteOutput();
// Gathers input, waiting up to timeout for something to arrive.
void WaitForInput(std::chrono::milliseconds timeout);

// Async-signal-safe: asks the program to stop at its next input poll; it then
// ends with exit code 128 + signal. RequestStop(0) withdraws both requests.
void RequestStop(int signal_number);
int StopRequested();
// Asks the program to end at its next input poll with exit code 0, as the
// user closing the program's window does (the same path as Halt(0)).
void RequestClose();

}  // namespace pc
