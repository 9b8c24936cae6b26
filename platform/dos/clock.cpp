/*
 * Serves time of day, interval timing, waiting and tones from the machine's virtual clock when
 * that is on, else from the host's clocks. Waiting presents the screen first and ends with an
 * input poll; Tone waits through Delay, so on a virtual clock it also moves the time.
 */
#include "platform/dos/clock.h"

#include <chrono>
#include <ctime>

#include "platform/machine.h"
#include "platform/poll.h"

namespace pc {

namespace {
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
}

TimeOfDay GetTime() {
  const Hardware& m = TheHardware();
  std::int64_t ms;
  if (m.virtual_clock) {
    // The virtual count runs on past midnight, so the time of day is wrapped here, while ClockMs
    // returns the count unwrapped.
    ms = m.virtual_ms_since_midnight.count() % kDayMs;
  } else {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto frac =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    ms = ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + frac.count();
  }
  return {static_cast<std::uint16_t>(ms / 3600000), static_cast<std::uint16_t>(ms / 60000 % 60),
          static_cast<std::uint16_t>(ms / 1000 % 60), static_cast<std::uint16_t>(ms / 10 % 100)};
}

std::int64_t ClockMs() {
  const Hardware& m = TheHardware();
  if (m.virtual_clock) return m.virtual_ms_since_midnight.count();
  // The steady clock ignores changes to the host's time, but its zero is arbitrary: only
  // differences mean something.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Delay(unsigned ms) {
  Hardware& m = TheHardware();
  PresentNow();
  if (m.virtual_clock) {
    AdvanceVirtualClock(ms);
    PollInput(PollKind::kDelay, false);
    return;
  }
  // A fixed end keeps the total wait right when a single wait returns early.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    auto now = std::chrono::steady_clock::now();
    if (now >= end) break;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
    // Less than a millisecond left is cut to 0; waiting 1 instead avoids a zero wait.
    if (left.count() == 0) left = std::chrono::milliseconds(1);
    WaitForInput(left);
  }
  PollInput(PollKind::kDelay, false);
}

void Tone(unsigned frequency_hz, unsigned duration_ms) {
  Hardware& m = TheHardware();
  m.tone_log.push_back({frequency_hz, duration_ms});
  PresentNow();
  SpeakerTone(frequency_hz, duration_ms);
  Delay(duration_ms);
}

void UseVirtualClock(int hour, int minute, int second) {
  Hardware& m = TheHardware();
  m.virtual_clock = true;
  m.virtual_ms_since_midnight =
      std::chrono::milliseconds(((hour * 60LL + minute) * 60 + second) * 1000);
}

void AdvanceVirtualClock(std::int64_t ms) {
  Hardware& m = TheHardware();
  m.virtual_ms_since_midnight += std::chrono::milliseconds(ms);
}

bool ClockIsVirtual() {
  return TheHardware().virtual_clock;
}

}  // namespace pc
