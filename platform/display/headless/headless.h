// The headless front-end: no device. Nothing is shown; input comes from a
// script, whose steps run one after another at every present and input poll,
// on the virtual clock: a wait for input passes its time there at once (a
// look without waiting passes 1 ms, so that every wait ends). Tests write
// their scripts as scenarios (platform/runner/scenario.h); a real binary run
// with KVALIKS_DISPLAY=headless has none.
//
// When the steps are used up and the program has taken every key and click,
// it runs on for 100 ms of virtual time (idle polls advance it); if it is
// still waiting for input then, the run ends: a test's run with exit code
// kScenarioEnded and the screen as it was; a real binary's run prints the
// screen on standard output and ends with exit code 0.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/display/signal_roles.h"
#include "platform/frontend.h"

namespace pc {

inline constexpr int kScenarioEnded = -1000;
inline constexpr int kScenarioFailed = -1001;

// The steps of a headless run.
class HeadlessScript {
 public:
  virtual ~HeadlessScript() = default;
  HeadlessScript() = default;
  HeadlessScript(const HeadlessScript&) = delete;
  HeadlessScript& operator=(const HeadlessScript&) = delete;

  // Whether every step is done.
  virtual bool Done() const = 0;
  // Runs steps until one has to wait for the program (or for virtual time),
  // or has given input. May end the run by throwing ProgramHalt.
  virtual void RunSteps(const DisplayFrame& frame, InputSink& input) = 0;
};

class HeadlessFrontend final : public Frontend {
 public:
  // A script that outlives the front-end, or nullptr for none. With
  // print_at_end, the end of the run prints the screen, and the stop signals
  // (signal_roles.h) end the run as with the other front-ends; a test's run
  // takes its signals from its script.
  HeadlessFrontend(HeadlessScript* script, bool print_at_end)
      : script_(script), print_at_end_(print_at_end) {}

  bool Start(const DisplayFrame& frame, InputSink& input, std::string& error) override;
  void Stop() override;
  void Present(const DisplayFrame& frame, InputSink& input) override;
  void WaitInput(const DisplayFrame& frame, InputSink& input,
                 std::chrono::milliseconds timeout) override;
  void Tone(unsigned, unsigned) override {}

  bool Done() const { return !script_ || script_->Done(); }

 private:
  [[noreturn]] void End(const DisplayFrame& frame);

  HeadlessScript* script_;
  bool print_at_end_;
  std::int64_t finished_at_ = -1;  // virtual time the steps were found used up
  StopSignals stop_signals_;
};

// For KVALIKS_DISPLAY=headless in a real binary: no input; when the program
// first waits for input the screen is printed on standard output and the run
// ends. A stop signal (signal_roles.h) ends it before that, at the program's
// next poll or stop point, with 128 + signal. Puts the machine on the
// virtual clock at 10:00.
std::unique_ptr<Frontend> MakeHeadlessFrontend();

}  // namespace pc
