/*
 * Runs a program without a device: scripted steps supply its input, and its screen is read
 * straight from the machine's video memory. The Scenario methods only append steps;
 * HeadlessFrontend carries them out inside WaitInput(), so a script moves on only when the program
 * polls for input. Timeouts, pauses and the end of the run are measured on the virtual clock,
 * which has to be switched on before the program starts. The run is ended by throwing ProgramHalt
 * out of the poll, and RunHeadless() then collects the results from the machine and the front-end.
 */
#include "platform/display/headless.h"

#include <cstdio>
#include <utility>
#include <variant>

#include "platform/display/poll.h"
#include "platform/display/signal_roles.h"
#include "platform/dos/clock.h"
#include "platform/dos/system.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/program.h"

namespace pc {

// ---- Screen ---------------------------------------------------------------

std::uint8_t Screen::Char(int column, int row) const {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return 0;
  // A row is 80 cells of two bytes, the character first and its attribute after it: column 3 of
  // row 2 starts at byte 160 + 4 = 164.
  return cells[static_cast<std::size_t>((row - 1) * 160 + (column - 1) * 2)];
}

std::uint8_t Screen::Attr(int column, int row) const {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return 0;
  return cells[static_cast<std::size_t>((row - 1) * 160 + (column - 1) * 2 + 1)];
}

std::string Screen::Text(int column, int row, int length) const {
  ShortString s;
  // Stops at the right edge instead of running on into the next row, so the result can be shorter
  // than length.
  for (int i = 0; i < length && column + i <= kColumns; ++i) s.Push(Char(column + i, row));
  return s.ToUtf8();
}

std::string Screen::Row(int row) const {
  return Text(1, row, kColumns);
}

std::string Screen::Dump() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    // Bytes 00h and 20h both come out of the conversion as a blank, so cleared cells of either
    // kind are trimmed below.
    std::string line = Row(r);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

// Each row is searched by itself, so a text that wraps onto the next row is not found.
bool Screen::Contains(std::string_view utf8) const {
  for (int r = 1; r <= kRows; ++r)
    if (Row(r).find(utf8) != std::string::npos) return true;
  return false;
}

Screen CaptureScreen() {
  const Machine& m = TheMachine();
  Screen s;
  std::copy_n(m.video.begin(), s.cells.size(), s.cells.begin());
  // The machine counts the cursor's column and row from 0, Screen from 1.
  s.cursor_column = m.cursor_col + 1;
  s.cursor_row = m.cursor_row + 1;
  // Bit 20h of the cursor's start line switches the cursor off.
  s.cursor_visible = (m.cursor_start & 0x20) == 0;
  return s;
}

// ---- Scenario -------------------------------------------------------------

struct WaitText {
  std::string text;
  Scenario::Ms timeout;
};
struct PushKeys {
  std::vector<BiosKey> keys;
  bool wait_for_empty;
};
// One change of the mouse: where it is and which buttons are down from then on; 0 means all
// released.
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

// The header only declares this type, which is enough for its shared_ptr. Copies of a Scenario
// share their steps.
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
  // Adds one step per character, so each waits for the key before it and counts separately in
  // steps_done.
  for (std::uint8_t c : s) Press(keys::Char(c));
  return *this;
}

Scenario& Scenario::TypeAhead(std::vector<BiosKey> ks) {
  steps.push_back(MakeStep(PushKeys{std::move(ks), false}));
  return *this;
}

