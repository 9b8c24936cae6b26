// The input call of the installer's loops: one event of GetEvent, with the
// screen-dump hot key Ctrl-S handled for both kinds of screen.
//
// On Ctrl-S (-19):
// - graphics active: page 0 goes to the screen-image file "scr" (byte columns
//   0..79, lines 0..GetMaxY); a tone of 200 Hz and 100 ms when it was written,
//   silence when it failed;
// - text mode: a tone of 500 Hz and 200 ms, then the text-screen dump "scr"
//   (tui/text_dump.h). GetEvent has already written the same dump with the
//   same tone, so a text screen gets both twice. A failure to write it ends
//   the program with the run-time error report.
// The code is returned in every case, -19 included.
#pragma once

#include "tui/keys.h"

namespace gfx {

tui::KeyCode GetEventOrDump();

}  // namespace gfx
