// The headless front-end: no device. Its input comes from a Scenario that a
// test writes; the steps run one after another at every present and input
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

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/frontend.h"
#include "platform/input/keys.h"
#include "platform/machine.h"

namespace pc {

// A copy of text page 0.
struct Screen {
  std::array<std::uint8_t, kColumns * kRows * 2> cells{};
  int cursor_column = 1, cursor_row = 1;  // 1-based
  bool cursor_visible = true;

  std::uint8_t Char(int column, int row) const;  // 1-based
  std::uint8_t Attr(int column, int row) const;
  // UTF-8 of `length` cells from (column, row).
  std::string Text(int column, int row, int length) const;
  // A whole row as UTF-8, trailing blanks kept.
  std::string Row(int row) const;
  // All rows joined by '\n', trailing blanks removed: for failure messages.
  std::string Dump() const;
  bool Contains(std::string_view utf8) const;
};

Screen CaptureScreen();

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

inline constexpr int kScenarioEnded = -1000;
inline constexpr int kScenarioFailed = -1001;

struct HeadlessRun {
  int exit_code = 0;
  std::string error_report;  // run-time error report, or why the scenario failed
  Screen screen;             // the screen when the program ended
  std::vector<ToneEvent> tones;
  std::size_t steps_done = 0;
  bool all_steps_done = false;
};

// Resets the machine, runs the program to its end on the scenario.
HeadlessRun RunHeadless(void (*entry)(), std::vector<std::string> args, const Scenario& scenario,
                        HeadlessOptions options = {});

// For KVALIKS_DISPLAY=headless in a real binary: no input; when the program
// first waits for input the screen is printed on standard output and the run
// ends. A stop signal (signal_roles.h) ends it before that, at the program's
// next poll or stop point, with 128 + signal.
std::unique_ptr<Frontend> MakeHeadlessFrontend();

}  // namespace pc
