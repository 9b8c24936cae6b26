// The presenting hook: what a front-end (terminal, headless, window) does for
// the machine. The machine owns this interface and calls it at the moments
// of platform/poll.h, through the process's hook (Process::frontend); the
// display fills it in. The libraries never see it.
//
// A front-end is an adapter: it is handed the frame record to show
// (platform/frame.h) and an input sink to feed, and reads nothing else of the
// machine, so that it can be driven with a frame and a sink of a test's own.
#pragma once

#include <chrono>
#include <string>

#include "platform/frame.h"
#include "platform/input/keys.h"

namespace pc {

// Where a front-end puts what the user typed and pointed at.
class InputSink {
 public:
  virtual ~InputSink() = default;
  InputSink() = default;
  InputSink(const InputSink&) = delete;
  InputSink& operator=(const InputSink&) = delete;

  // A key into the BIOS buffer, or the queue behind it when the buffer is
  // full; false when it was dropped even there.
  virtual bool TypeKey(BiosKey key) = 0;
  // A mouse change in driver units, or at a 1-based text cell.
  virtual void MouseChange(int x, int y, unsigned buttons) = 0;
  virtual void MouseChangeAtCell(int column, int row, unsigned buttons) = 0;
  // Whether a mouse driver is there to take changes.
  virtual bool MouseInstalled() const = 0;
  // Whether mouse changes are queued that the program has not seen yet.
  virtual bool MouseChangesWaiting() const = 0;
  // Whether keys are waiting that the program has not taken yet.
  virtual bool KeysWaiting() const = 0;
};

// The machine's own sink: its BIOS keyboard and mouse driver.
InputSink& MachineInput();

class Frontend {
 public:
  virtual ~Frontend() = default;
  Frontend() = default;
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  // Takes the device (terminal modes, alternate screen, ...) and shows the
  // frame. Returns false with a message when it cannot.
  virtual bool Start(const DisplayFrame& frame, InputSink& input, std::string& error) = 0;
  // Gives the device back as it was found. Called once on every way out;
  // must be safe to call again.
  virtual void Stop() = 0;
  // Shows the frame; sends only what changed since the last one shown.
  // Input that arrived meanwhile may be gathered into the sink.
  virtual void Present(const DisplayFrame& frame, InputSink& input) = 0;
  // Gathers input into the sink (keys, mouse changes), waiting up to timeout
  // for the first arrival. 0 means look and return. The frame is the
  // machine's state meanwhile, for what the wait shows (a blink, a paced
  // picture) and for placing the mouse.
  virtual void WaitInput(const DisplayFrame& frame, InputSink& input,
                         std::chrono::milliseconds timeout) = 0;
  // The speaker: frequency and duration. The platform waits the duration.
  virtual void Tone(unsigned frequency_hz, unsigned duration_ms) = 0;
  // Called after Stop() with the text page's rows that the program left and
  // that the start screen did not hold (UTF-8), for front-ends that should
  // leave them readable on the user's screen.
  virtual void LeaveText(const std::string& /*rows*/) {}
};

// Stands in while nothing shows the machine (the process's hook is never
// empty): it shows nothing, gathers nothing and sounds nothing, and its
// waits return at once, so that no time passes on the virtual clock while
// a program polls with nobody to type.
Frontend& NullFrontend();

}  // namespace pc
