#include "platform/display/headless/headless.h"

#include <cstdio>

#include "platform/dos/clock.h"
#include "platform/dos/system.h"
#include "platform/text/screen.h"

namespace pc {

namespace {
// After the last step the program runs on this long on the virtual clock, so
// that it can finish what the last input started, before the run is ended.
constexpr std::int64_t kGraceMs = 100;
}  // namespace

bool HeadlessFrontend::Start(const DisplayFrame&, InputSink&, std::string&) {
  if (print_at_end_) stop_signals_.Install();
  return true;
}

void HeadlessFrontend::Stop() {
  stop_signals_.Uninstall();
}

void HeadlessFrontend::Present(const DisplayFrame&, InputSink&) {}

void HeadlessFrontend::WaitInput(const DisplayFrame& frame, InputSink& input,
                                 std::chrono::milliseconds timeout) {
  // Time passes for a program that polls without waiting, so that every
  // wait on the virtual clock ends.
  if (timeout.count() == 0) AdvanceVirtualClock(1);
  // The run ends at a wait that begins with every step done and every key
  // and click taken by the program.
  const bool finished = Done() && !input.KeysWaiting() && !input.MouseChangesWaiting();
  if (script_) script_->RunSteps(frame, input);
  if (!finished) {
    finished_at_ = -1;
  } else if (finished_at_ < 0) {
    finished_at_ = ClockMs();
  } else if (ClockMs() - finished_at_ >= kGraceMs) {
    End(frame);
  }
  // The wait itself: on the virtual clock it takes no real time.
  if (timeout.count() > 0 && ClockIsVirtual()) AdvanceVirtualClock(timeout.count());
}

void HeadlessFrontend::End(const DisplayFrame& frame) {
  if (print_at_end_) {
    std::fputs(CaptureScreen(frame).Dump().c_str(), stdout);
    throw ProgramHalt{0, {}};
  }
  throw ProgramHalt{kScenarioEnded, {}};
}

std::unique_ptr<Frontend> MakeHeadlessFrontend() {
  UseVirtualClock(10, 0, 0);
  return std::make_unique<HeadlessFrontend>(nullptr, true);
}

}  // namespace pc
