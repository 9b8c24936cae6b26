/*
 * Runs the program's text screen and input on the controlling terminal. Present and WaitInput
 * first act on the signals noted since the last call, then one paints and the other reads. Input
 * bytes go through the key decoder into events_, and Deliver moves these into the BIOS key buffer
 * and the mouse queue. Paint chooses between the text screen, a note for a small terminal and a
 * note for graphics, and sends only the text cells that differ from the last frame. Start must
 * succeed before painting or waiting does anything, and Stop undoes it in a fixed order.
 */
#include "platform/display/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/cp866.h"
#include "platform/display/poll.h"
#include "platform/display/terminal_frame.h"
#include "platform/display/terminal_keys.h"
#include "platform/display/terminal_screen.h"
#include "platform/display/terminal_signals.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace pc::term {

std::vector<std::string> SmallTerminalMessage(int columns, int rows) {
  return {"Окно терминала мало для программы.", "Увеличьте его до 80 x 25.",
          "The terminal window is too small.", "Please make it at least 80 x 25.",
          "(" + std::to_string(columns) + " x " + std::to_string(rows) + ")"};
}

// Only these four lower-case words turn the mouse off; with the setting absent or holding other
// text, such as "OFF", it stays on.
bool MouseWanted(const char* setting) {
  if (setting == nullptr) return true;
  std::string_view v(setting);
  return !(v == "off" || v == "0" || v == "no" || v == "false");
}

namespace {

constexpr int kMaxBiosKeys = 15;  // a 16-word buffer holds 15 keys

class TerminalFrontend final : public Frontend {
 public:
  ~TerminalFrontend() override {
    // Stop needs the descriptor to give the terminal back, so closing comes after it. Stop does
    // nothing when it has already run.
    Stop();
    if (fd_ >= 0) close(fd_);
  }

  bool Start(std::string& error) override {
    // Opening /dev/tty reaches the terminal even when standard input or output is redirected.
    fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0 || tcgetattr(fd_, &saved_modes_) != 0) {
      error = std::string("No terminal to run in (/dev/tty: ") + std::strerror(errno) +
              "). Start the program in a terminal, or set KVALIKS_DISPLAY=headless.";
      if (fd_ >= 0) close(fd_);
      // Marks the descriptor as closed, so that the destructor does not close it again.
      fd_ = -1;
      return false;
    }
    if (!signals_.Install(fd_, saved_modes_)) {
      error = std::string("Cannot watch signals: ") + std::strerror(errno) + ".";
      return false;
    }
    // From here a failure has to undo the signal handlers and the modes by hand, because Stop
    // returns early while started_ is false.
    if (!screen_.Open(fd_, error)) {
      signals_.Uninstall();
      tcsetattr(fd_, TCSANOW, &saved_modes_);
      return false;
    }
    signals_.SetRestoreBytes(screen_.RestoreBytes());
    decoder_ = KeyDecoder(screen_.TerminfoKeys());
    started_ = true;
    MouseInstallDriver(MouseWanted(std::getenv("KVALIKS_MOUSE")));
    Paint(true);
    return true;
  }

  void Stop() override {
    if (!started_) return;
    // Cleared first, so that Stop runs its steps once per successful Start, also when the
    // destructor calls it again.
    started_ = false;
    screen_.Close();
    // TCSADRAIN lets the closing output reach the terminal before the modes change. The handlers
    // go last, so a signal that comes during these steps still meets them.
    tcsetattr(fd_, TCSADRAIN, &saved_modes_);
    signals_.Uninstall();
  }

  void Present() override {
    if (!started_) return;
    HandleSignals();
    Paint(false);
  }

