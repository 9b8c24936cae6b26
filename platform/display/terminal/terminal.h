// The terminal front-end: the machine's text screen in the user's terminal,
// its keyboard and mouse fed from what the terminal sends. Made by
// MakeTerminalFrontend() (platform/display/frontends.h); the runner chooses
// it by KVALIKS_DISPLAY. README.md in this folder says how its files fit
// together. Four parts, and the graphics page beside them:
//
// - The tty session (tty_session.h): /dev/tty, so that it works with
//   standard output redirected (without a terminal Start() fails with a
//   message); raw mode, the alternate screen, the signals, and the terminal
//   given back on every way out. SIGTSTP (and SIGTTIN or SIGTTOU sent to
//   the program in the foreground) gives the terminal back and stops;
//   continuing repaints.
// - The input pump (input_pump.h): what the terminal sends, decoded into
//   BIOS key pairs (past a full BIOS buffer into the queue behind it) and
//   mouse driver changes, through the input sink it is given. Mouse
//   reporting is on while the driver is installed (the runner installs it
//   unless KVALIKS_MOUSE is "off", "0", "no" or "false"). Bracketed paste
//   is asked for (terminals without it ignore the request), so pasted text
//   arrives as typed characters with its line breaks as Enter; it is
//   switched off again on every way out.
// - The text painter (text_painter.h): page 0 of the frame record through
//   ncurses, only changed cells, the driver's pointer as an overlay, the
//   BIOS cursor's place and shape. A terminal smaller than 80 x 25 shows a
//   message instead until it grows again; the program keeps running.
// - The terminal's capabilities (capabilities.h): every query and the form
//   of its reply, asked when graphics first appears, so that programs
//   without graphics send no query.
// - Graphics: while graphics is active the visual page replaces the text
//   screen in the form the terminal's answers allow (graphics_form.h: the
//   kitty graphics protocol, inline images, sixel images or block
//   characters; KVALIKS_GRAPHICS forces one, KVALIKS_GRAPHICS_SCALE chooses
//   the scale). Back in text mode the terminal is cleared and the text page
//   drawn whole. Mouse positions are then page pixels: the pixel under the
//   middle of the cell pointed at.
#pragma once
