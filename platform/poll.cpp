#include "platform/poll.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <ctime>

#include "platform/dos/system.h"
#include "platform/frontend.h"
#include "platform/machine.h"

namespace pc {

namespace {
std::atomic<int> g_stop_signal{0};  // async-signal-safe by being lock-free
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<bool> g_close_requested{false};

constexpr auto kOutputInterval = std::chrono::milliseconds(16);
constexpr auto kTightLoop = std::chrono::milliseconds(2);
constexpr auto kIdleWait = std::chrono::milliseconds(10);
// The longest wait of a tight loop whose screen stands still: short enough
// that a stop or a resize still takes effect promptly.
constexpr std::int64_t kStillWaitMs = 250;
}  // namespace

void RequestStop(int signal_number) {
  g_stop_signal.store(signal_number);
  if (signal_number == 0) g_close_requested.store(false);
}
void RequestClose() {
  g_close_requested.store(true);
}
int StopRequested() {
  return g_stop_signal.load();
}

namespace {
// The coarse clock costs a few nanoseconds and its few milliseconds of
// resolution are plenty for pacing presents.
std::int64_t CoarseMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}
}  // namespace

void PresentNow() {
  const Hardware& hw = TheHardware();
  TheProcess().frontend->Present(FrameOf(hw), MachineInput());
  PresentSchedule& s = ThePresentSchedule();
  s.presented_generation = DisplayGeneration(hw);
  s.last_present = std::chrono::steady_clock::now();
  s.last_output_present_ms = CoarseMs();
}

void NoteShown() {
  ThePresentSchedule().last_output_present_ms = CoarseMs();
}

void SpeakerTone(unsigned frequency_hz, unsigned duration_ms) {
  TheProcess().frontend->Tone(frequency_hz, duration_ms);
}

std::uint64_t PollTick() {
  return ThePresentSchedule().poll_tick;
}

namespace {

bool OutputPresentDue(PresentSchedule& m) {
  const std::int64_t now_ms = CoarseMs();
  if (now_ms - m.last_output_present_ms < kOutputInterval.count()) return false;
  m.last_output_present_ms = now_ms;
  return true;
}

// How long a tight loop waits for input. While the screen changes between
// keyboard tests (an animation paced by the loop) the wait stays short. On a
// screen that stands still, nothing shown depends on the time but a clock of
// whole seconds, so the wait ends just after the next second begins; a key
// ends it at once in any case. The virtual clock keeps the short wait, which
// tests rely on.
std::chrono::milliseconds TightLoopWait(bool screen_changed) {
  if (screen_changed || TheHardware().virtual_clock) return kIdleWait;
  const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  const std::int64_t to_next_second = 1000 - since_epoch.count() % 1000 + 1;
  return std::chrono::milliseconds(
      std::clamp<std::int64_t>(to_next_second, kIdleWait.count(), kStillWaitMs));
}

// Halts the program if a stop or a close was asked for.
void HaltIfStopRequested() {
  if (int sig = g_stop_signal.exchange(0)) HaltForSignal(sig);
  if (g_close_requested.exchange(false)) Halt(0);
}

}  // namespace

void NoteOutput() {
  PresentSchedule& s = ThePresentSchedule();
  s.output_since_key_test = true;
  if (s.presented_generation == DisplayGeneration(TheHardware())) return;
  if (OutputPresentDue(s)) PresentNow();
}

void StopPoint() {
  if (OutputPresentDue(ThePresentSchedule())) PresentNow();
  if (g_stop_signal.load(std::memory_order_relaxed) != 0 ||
      g_close_requested.load(std::memory_order_relaxed))
    HaltIfStopRequested();
}

void WaitForInput(std::chrono::milliseconds timeout) {
  TheProcess().frontend->WaitInput(FrameOf(TheHardware()), MachineInput(), timeout);
}

void PollInput(PollKind kind, bool nothing_waiting) {
  PresentSchedule& m = ThePresentSchedule();
  HaltIfStopRequested();
  if (kind == PollKind::kKeyTest || kind == PollKind::kKeyWait || kind == PollKind::kDelay)
    ++m.poll_tick;
  if (m.presented_generation != DisplayGeneration(TheHardware())) PresentNow();
  if (kind == PollKind::kMouseQuery) return;
  if (kind == PollKind::kKeyWait) {
    WaitForInput(kIdleWait);
    return;
  }
  const bool empty_key_test = nothing_waiting && kind == PollKind::kKeyTest;
  auto now = std::chrono::steady_clock::now();
  // A tight loop: an empty keyboard test soon after another, with no console
  // output in between (a program writing between its tests, as a copy
  // reporting each file does, is working, not waiting). On the virtual clock
  // "soon" is "with no other poll in between", so that tests do not depend on
  // how fast the machine runs.
  const bool tight = empty_key_test && !m.output_since_key_test &&
                     (TheHardware().virtual_clock ? m.last_poll_was_empty_key_test
                                                  : now - m.last_empty_key_test < kTightLoop);
  const std::uint64_t generation = DisplayGeneration(TheHardware());
  const bool screen_changed = generation != m.key_test_generation;
  m.last_poll_was_empty_key_test = empty_key_test;
  if (empty_key_test) {
    m.last_empty_key_test = now;
    m.output_since_key_test = false;
    m.key_test_generation = generation;
  }
  WaitForInput(tight ? TightLoopWait(screen_changed) : std::chrono::milliseconds(0));
  if (tight) m.last_empty_key_test = std::chrono::steady_clock::now();
}

}  // namespace pc
