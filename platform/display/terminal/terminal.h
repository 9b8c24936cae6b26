// The terminal front-end: the machine's text screen in the user's terminal,
// its keyboard and mouse fed from what the terminal sends. Made by
// MakeTerminalFrontend() (platform/display/frontends.h); the runner chooses
// it by KVALIKS_DISPLAY.
//
// - The terminal is opened as /dev/tty, so it works with standard output
//   redirected; without a terminal Start() fails with a message.
// - Output: page 0 through ncurses (tty_screen.h), only changed cells;
//   the driver's mouse pointer as an overlay; the BIOS cursor's place and
//   shape. A terminal smaller than 80 x 25 shows SmallTerminalMessage()
//   instead until it grows again; the program keeps running.
// - Graphics: while graphics is active the visual page replaces the text
//   screen, as a sixel image or block characters (graphics_form.h:
//   KVALIKS_GRAPHICS=sixel or =blocks, handed over by the runner, chooses). The terminal is asked
//   what it can show when graphics first appears, so programs without graphics send no query. Back
//   in text mode the terminal is cleared and the text page drawn whole. Mouse positions are then
//   page pixels: the pixel under the middle of the cell pointed at.
// - Input: read from the device and decoded by input_decoder.h into BIOS key
//   pairs (past a full BIOS buffer into the queue behind it, TypeKey in
//   input/keyboard.h) and mouse driver changes, through the input sink it is
//   given. Mouse reporting is on while the driver is installed (the runner
//   installs it unless KVALIKS_MOUSE is "off", "0", "no" or "false").
//   Bracketed paste is asked for (terminals without it ignore the request),
//   so pasted text arrives as typed characters with its line breaks as
//   Enter; it is switched off again on every way out.
// - Signals: tty_signals.h. SIGTSTP (and SIGTTIN or SIGTTOU sent to
//   the program in the foreground) gives the terminal back and stops;
//   continuing repaints.
#pragma once

#include <string>
#include <vector>

namespace pc::term {

// The lines shown in place of the screen on a terminal of columns x rows.
std::vector<std::string> SmallTerminalMessage(int columns, int rows);

}  // namespace pc::term
