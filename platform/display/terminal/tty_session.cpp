/*
 * Holds one terminal descriptor and ties the signal handlers and the screen to it. Opening goes
 * device, saved modes, handlers, screen, and a failing screen undoes the handlers and modes.
 * Closing runs the other way but keeps the descriptor, which the next Open() or the destructor
 * closes.
 */
#include "platform/display/terminal/tty_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc::term {

TtySession::~TtySession() {
  Close();
  if (fd_ >= 0) close(fd_);
}

bool TtySession::Open(std::string& error, const char* device) {
  if (open_) return true;
  if (fd_ >= 0) close(fd_);
  fd_ = open(device, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0 || tcgetattr(fd_, &saved_modes_) != 0) {
    // Built before close() below, which could change errno.
    error = std::string("No terminal to run in (") + device + ": " + std::strerror(errno) +
            "). Start the program in a terminal, or set KVALIKS_DISPLAY=headless.";
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return false;
  }
  if (!signals_.Install(fd_, saved_modes_)) {
    error = std::string("Cannot watch signals: ") + std::strerror(errno) + ".";
    return false;
  }
  if (!screen_.Open(fd_, error)) {
    signals_.Uninstall();
    tcsetattr(fd_, TCSANOW, &saved_modes_);
    return false;
  }
  signals_.SetRestoreBytes(screen_.RestoreBytes());
  open_ = true;
  return true;
}

void TtySession::Close() {
  if (!open_) return;
  open_ = false;
  screen_.Close();
  // Waits for the screen's last output; the crash handler stays installed until the modes are
  // back.
  tcsetattr(fd_, TCSADRAIN, &saved_modes_);
  signals_.Uninstall();
}

void TtySession::Write(std::string_view bytes) const {
  while (fd_ >= 0 && !bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // After a short write only the rest is sent: 4 of 10 bytes taken leaves 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::optional<std::pair<int, int>> TtySession::DeviceCellSize() const {
  winsize ws{};
  if (fd_ < 0 || ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0 ||
      ws.ws_xpixel == 0 || ws.ws_ypixel == 0)
    return std::nullopt;
  // Whole pixels, remainder dropped: 1285 across 80 columns gives 16.
  return std::pair{ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row};
}

void TtySession::SetRestoreBytes(std::string_view before_screen) {
  // Replaces the stored bytes whole, so the screen's are appended again; of the 512 kept, a
  // 500-byte prefix leaves them 12.
  signals_.SetRestoreBytes(std::string(before_screen) + screen_.RestoreBytes());
}

void TtySession::GiveBack() {
  screen_.Suspend();
  tcsetattr(fd_, TCSADRAIN, &saved_modes_);
}

void TtySession::StopUntilContinued() {
  signals_.StopSelf();
  signals_.TakeContinue();  // our own continue: nothing to follow
}

void TtySession::TakeBack() {
  screen_.Resume();
}

void TtySession::Reassert() {
  screen_.Suspend();
  screen_.Resume();
}

}  // namespace pc::term
