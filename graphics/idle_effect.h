// The idle effect: after a set number of seconds without an input event a
// moving star field covers the screen until a key is pressed, then exactly
// what was there comes back.
//
//   gfx::SetIdleSaver(100, 120);      // arm: 100 stars after 120 s
//   for (;;) {
//     tui::KeyCode key = gfx::GetEventOrDump();
//     gfx::IdleSaverTick(key);        // may run the effect, returns after it
//     ...
//   }
//
// The effect draws each frame on display page 1 and copies it onto the
// visible page 0 in write mode 1. Frames follow one another without a delay;
// each ends with a keyboard test, the moment at which the platform presents
// the screen. A mouse click or movement does not end the effect; the key that
// ends it and any typed after it are discarded.
//
// On a text screen the whole text page is saved before graphics starts and
// put back afterwards, in the 80 x 25 colour text mode with the cursor
// hidden; when graphics cannot start the effect is left out and the screen
// stays as it is. On a graphics screen page 0 is saved in the screen-image
// file "$$$.$$$" of the current directory and loaded back (a short 1000 Hz
// tone marks a failure of either); the file is left there.
#pragma once

#include <cstdint>

namespace gfx {

inline constexpr std::uint16_t kMaxStars = 500;

// Timer state, kept in the toolkit's state (TheToolkit().idle_saver,
// graphics/state.h): the star count, the timeout in seconds (0: the effect is
// off) and the time of the last activity in seconds since midnight (0: none
// taken yet).
struct IdleSaverState {
  std::uint16_t star_count = 100;
  std::uint16_t timeout = 0;
  std::int32_t last_activity = 0;
};

// Stores the star count and timeout; the next tick starts the timing again.
void SetIdleSaver(std::uint16_t star_count, std::uint16_t timeout_seconds);

// One pass of an input loop: activity is the event code just received (0 for
// none; moving the mouse is none). Any event, and the first tick after
// SetIdleSaver, restart the timing. Once timeout seconds have gone by since
// then, by the time of day and across midnight, the effect runs, and the
// timing restarts when it ends. Does nothing while the timeout is 0.
void IdleSaverTick(std::int16_t activity);

// Runs the effect with that many stars (above 500: 500) until a key is
// pressed, and restores the screen.
void RunIdleEffect(std::uint16_t star_count);

// Copies a rectangle of byte columns and lines from one display page to
// another, corners in either order, in write mode 1 (each byte carries all
// four planes through the latches), then sets pixel (0, 0) of the drawing
// page to 0 through the graphics library, which puts the adapter back in
// write mode 0. Bytes whose source or destination lies outside its page are
// left out.
void CopyPageRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                  std::int32_t source_page, std::int32_t dest_column, std::int32_t dest_line,
                  std::int32_t dest_page);

}  // namespace gfx
