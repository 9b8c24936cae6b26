// Whole programs run in-process on the headless front-end
// (platform/display/headless/headless.h), their input from a Scenario that
// a test writes; the steps run one after another at every present and input
// poll, on the virtual clock.
//
//   Scenario s;
//   s.WaitFor("Копировать").Press(keys::kRight).Press(keys::kEnter);
//   HeadlessRun run = RunHeadless(KarveloMain, {"Karvelo", "a:\\"}, s);
//   EXPECT_EQ(run.exit_code, 0);
//   EXPECT_EQ(run.screen.Text(22, 5, 12), " Копировать ");
//
// A key step waits until the program took every key before it, as a person
// typing does; TypeAhead puts keys in at once (those the BIOS buffer cannot
// hold wait behind it, as a terminal's burst does). When the
// steps are used up and the program has taken every key and click, it runs on
// for 100 ms of virtual time (idle polls advance it); if it is still waiting
// for input then, the run ends (exit code kScenarioEnded) with the screen as
// it was.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/headless/headless.h"
#include "platform/input/keys.h"
#include "platform/machine.h"
#include "platform/text/screen.h"

namespace pc {

enum class MouseButton : unsigned { kLeft = 1, kRight = 2, kMiddle = 4 };

class Scenario {
 public:
  using Ms = std::chrono::milliseconds;

  // Waits (on the virtual clock) until the text appears anywhere on the screen.
  Scenario& WaitFor(std::string utf8, Ms timeout = std::chrono::minutes(10));
  Scenario& Press(BiosKey key);
  // Each character of a UTF-8 text as a key (its CP866 code).
  Scenario& Type(std::string_view utf8);
  // Keys put into the buffer at once, without waiting for the program.
  Scenario& TypeAhead(std::vector<BiosKey> keys);
  // Press and release at a 1-based cell.
  Scenario& Click(int column, int row, MouseButton button = MouseButton::kLeft);
  Scenario& MouseDown(int column, int row, unsigned buttons);
  Scenario& MouseUp(int column, int row);
  // Lets virtual time pass while the program runs.
  Scenario& Pass(Ms duration);
  // Runs a callback at this point (read CaptureScreen(), the machine, files).
  Scenario& Do(std::function<void()> action);
  // Asks the program to stop as a signal would.
  Scenario& Signal(int signal_number);

  struct Step;
  std::vector<std::shared_ptr<Step>> steps;
};

struct HeadlessOptions {
  bool mouse = true;
  int hour = 10, minute = 0, second = 0;  // virtual clock at the start
};

struct HeadlessRun {
  int exit_code = 0;
  std::string error_report;  // run-time error report, or why the scenario failed
  std::string exit_text;     // the program's words for after its end (dos/exit_text.h)
  Screen screen;             // the screen when the program ended
  std::vector<ToneEvent> tones;
  std::size_t steps_done = 0;
  bool all_steps_done = false;
};

// Resets the machine, runs the program to its end on the scenario.
HeadlessRun RunHeadless(void (*entry)(), std::vector<std::string> args, const Scenario& scenario,
                        HeadlessOptions options = {});

}  // namespace pc
