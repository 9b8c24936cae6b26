// The window front-end: the PC's screen in an SDL2 window in the PC
// monitor's 4:3, with the speaker's sound. Made by MakeWindowFrontend()
// (platform/display/frontends.h) when the build found SDL2's headers; the
// runner chooses it by KVALIKS_DISPLAY=window. SDL2 itself is opened at run
// time, when the window is wanted (sdl_api.h): a build or a machine without
// the library runs in the terminal as ever, and Start() fails with a message
// there.
//
// - Start() fails with a message, and nothing from SDL or the libraries it
//   probes, when the environment names no display (neither DISPLAY nor
//   WAYLAND_DISPLAY), and fails likewise when SDL could only open a driver
//   that shows nothing; unless SDL_VIDEODRIVER names a driver on purpose, as
//   a console's "kmsdrm" or the tests' "dummy".
// - Output: text mode as 640 x 400 (window_render.h: the 8 x 16 CP866 font,
//   blink, cursor shape, the driver's text pointer), graphics as 640 x 350,
//   each shown in 4:3 as large as the window allows, centred on black
//   (window_layout.h), by the sharp scale (window_scale.h: whole factors
//   where they fit, blends only where two pixels meet; text in cells of
//   whole pixels). It is drawn at the display's pixels: on a high-density
//   display (SDL_WINDOW_ALLOW_HIGHDPI) more than the window's size in
//   screen coordinates. The window opens at the largest 4:3 that fits 90%
//   of the display's usable area, or in desktop full screen with
//   `full_screen`, and follows resizing and maximising (not below 640 x
//   480). Alt+Enter switches desktop full screen on and off; the program
//   never sees it (the PC had no key for it; F11 stays the program's). The
//   system's mouse arrow is hidden over the text screen while the mouse
//   driver is installed (the driver's pointer cell shows the place) and
//   stands for the driver's arrow in graphics.
// - Input: keys and text input (window_keys.h) into the BIOS buffer, keys
//   that find it full into the queue behind it (TypeKey, input/keyboard.h:
//   only beyond that queue is a key dropped, with one beep); mouse motion and
//   the left and right buttons into the driver in its units, the cell or
//   pixel under the mouse at every size (over the black around the picture,
//   the nearest one of its edge); Ctrl+Shift+V and the middle button paste
//   (window_paste.h). Input that arrives while the
//   program writes without polling is gathered at each present, as the
//   keyboard interrupt would store it. All of it goes into the input sink
//   the front-end is given; the runner installs the mouse driver unless
//   KVALIKS_MOUSE says "off".
// - Sound: Tone() queues a square wave (window_sound.h) on the audio device;
//   the platform waits the duration. Without an audio device there is no
//   sound and nothing fails.
// - Closing the window asks the program to end at its next input poll with
//   exit code 0 (RequestClose in poll.h), so a transfer or a copy finishes
//   first and the program's files are closed on the way out. The stop
//   signals (SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM, SIGPIPE, ...:
//   signal_roles.h) stop it at its next poll or stop point too, with 128 +
//   signal.
// - What the program leaves on the text page at its end (LeaveText) goes to
//   standard output, as the window is gone by then; not after the user closed
//   the window, when it is just the screen of that moment.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/frontend.h"

namespace pc::win {

struct WindowOptions {
  // Tests: blinking characters and the cursor always in their "on" phase.
  bool steady_blink = false;
  // The program's path (its name is the window's title); empty: "КВАЛИКС".
  std::string program = {};
  // Opens in desktop full screen (KVALIKS_WINDOW=fullscreen).
  bool full_screen = false;
};

// The window's pixels as 0xRRGGBB, rows top to bottom.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

class WindowFrontend final : public Frontend {
 public:
  explicit WindowFrontend(WindowOptions options = {});
  ~WindowFrontend() override;

  bool Start(const DisplayFrame& frame, InputSink& input, std::string& error) override;
  void Stop() override;
  void Present(const DisplayFrame& frame, InputSink& input) override;
  void WaitInput(const DisplayFrame& frame, InputSink& input,
                 std::chrono::milliseconds timeout) override;
  void Tone(unsigned frequency_hz, unsigned duration_ms) override;
  void LeaveText(const std::string& rows) override;

  // Draws the frame and reads back the whole window.
  Screenshot TakeScreenshot(const DisplayFrame& frame);
  // Draws the frame and gives the screen at its own size, before scaling
  // (640 x 400 in text mode, the page in graphics).
  Screenshot TakeScreenFrame(const DisplayFrame& frame);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pc::win
