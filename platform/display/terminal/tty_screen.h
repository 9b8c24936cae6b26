// The terminal's screen through ncurses (the wide-character build). This is
// the only place that includes curses.h; the rest of the front-end sees cells,
// a cursor and a few capabilities.
//
// Open() takes the terminal device: UTF-8 locale, raw mode with flow control
// off (Ctrl-S, Ctrl-Q and Ctrl-C arrive as characters), the alternate screen,
// keypad mode, the colour pairs of text_colours.h. Drawing goes into
// ncurses' picture of the screen; Update() sends only what changed. Input is
// not read here: the input pump reads the device itself (input_pump.h).
//
// Where the terminal tells it has more colours than its description (TERM)
// gives ncurses (UseColours), the cells are drawn here instead, in SGR of
// our own: ncurses then keeps the alternate screen, the modes, the cursor's
// visibility and its clearing after a repaint, and every run of changed
// cells follows one absolute cursor move.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/terminal/input_decoder.h"
#include "platform/display/terminal/text_cells.h"
#include "platform/display/terminal/text_colours.h"
#include "platform/display/terminal/text_frame.h"

namespace pc::term {

class TerminalScreen final : public CellScreen {
 public:
  TerminalScreen();
  ~TerminalScreen() override;

  // Takes the terminal on tty_fd (read and write). False with a message.
  bool Open(int tty_fd, std::string& error);
  // Mouse reporting and bracketed paste off, the user's cursor shape back, the
  // main screen and the terminal's modes as Open found them. Safe to call again.
  void Close();
  bool IsOpen() const;

  ColourDepth Depth() const;
  // The terminal has `depth` (told by it, not by its description): a deeper
  // one than Depth() is used from now on, the whole screen drawn again at
  // the next Update. No palette entry is changed.
  void UseColours(ColourDepth depth);
  // Bytes that give the terminal back without ncurses (for a crash handler).
  std::string RestoreBytes() const;
  // The key sequences of the terminal's description (cursor keys, F1..F12, ...).
  std::vector<KeySequence> TerminfoKeys() const;

  // Follows the device's current size.
  void Resize();
  int Columns() const override;
  int Rows() const override;

  // The cells (text_cells.h).
  void Put(int column, int row, std::uint8_t cp866, std::uint8_t attr) override;
  void PutText(int column, int row, std::string_view utf8, std::uint8_t attr) override;
  void Clear(std::uint8_t attr) override;
  void SetCursor(CursorShape shape, int column, int row) override;
  // Mouse reports (any motion, SGR form) on or off.
  void SetMouseReporting(bool on);
  // Bracketed paste (pasted text between ESC [ 200 ~ and ESC [ 201 ~) on or off.
  void SetBracketedPaste(bool on);
  // Sends what changed since the last Update.
  void Update();
  // The next Update redraws the whole screen.
  void Repaint();
  // Gives the terminal back for a stop (SIGTSTP) and takes it again after.
  void Suspend();
  void Resume();
  void Bell();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pc::term
