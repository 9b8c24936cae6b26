// When the machine's state reaches the real screen, and when new input is
// gathered: the moments at which a DOS program gives the machine a chance.
// Everything here goes to the front-end through the process's presenting
// hook (platform/frontend.h); without a front-end it does nothing but keep
// the schedule.
//
// - Every input poll (keyboard test, key read, mouse query), delay and tone
//   presents what changed.
// - Long output without polls presents at most every 16 ms (NoteOutput):
//   when the last present, or the front-end's start, is 16 ms old.
// - A program that polls in a tight loop with nothing arriving (no console
//   output between its keyboard tests) is made to wait for input: 10 ms at a
//   time while its screen changes, until just after the next whole second (at
//   most 250 ms) while it stands still. An idle menu costs next to nothing, a
//   key ends the wait at once, and a clock of seconds keeps its seconds.
// - A stop requested from outside (a signal, the window closed) takes effect
//   at the next input poll, never in the middle of a transfer or a copy: the
//   program halts there. Long work that only reads or draws (the graphics
//   library's drawing, skipping a long line of a text file) halts at its stop
//   points too, where nothing is lost by ending.
#pragma once

#include <chrono>
#include <cstdint>

namespace pc {

enum class PollKind { kKeyTest, kKeyWait, kMouseQuery, kDelay };

// An input poll. `nothing_waiting` tells that the poll found no key, which
// lets a tight polling loop wait for input.
void PollInput(PollKind kind, bool nothing_waiting);
// Presents at once if anything changed.
void PresentNow();
// The front-end has just shown the machine without a present (its start):
// output that follows waits for the next present as after one.
void NoteShown();
// Called after output: presents when the last present is 16 ms old.
void NoteOutput();
// Gathers input, waiting up to timeout for something to arrive.
void WaitForInput(std::chrono::milliseconds timeout);
// Sounds the front-end's speaker; nothing waits here (Tone in dos/clock.h
// waits the duration).
void SpeakerTone(unsigned frequency_hz, unsigned duration_ms);
// Counts keyboard tests, key waits and delays: the mouse driver applies one
// change per tick.
std::uint64_t PollTick();
// Called every so often by long work that only reads or draws, never in the
// middle of writing: presents when the last present is 16 ms old (changed or
// not, so that the front-end gathers a closed window, a suspend or a resize),
// then halts the program as an input poll does if a stop or a close was asked
// for. Costs a few nanoseconds otherwise.
void StopPoint();

// Async-signal-safe: asks the program to stop at its next input poll or stop
// point; it then ends with exit code 128 + signal. RequestStop(0) withdraws
// both requests.
void RequestStop(int signal_number);
int StopRequested();
// Asks the program to end at its next input poll or stop point with exit code
// 0, as the user closing the program's window does (the same path as Halt(0)).
void RequestClose();

}  // namespace pc
