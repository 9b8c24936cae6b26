// The display interface: what a front-end (terminal, headless, window) does
// for the machine. The platform calls it at the moments of display/poll.h;
// the libraries never see it.
#pragma once

#include <chrono>
#include <string>

namespace pc {

class Frontend {
 public:
  virtual ~Frontend() = default;
  Frontend() = default;
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  // Takes the device (terminal modes, alternate screen, ...). Returns false
  // with a message when it cannot.
  virtual bool Start(std::string& error) = 0;
  // Gives the device back as it was found. Called once on every way out;
  // must be safe to call again.
  virtual void Stop() = 0;
  // Shows the machine's current state (TheMachine()); sends only what changed.
  virtual void Present() = 0;
  // Gathers input into the machine (BIOS keys, mouse changes), waiting up to
  // timeout for the first arrival. 0 means look and return.
  virtual void WaitInput(std::chrono::milliseconds timeout) = 0;
  // The speaker: frequency and duration. The platform waits the duration.
  virtual void Tone(unsigned frequency_hz, unsigned duration_ms) = 0;
  // Called after Stop() with the text page's rows that the program left and
  // that the start screen did not hold (UTF-8), for front-ends that should
  // leave them readable on the user's screen.
  virtual void LeaveText(const std::string& /*rows*/) {}
};

}  // namespace pc