Scenario& Scenario::Click(int column, int row, MouseButton button) {
  // Press and release form one step, so nothing else from the script can come between them.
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

// ---- The front-end --------------------------------------------------------

namespace {

// After the last step the program runs on this long on the virtual clock, so
// that it can finish what the last input started, before the run is ended.
constexpr std::int64_t kGraceMs = 100;

class HeadlessFrontend final : public Frontend {
 public:
  HeadlessFrontend(const Scenario* scenario, bool print_at_end)
      : scenario_(scenario), print_at_end_(print_at_end) {}

  // A run of a real binary ends at a stop signal as the other front-ends do;
  // a test's run takes its signals from the scenario.
  bool Start(std::string&) override {
    if (print_at_end_) stop_signals_.Install();
    return true;
  }
  void Stop() override { stop_signals_.Uninstall(); }
  void Present() override { ++presents_; }
  void Tone(unsigned, unsigned) override {}

  void WaitInput(std::chrono::milliseconds timeout) override {
    // Time passes for a program that polls without waiting, so that every
    // wait on the virtual clock ends.
    if (timeout.count() == 0) AdvanceVirtualClock(1);
    // The run ends at a wait that begins with every step done and every key
    // and click taken by the program.
    const Machine& m = TheMachine();
    // Taken before RunSteps(), so that a poll which performs the last step does not count as
    // finished: the program first gets a chance to use that input.
    const bool finished = done() && !KeysWaiting() && m.mouse.queue.empty();
    RunSteps();
    if (!finished) {
      // Input still waiting restarts the grace period. If a poll first finds everything used up at
      // 5000 ms, the run ends at the first such poll from 5100 ms on.
      finished_at_ = -1;
    } else if (finished_at_ < 0) {
      finished_at_ = ClockMs();
    } else if (ClockMs() - finished_at_ >= kGraceMs) {
      End();
    }
  }

  std::size_t steps_done() const { return next_; }
  bool done() const { return !scenario_ || next_ >= scenario_->steps.size(); }

 private:
  // Keys the program has not taken yet: in the BIOS buffer, behind it, or
  // the second half of an extended key.
  static bool KeysWaiting() {
    return BiosKeysWaiting() > 0 || PendingKeyCount() > 0 || TheMachine().pending_scan >= 0;
  }

  // The screen is printed before the throw, while it still shows what the program left. Without
  // printing, the exit code tells the test that its script came to an end.
  [[noreturn]] void End() {
    if (print_at_end_) {
      std::fputs(CaptureScreen().Dump().c_str(), stdout);
      throw ProgramHalt{0, {}};
    }
    throw ProgramHalt{kScenarioEnded, {}};
  }

  [[noreturn]] void Fail(const std::string& why) {
    throw ProgramHalt{kScenarioFailed, why + "\nScreen:\n" + CaptureScreen().Dump()};
  }

  // Runs steps until one has to wait for the program.
  void RunSteps() {
    // Steps that give no input follow each other within one poll. After a step that gives input
    // the loop returns, so that the program can react before the next step is tried.
    while (!done()) {
      Scenario::Step& step = *scenario_->steps[next_];
      bool gives_input = false;
      if (!Try(step, gives_input)) return;
      ++next_;
      // Makes the next step take its own start time when it is first tried.
      started_ = false;
      if (gives_input) return;
    }
  }

  bool Try(Scenario::Step& step, bool& gives_input) {
    Machine& m = TheMachine();
    // Time limits count from the first try of a step, not from the start of the run, so slow
    // earlier steps do not use up a later timeout.
    if (!started_) {
      started_ = true;
      started_at_ = ClockMs();
    }
    if (auto* w = std::get_if<WaitText>(&step.what)) {
      // The screen is looked at before the clock, so a text that is there at the last moment still
      // passes. With a timeout of 1000 ms the step fails from 1001 ms on.
      if (CaptureScreen().Contains(w->text)) return true;
      if (ClockMs() - started_at_ > w->timeout.count())
        Fail("Timed out waiting for \"" + w->text + "\"");
      return false;
    }
    if (auto* k = std::get_if<PushKeys>(&step.what)) {
      // This holds back a Press until the earlier keys are taken; TypeAhead skips the check.
      if (k->wait_for_empty && KeysWaiting()) return false;
      for (BiosKey key : k->keys) TypeKey(key);
      gives_input = true;
      return true;
    }
    if (auto* mo = std::get_if<Mouse>(&step.what)) {
      if (!m.mouse.queue.empty()) return false;
      MouseQueueChangeAtCell(mo->column, mo->row, mo->buttons);
      gives_input = true;
      return true;
    }
    if (auto* click = std::get_if<std::vector<Mouse>>(&step.what)) {
      if (!m.mouse.queue.empty()) return false;
      for (const Mouse& mo : *click) MouseQueueChangeAtCell(mo.column, mo.row, mo.buttons);
      gives_input = true;
      return true;
    }
    if (auto* p = std::get_if<PassTime>(&step.what))
      return ClockMs() - started_at_ >= p->duration.count();
    if (auto* a = std::get_if<Action>(&step.what)) {
      // The callback runs inside the program's own input poll and sees the machine as it is at
      // that moment.
      a->fn();
      return true;
    }
    if (auto* s = std::get_if<SendSignal>(&step.what)) {
      RequestStop(s->number);
      return true;
    }
    return true;
  }

  // Not owned: the scenario must outlive the front-end. Null means no script, and done() is then
  // true from the start.
  const Scenario* scenario_;
  bool print_at_end_;
  std::size_t next_ = 0;
  bool started_ = false;
  std::int64_t started_at_ = 0;
  std::int64_t finished_at_ = -1;  // virtual time the steps were found used up
  std::uint64_t presents_ = 0;
  StopSignals stop_signals_;
};

}  // namespace

HeadlessRun RunHeadless(void (*entry)(), std::vector<std::string> args, const Scenario& scenario,
                        HeadlessOptions options) {
  ResetMachine();
  // Called with 0 before and after the run, so that a stop requested by one scenario does not
  // carry over into another.
  RequestStop(0);
  UseVirtualClock(options.hour, options.minute, options.second);
  MouseInstallDriver(options.mouse);
  HeadlessFrontend frontend(&scenario, false);
  ProgramResult r = RunProgramOn(frontend, std::move(args), entry);
  HeadlessRun run;
  run.exit_code = r.exit_code;
  run.error_report = r.error_report;
  // Screen and tones are read from the global machine, so they must be copied before the next run
  // resets it.
  run.screen = CaptureScreen();
  run.tones = TheMachine().tone_log;
  run.steps_done = frontend.steps_done();
  run.all_steps_done = frontend.done();
  RequestStop(0);
  return run;
}

std::unique_ptr<Frontend> MakeHeadlessFrontend() {
  // A fixed start time makes the clock the program sees the same in each run.
  UseVirtualClock(10, 0, 0);
  return std::make_unique<HeadlessFrontend>(nullptr, true);
}

}  // namespace pc
