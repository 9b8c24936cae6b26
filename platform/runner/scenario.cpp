/*
 * Feeds scripted input to a program run in this process and collects what the run left behind. The
 * Scenario builders only append steps; nothing happens until RunHeadless prepares the machine and
 * gives the list to a ScenarioScript, which works through it in order from inside the running
 * program. The script keeps its own position and reads the scenario without changing the list.
 */
#include "platform/runner/scenario.h"

#include <utility>
#include <variant>

#include "platform/dos/clock.h"
#include "platform/dos/system.h"
#include "platform/input/mouse.h"
#include "platform/poll.h"
#include "platform/runner/program.h"

namespace pc {

// ---- Scenario -------------------------------------------------------------

struct WaitText {
  std::string text;
  Scenario::Ms timeout;
};
struct PushKeys {
  std::vector<BiosKey> keys;
  bool wait_for_empty;
};
struct Mouse {
  int column, row;
  unsigned buttons;
};
struct PassTime {
  Scenario::Ms duration;
};
struct Action {
  std::function<void()> fn;
};
struct SendSignal {
  int number;
};

// Completed only here, since the header holds steps by shared_ptr, which needs no complete type
// there. The vector of Mouse is a click, whose changes are delivered together.
struct Scenario::Step {
  std::variant<WaitText, PushKeys, Mouse, std::vector<Mouse>, PassTime, Action, SendSignal> what;
};

namespace {
template <class T>
std::shared_ptr<Scenario::Step> MakeStep(T value) {
  auto s = std::make_shared<Scenario::Step>();
  s->what = std::move(value);
  return s;
}
}  // namespace

Scenario& Scenario::WaitFor(std::string utf8, Ms timeout) {
  steps.push_back(MakeStep(WaitText{std::move(utf8), timeout}));
  return *this;
}

Scenario& Scenario::Press(BiosKey key) {
  steps.push_back(MakeStep(PushKeys{{key}, true}));
  return *this;
}

Scenario& Scenario::Type(std::string_view utf8) {
  ShortString s = ShortString::FromUtf8(utf8);
  // Going through Press makes each character a step of its own, so "ab" counts as two in
  // steps_done and 'b' waits until 'a' was taken.
  for (std::uint8_t c : s) Press(keys::Char(c));
  return *this;
}

Scenario& Scenario::TypeAhead(std::vector<BiosKey> ks) {
  steps.push_back(MakeStep(PushKeys{std::move(ks), false}));
  return *this;
}

Scenario& Scenario::Click(int column, int row, MouseButton button) {
  // One step holds both changes, so the release is queued right behind the press; MouseDown and
  // then MouseUp would wait in between for the program to take the press. A left click at 5, 3
  // gives {5, 3, 1} and {5, 3, 0}.
  steps.push_back(
      MakeStep(std::vector<Mouse>{{column, row, static_cast<unsigned>(button)}, {column, row, 0}}));
  return *this;
}

Scenario& Scenario::MouseDown(int column, int row, unsigned buttons) {
  steps.push_back(MakeStep(Mouse{column, row, buttons}));
  return *this;
}

Scenario& Scenario::MouseUp(int column, int row) {
  steps.push_back(MakeStep(Mouse{column, row, 0}));
  return *this;
}

Scenario& Scenario::Pass(Ms duration) {
  steps.push_back(MakeStep(PassTime{duration}));
  return *this;
}

Scenario& Scenario::Do(std::function<void()> action) {
  steps.push_back(MakeStep(Action{std::move(action)}));
  return *this;
}

Scenario& Scenario::Signal(int signal_number) {
  steps.push_back(MakeStep(SendSignal{signal_number}));
  return *this;
}

// ---- Running the steps ----------------------------------------------------

namespace {

// next_ is the step to try and started_at_ is the time of its first try, valid only while started_
// is set. The scenario is held by reference and must outlive the script.
class ScenarioScript final : public HeadlessScript {
 public:
  explicit ScenarioScript(const Scenario& scenario) : scenario_(scenario) {}

  bool Done() const override { return next_ >= scenario_.steps.size(); }
  std::size_t StepsDone() const { return next_; }

