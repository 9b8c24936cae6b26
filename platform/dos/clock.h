// Time of day, delays and the speaker, all from one clock. The clock is real
// (the host's local time) or virtual (tests): a virtual clock moves only when
// the program waits (Delay, Tone, idle input polls) or a scenario lets time pass.
#pragma once

#include <cstdint>

namespace pc {

struct TimeOfDay {
  std::uint16_t hour, minute, second, hundredths;
};

TimeOfDay GetTime();
// Milliseconds on the clock (since midnight for the virtual clock); for
// measuring intervals.
std::int64_t ClockMs();

// Waits ms milliseconds; the screen is presented and input keeps arriving.
void Delay(unsigned ms);
// Speaker on at the frequency, the duration waited, speaker off. Recorded in
// the machine's tone log.
void Tone(unsigned frequency_hz, unsigned duration_ms);

// Virtual clock control (tests and the headless front-end).
void UseVirtualClock(int hour, int minute, int second);
void AdvanceVirtualClock(std::int64_t ms);
bool ClockIsVirtual();

}  // namespace pc