  void WaitInput(std::chrono::milliseconds timeout) override {
    // A nested call returns at once, so the loop below never works on events_ and the decoder
    // twice at a time.
    if (!started_ || in_wait_) return;
    in_wait_ = true;
    HandleSignals();
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      auto now = Clock::now();
      // Rounded up: with 0.4 ms left poll gets 1 ms, where rounding down would give 0 and make the
      // loop spin until the deadline.
      auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
      // An unfinished sequence, such as a lone ESC byte, may be a key by itself or the start of a
      // longer one. The wait is cut to the moment when kEscTimeout settles it, even if the
      // caller's deadline is later.
      if (decoder_.Pending())
        wait = std::min(
            wait, std::chrono::ceil<std::chrono::milliseconds>(last_byte_ + kEscTimeout - now));
      // A negative timeout would make poll wait without end.
      if (wait.count() < 0) wait = std::chrono::milliseconds(0);
      // poll skips an entry whose descriptor is -1. Once the terminal is gone its descriptor would
      // be ready at every call, and the wait would take no time.
      std::array<pollfd, 2> fds{
          {{signals_.WakeFd(), POLLIN, 0}, {input_gone_ ? -1 : fd_, POLLIN, 0}}};
      int n = poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
      bool arrived = false;
      if (n > 0 && (fds[0].revents & POLLIN)) {
        signals_.DrainWake();
        HandleSignals();
        arrived = true;  // a stop request takes effect at the program's next poll
      }
      if (n > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) arrived |= ReadInput();
      // No more bytes came in time, so the decoder gives up what it holds as it stands.
      if (decoder_.Pending() && Clock::now() - last_byte_ >= kEscTimeout) {
        events_.clear();
        decoder_.Flush(events_);
        arrived |= Deliver();
      }
      // Tested after the poll, so a timeout of 0 still looks for input once.
      if (arrived || Clock::now() >= deadline) break;
    }
    in_wait_ = false;
  }

  void Tone(unsigned, unsigned) override { screen_.Bell(); }

  void LeaveText(const std::string& rows) override {
    // Asks for the descriptor and not for started_: Stop leaves the descriptor open, so the rows
    // can still be written after the screen is closed.
    if (fd_ < 0 || rows.empty()) return;
    std::string_view left(rows);
    while (!left.empty()) {
      // One write may take only part of the rows; the loop sends the rest.
      ssize_t n = write(fd_, left.data(), left.size());
      if (n <= 0) break;
      left.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  using Clock = std::chrono::steady_clock;

  // Reads what the terminal sent; true when keys or mouse changes came of it.
  bool ReadInput() {
    std::array<std::uint8_t, 4096> buf;
    ssize_t n = read(fd_, buf.data(), buf.size());
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      // The terminal is gone (hung up): the program stops as at SIGHUP.
      input_gone_ = true;
      RequestStop(SIGHUP);
      return true;
    }
    // EINTR or EAGAIN: nothing was read, and the terminal is still there.
    if (n < 0) return false;
    last_byte_ = Clock::now();
    events_.clear();
    decoder_.Feed(std::span(buf.data(), static_cast<std::size_t>(n)), events_);
    return Deliver();
  }

  // Hands the events over in order and returns true if at least one was queued. Dropped keys and
  // skipped motion do not count, so they do not end the wait in WaitInput.
  bool Deliver() {
    bool any = false, dropped = false;
    for (const InputEvent& e : events_) {
      if (const auto* k = std::get_if<BiosKey>(&e)) {
        // As the BIOS: a full buffer drops the key (and beeps, once here).
        if (BiosKeysWaiting() >= kMaxBiosKeys) {
          // Only noted here: a long paste that overflows the buffer rings the bell once, after the
          // loop.
          dropped = true;
          continue;
        }
        BiosPushKey(k->character, k->scan);
        any = true;
      } else if (const auto* m = std::get_if<MouseReport>(&e)) {
        if (!MouseDriverInstalled()) continue;
        // Motion while button changes still wait for the program is left out,
        // so a burst of motion cannot push a click out of the driver's queue.
        if (m->buttons == last_buttons_ && !TheMachine().mouse.queue.empty()) continue;
        MouseQueueChangeAtCell(m->column, m->row, m->buttons);
        last_buttons_ = m->buttons;
        any = true;
      }
    }
    if (dropped) screen_.Bell();
    return any;
  }

  void HandleSignals() {
    if (signals_.TakeSuspend()) {
      screen_.Suspend();
      // The shell gets the terminal in its own modes while the program is stopped, so they go back
      // before StopSelf.
      tcsetattr(fd_, TCSADRAIN, &saved_modes_);
      signals_.StopSelf();
      // The result is dropped on purpose: it takes the note of the continue that ended this stop,
      // which would otherwise suspend and resume the screen again below.
      signals_.TakeContinue();
      screen_.Resume();
      Paint(true);
    }
    if (signals_.TakeContinue()) {  // stopped by SIGSTOP from outside: modes may be lost
      screen_.Suspend();
      screen_.Resume();
      Paint(true);
    }
    if (signals_.TakeResize()) {
      screen_.Resize();
      Paint(true);
    }
  }

  void Paint(bool full) {
    const Machine& m = TheMachine();
    if (full) {
      screen_.Repaint();
      // Forgets the last frame, so PaintText puts every cell again.
      shown_valid_ = false;
    }
    // Graphics is tested before the size, so a small terminal shows the graphics note too.
    if (m.graphics_active) {
      PaintGraphics();
    } else if (screen_.Columns() < kColumns || screen_.Rows() < kRows) {
      PaintSmallTerminal();
    } else {
      PaintText(ComposeTextFrame(m));
    }
    screen_.Update();
    // Set at every paint, so that reporting follows the driver when it comes or goes during the
    // run.
    screen_.SetMouseReporting(MouseDriverInstalled());
  }

  void PaintText(const TextFrame& frame) {
    if (showing_ != Showing::kText) {
      screen_.Clear(0x07);
      shown_valid_ = false;
      showing_ = Showing::kText;
    }
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const FrameCell& cell = frame.At(c, r);
        // The cell already stands on the screen. shown_ may be relied on only while shown_valid_
        // holds.
        if (shown_valid_ && shown_.At(c, r) == cell) continue;
        screen_.Put(c, r, cell.character, cell.attr);
      }
    }
    // Set even when no cell changed, since the cursor can move or change shape alone.
    screen_.SetCursor(frame.cursor, frame.cursor_column, frame.cursor_row);
    shown_ = frame;
    shown_valid_ = true;
  }

  void PaintSmallTerminal() {
    const int cols = screen_.Columns(), rows = screen_.Rows();
    // The message tells the size and is centred by it, so a new size needs a new picture.
    if (showing_ == Showing::kSmall && cols == small_cols_ && rows == small_rows_) return;
    showing_ = Showing::kSmall;
    small_cols_ = cols;
    small_rows_ = rows;
    screen_.Clear(0x07);
    const auto lines = SmallTerminalMessage(cols, rows);
    // At 60 x 20 the five lines start at row (20 - 5) / 2 = 7. With 3 rows the difference is
    // negative, top becomes 0 and the loop stops after three lines.
    int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
    for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < rows; ++i) {
      // Measured after conversion, because UTF-8 takes two bytes for a Cyrillic letter and would
      // push the line to the left.
      int width = static_cast<int>(ShortString::FromUtf8(lines[i]).size());
      screen_.PutText(std::max(0, (cols - width) / 2), top + static_cast<int>(i), lines[i], 0x07);
    }
    screen_.SetCursor(CursorShape::kHidden, 0, 0);
  }

  // The graphics page goes here (an image where the terminal can show one,
  // block characters elsewhere) once the EGA presenter exists; until then a
  // note says that the program shows a picture.
  void PaintGraphics() {
    if (showing_ == Showing::kGraphics) return;
    showing_ = Showing::kGraphics;
    screen_.Clear(0x07);
    screen_.PutText(2, 1, "[графический экран / graphics screen]", 0x07);
    screen_.SetCursor(CursorShape::kHidden, 0, 0);
  }

  enum class Showing { kNothing, kText, kSmall, kGraphics };

  int fd_ = -1;
  termios saved_modes_{};
  bool started_ = false;
  bool in_wait_ = false;
  bool input_gone_ = false;
  TerminalScreen screen_;
  TerminalSignals signals_;
  KeyDecoder decoder_;
  std::vector<InputEvent> events_;
  Clock::time_point last_byte_{};
  unsigned last_buttons_ = 0;
  Showing showing_ = Showing::kNothing;
  TextFrame shown_;
  bool shown_valid_ = false;
  int small_cols_ = 0, small_rows_ = 0;
};

}  // namespace

}  // namespace pc::term

namespace pc {

std::unique_ptr<Frontend> MakeTerminalFrontend() {
  return std::make_unique<term::TerminalFrontend>();
}

}  // namespace pc