  // Runs steps until one is not ready or one has given input. Stopping after input lets the
  // program react first; otherwise a WaitFor behind a Press would be tested on the frame from
  // before the key.
  void RunSteps(const DisplayFrame& frame, InputSink& input) override {
    while (!Done()) {
      Scenario::Step& step = *scenario_.steps[next_];
      bool gives_input = false;
      if (!Try(step, frame, input, gives_input)) return;
      ++next_;
      started_ = false;
      if (gives_input) return;
    }
  }

 private:
  [[noreturn]] static void Fail(const DisplayFrame& frame, const std::string& why) {
    throw ProgramHalt{kScenarioFailed, why + "\nScreen:\n" + CaptureScreen(frame).Dump()};
  }

  bool Try(Scenario::Step& step, const DisplayFrame& frame, InputSink& input, bool& gives_input) {
    // The time is taken at the first try and kept over retries, so a timeout or a pause does not
    // include the steps before it.
    if (!started_) {
      started_ = true;
      started_at_ = ClockMs();
    }
    if (auto* w = std::get_if<WaitText>(&step.what)) {
      // The text is looked for before the clock is checked, so it still counts when it shows up in
      // the very frame that is past the timeout.
      if (CaptureScreen(frame).Contains(w->text)) return true;
      if (ClockMs() - started_at_ > w->timeout.count())
        Fail(frame, "Timed out waiting for \"" + w->text + "\"");
      return false;
    }
    if (auto* k = std::get_if<PushKeys>(&step.what)) {
      if (k->wait_for_empty && input.KeysWaiting()) return false;
      for (BiosKey key : k->keys) input.TypeKey(key);
      gives_input = true;
      return true;
    }
    if (auto* mo = std::get_if<Mouse>(&step.what)) {
      if (input.MouseChangesWaiting()) return false;
      input.MouseChangeAtCell(mo->column, mo->row, mo->buttons);
      gives_input = true;
      return true;
    }
    if (auto* click = std::get_if<std::vector<Mouse>>(&step.what)) {
      if (input.MouseChangesWaiting()) return false;
      for (const Mouse& mo : *click) input.MouseChangeAtCell(mo.column, mo.row, mo.buttons);
      gives_input = true;
      return true;
    }
    // The first try measures 0 ms, so Pass(0) is done at once, while a step of 50 ms begun at 1000
    // is done from 1050 on.
    if (auto* p = std::get_if<PassTime>(&step.what))
      return ClockMs() - started_at_ >= p->duration.count();
    if (auto* a = std::get_if<Action>(&step.what)) {
      // No input is reported, so RunSteps tries the next step at once with the same frame.
      a->fn();
      return true;
    }
    if (auto* s = std::get_if<SendSignal>(&step.what)) {
      RequestStop(s->number);
      return true;
    }
    return true;
  }

  const Scenario& scenario_;
  std::size_t next_ = 0;
  bool started_ = false;
  std::int64_t started_at_ = 0;
};

}  // namespace

HeadlessRun RunHeadless(void (*entry)(), std::vector<std::string> args, const Scenario& scenario,
                        HeadlessOptions options) {
  // All of this comes before the entry because RunProgramOn uses the machine as it finds it; the
  // reset comes first so that it cannot undo the clock and mouse set up after it.
  ResetMachine();
  RequestStop(0);
  UseVirtualClock(options.hour, options.minute, options.second);
  MouseInstallDriver(options.mouse);
  ScenarioScript script(scenario);
  HeadlessFrontend frontend(&script, false);
  ProgramResult r = RunProgramOn(frontend, std::move(args), entry);
  HeadlessRun run;
  run.exit_code = r.exit_code;
  run.error_report = r.error_report;
  run.exit_text = r.exit_text;
  run.screen = CaptureScreen();
  run.tones = TheHardware().tone_log;
  run.steps_done = script.StepsDone();
  run.all_steps_done = script.Done();
  // Keeps the number given by a Signal step from carrying over into the next program run in this
  // process.
  RequestStop(0);
  return run;
}

}  // namespace pc
