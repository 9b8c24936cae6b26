#include "platform/display/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/cp866.h"
#include "platform/display/frontends.h"
#include "platform/display/terminal/capabilities.h"
#include "platform/display/terminal/graphics_form.h"
#include "platform/display/terminal/graphics_inline.h"
#include "platform/display/terminal/graphics_kitty.h"
#include "platform/display/terminal/graphics_presenter.h"
#include "platform/display/terminal/input_decoder.h"
#include "platform/display/terminal/text_frame.h"
#include "platform/display/terminal/tty_passthrough.h"
#include "platform/display/terminal/tty_screen.h"
#include "platform/display/terminal/tty_signals.h"
#include "platform/poll.h"

namespace pc::term {

std::vector<std::string> SmallTerminalMessage(int columns, int rows) {
  // Appended piece by piece: "(" + std::to_string(...) trips GCC 12's
  // -Wrestrict false positive (GCC bug 105329) in optimised builds.
  std::string size = "(";
  size += std::to_string(columns);
  size += " x ";
  size += std::to_string(rows);
  size += ')';
  return {"Окно терминала мало для программы.", "Увеличьте его до 80 x 25.",
          "The terminal window is too small.", "Please make it at least 80 x 25.", std::move(size)};
}

namespace {

// How long the terminal may take to answer a query before we go on without.
constexpr std::chrono::milliseconds kQueryWait{300};
constexpr std::chrono::milliseconds kExitReplyWait{200};

// Takes keys that arrive while the program has ended: nothing waits for them.
class DiscardInput final : public InputSink {
 public:
  bool TypeKey(BiosKey) override { return true; }
  void MouseChange(int, int, unsigned) override {}
  void MouseChangeAtCell(int, int, unsigned) override {}
  bool MouseInstalled() const override { return false; }
  bool MouseChangesWaiting() const override { return false; }
  bool KeysWaiting() const override { return false; }
};

class TerminalFrontend final : public Frontend {
 public:
  TerminalFrontend(std::optional<GraphicsKind> graphics_setting, GraphicsScale scale)
      : graphics_setting_(graphics_setting), graphics_scale_(scale) {}
  ~TerminalFrontend() override {
    Stop();
    if (fd_ >= 0) close(fd_);
  }

  bool Start(const DisplayFrame& frame, InputSink& input, std::string& error) override {
    Use(frame, input);
    fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0 || tcgetattr(fd_, &saved_modes_) != 0) {
      error = std::string("No terminal to run in (/dev/tty: ") + std::strerror(errno) +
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
    decoder_ = KeyDecoder(screen_.TerminfoKeys());
    started_ = true;
    Paint(true);
    return true;
  }

  void Stop() override {
    if (!started_) return;
    DiscardInput discard;
    input_ = &discard;
    // Answers still on their way would otherwise reach the user's shell.
    if (graphics_.GetTerminal().answers_queries)
      WaitForReplies([&] { return capabilities_.AllAnswered() || input_gone_; }, kExitReplyWait);
    started_ = false;
    if (showing_ == Showing::kGraphics) WriteAll(graphics_.LeaveBytes());
    screen_.Close();
    tcsetattr(fd_, TCSADRAIN, &saved_modes_);
    signals_.Uninstall();
    input_ = nullptr;
    frame_ = nullptr;
  }

  void Present(const DisplayFrame& frame, InputSink& input) override {
    if (!started_) return;
    Use(frame, input);
    HandleSignals();
    Paint(false);
  }

  void WaitInput(const DisplayFrame& frame, InputSink& input,
                 std::chrono::milliseconds timeout) override {
    if (!started_ || in_wait_) return;
    Use(frame, input);
    in_wait_ = true;
    HandleSignals();
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      auto now = Clock::now();
      auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
      if (decoder_.Pending())
        wait = std::min(
            wait, std::chrono::ceil<std::chrono::milliseconds>(last_byte_ + kEscTimeout - now));
      if (GraphicsFrameWaiting())
        wait =
            std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(graphics_.UntilReady(now)));
      if (wait.count() < 0) wait = std::chrono::milliseconds(0);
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
      if (decoder_.Pending() && Clock::now() - last_byte_ >= kEscTimeout) {
        events_.clear();
        decoder_.Flush(events_, &answers_);
        arrived |= Deliver();
      }
      if (GraphicsFrameWaiting()) SendGraphicsFrame();
      if (arrived || Clock::now() >= deadline) break;
    }
    in_wait_ = false;
  }

  void Tone(unsigned, unsigned) override { screen_.Bell(); }

  void LeaveText(const std::string& rows) override { WriteAll(rows); }

 private:
  using Clock = std::chrono::steady_clock;

  // The frame to show and the sink to feed, as given by the call at work.
  void Use(const DisplayFrame& frame, InputSink& input) {
    frame_ = &frame;
    input_ = &input;
  }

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
    if (n < 0) return false;
    last_byte_ = Clock::now();
    events_.clear();
    decoder_.Feed(std::span(buf.data(), static_cast<std::size_t>(n)), events_, &answers_);
    return Deliver();
  }

  void WriteAll(std::string_view bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
      ssize_t n = write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Reads input (keys go to the BIOS as usual) until `done` or the timeout.
  template <typename Done>
  void WaitForReplies(Done done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done() && !input_gone_) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      pollfd fd{fd_, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left)) > 0) ReadInput();
    }
  }

  bool Deliver() {
    for (const std::string& answer : answers_) capabilities_.Take(answer);
    answers_.clear();
    NoteReplies();
    bool any = false;
    for (const InputEvent& e : events_) {
      if (const auto* k = std::get_if<BiosKey>(&e)) {
        // Past a full BIOS buffer the key waits in the platform's queue.
        any |= input_->TypeKey(*k);
      } else if (const auto* m = std::get_if<MouseReport>(&e)) {
        if (!input_->MouseInstalled()) continue;
        // Where the mouse really is; over graphics the driver only gets the
        // page pixel, which need not be the cell when the text comes back.
        mouse_column_ = m->column;
        mouse_row_ = m->row;
        pointer_after_graphics_ = frame_->graphics;
        // Motion while button changes still wait for the program is left out,
        // so a burst of motion cannot push a click out of the driver's queue.
        if (m->buttons == last_buttons_ && input_->MouseChangesWaiting()) continue;
        if (frame_->graphics) {
          // Driver units are pixels: the page pixel under the cell's middle.
          const auto [x, y] =
              graphics_.PixelAt(m->column, m->row, frame_->page.width, frame_->page.height);
          input_->MouseChange(x, y, m->buttons);
        } else {
          input_->MouseChangeAtCell(m->column, m->row, m->buttons);
        }
        last_buttons_ = m->buttons;
        any = true;
      }
    }
    return any;
  }

  // The mouse moved over graphics, which has ended: the driver's position,
  // brought from the page's pixels, becomes the cell the mouse is on before
  // the text screen is drawn, so the pointer shows there at once.
  void PlacePointerAfterGraphics() {
    if (!pointer_after_graphics_) return;
    pointer_after_graphics_ = false;
    if (input_->MouseInstalled())
      input_->MouseChangeAtCell(mouse_column_, mouse_row_, last_buttons_);
  }

  void HandleSignals() {
    if (signals_.TakeSuspend()) {
      if (showing_ == Showing::kGraphics) WriteAll(graphics_.LeaveBytes());
      screen_.Suspend();
      tcsetattr(fd_, TCSADRAIN, &saved_modes_);
      signals_.StopSelf();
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
      // The font may have changed with the window: ask for the cell size again.
      if (graphics_decided_ && graphics_.GetTerminal().kind != GraphicsKind::kBlocks &&
          !WindowCellSize())
        WriteAll(Capabilities::CellSizeQuery(cell_query_wrapping_,
                                             graphics_.GetTerminal().kind == GraphicsKind::kSixel));
      UpdateGraphicsWindow();
      Paint(true);
    }
  }

  void Paint(bool full) {
    const DisplayFrame& m = *frame_;
    if (!m.graphics) PlacePointerAfterGraphics();
    if (full) {
      screen_.Repaint();
      shown_valid_ = false;
    }
    if (screen_.Columns() < kColumns || screen_.Rows() < kRows) {
      PaintSmallTerminal();
    } else if (m.graphics) {
      PaintGraphics(full);
    } else {
      PaintText(ComposeTextFrame(m));
    }
    screen_.Update();
    screen_.SetMouseReporting(input_->MouseInstalled());
    screen_.SetBracketedPaste(true);
  }

  void PaintText(const TextFrame& frame) {
    if (showing_ != Showing::kText) {
      if (showing_ == Showing::kGraphics) LeaveGraphics();
      screen_.Clear(0x07);
      shown_valid_ = false;
      showing_ = Showing::kText;
    }
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const FrameCell& cell = frame.At(c, r);
        if (shown_valid_ && shown_.At(c, r) == cell) continue;
        screen_.Put(c, r, cell.character, cell.attr);
      }
    }
    screen_.SetCursor(frame.cursor, frame.cursor_column, frame.cursor_row);
    shown_ = frame;
    shown_valid_ = true;
  }

  void PaintSmallTerminal() {
    const int cols = screen_.Columns(), rows = screen_.Rows();
    if (showing_ == Showing::kSmall && cols == small_cols_ && rows == small_rows_) return;
    if (showing_ == Showing::kGraphics) LeaveGraphics();
    showing_ = Showing::kSmall;
    small_cols_ = cols;
    small_rows_ = rows;
    screen_.Clear(0x07);
    const auto lines = SmallTerminalMessage(cols, rows);
    int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
    for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < rows; ++i) {
      int width = static_cast<int>(ShortString::FromUtf8(lines[i]).size());
      screen_.PutText(std::max(0, (cols - width) / 2), top + static_cast<int>(i), lines[i], 0x07);
    }
    screen_.SetCursor(CursorShape::kHidden, 0, 0);
  }

  // The visual graphics page (graphics_presenter.h). The text screen behind it
  // is cleared once; frames follow when the page changes and the pacing lets
  // them, here or from WaitInput.
  void PaintGraphics(bool full) {
    if (showing_ != Showing::kGraphics || full) {
      if (showing_ != Showing::kGraphics) screen_.Repaint();
      showing_ = Showing::kGraphics;
      screen_.Clear(0x07);
      screen_.SetCursor(CursorShape::kHidden, 0, 0);
      screen_.Update();
      graphics_.Invalidate();
    }
    if (!graphics_decided_) DecideGraphics();
    SendGraphicsFrame();
  }

  // The picture goes: kitty images are deleted (clearing the text leaves
  // them), the others go with the cleared text.
  void LeaveGraphics() {
    WriteAll(graphics_.LeaveBytes());
    screen_.Repaint();  // clears the picture away
  }

  // Asks the terminal what it can show, once, when graphics first appears,
  // so that programs without graphics never send a query. One write: the
  // kitty graphics query, XTVERSION, the device attributes last; terminals
  // answer in order, so the last answer means the others are in (or never
  // come), and only a terminal that answers nothing costs the whole wait.
  // The Linux console prints control strings it does not know as text, so
  // it gets the device attributes query alone.
  //
  // Inside tmux or GNU screen the three go to the terminal outside through
  // the multiplexer's passthrough (tty_passthrough.h), the device attributes
  // query to the multiplexer itself after them. It answers its own at once;
  // the outer terminal's answers come back to the program where the
  // passthrough works, and later: a second device attributes answer within
  // the wait says that it does and that the answers before it were the
  // outer terminal's. Tried with tmux 3.3a and screen 4.9.0 in xterm and
  // kitty: tmux with allow-passthrough off hands on nothing and nothing
  // comes back, so the wait runs out once; screen needs no setting.
  void DecideGraphics() {
    graphics_decided_ = true;
    const char* tmux = std::getenv("TMUX");
    const char* sty = std::getenv("STY");
    const char* term_env = std::getenv("TERM");
    const std::string_view term = term_env ? term_env : "";
    const bool in_tmux = tmux && *tmux;
    const bool in_screen = (sty && *sty) || term.starts_with("screen");
    const Multiplexer multiplexer = in_tmux     ? Multiplexer::kTmux
                                    : in_screen ? Multiplexer::kScreen
                                                : Multiplexer::kNone;
    WriteAll(capabilities_.Block(multiplexer, term));
    WaitForReplies([&] { return capabilities_.BlockAnswered(); }, kQueryWait);
    const bool through = capabilities_.ThroughMultiplexer();
    const TerminalReplies& r = capabilities_.Replies();
    GraphicsPresenter::Terminal t = ChooseGraphicsForm(
        {.answered = r.device_attributes > 0,
         .sixel = r.sixel,
         .kitty = r.kitty,
         .version = r.version,
         .through_multiplexer = through},
        graphics_setting_,
        {.in_tmux = in_tmux, .in_screen = in_screen, .term = term, .depth = screen_.Depth()});
    t.scale = graphics_scale_;
    t.sixel_registers = r.sixel_registers;
    t.sixel_max_width = r.sixel_max_width;
    t.sixel_max_height = r.sixel_max_height;
    // Seen through a multiplexer, the device's pixel size is the
    // multiplexer's guess (tmux says 16 x 32 a cell when it does not know):
    // the terminal outside is asked instead.
    cell_query_wrapping_ = through ? multiplexer : Multiplexer::kNone;
    if (t.kind != GraphicsKind::kBlocks && !WindowCellSize()) {
      WriteAll(Capabilities::CellSizeQuery(cell_query_wrapping_, false));
      WaitForReplies([&] { return capabilities_.CellSizeAnswered(); }, kQueryWait);
    }
    graphics_.SetTerminal(t);
    UpdateGraphicsWindow();
    // Kitty images outlive the text, sixel display mode is set with the
    // first image: a crash or signal takes them away too.
    signals_.SetRestoreBytes(graphics_.RestoreBytes() + screen_.RestoreBytes());
  }

  // A cell's size in pixels from the device, when it tells.
  std::optional<std::pair<int, int>> WindowCellSize() const {
    if (cell_query_wrapping_ != Multiplexer::kNone) return std::nullopt;
    winsize ws{};
    if (ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0 || ws.ws_xpixel == 0 ||
        ws.ws_ypixel == 0)
      return std::nullopt;
    return std::pair{ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row};
  }

  void UpdateGraphicsWindow() {
    int w = 0, h = 0;
    if (auto size = WindowCellSize()) {
      std::tie(w, h) = *size;
    } else if (capabilities_.CellSizeAnswered()) {
      w = capabilities_.Replies().cell_width;
      h = capabilities_.Replies().cell_height;
    } else if (graphics_.GetTerminal().kind == GraphicsKind::kSixel) {
      // xterm tells no cell size, but the sixel image as big as its window.
      const TerminalReplies& r = capabilities_.Replies();
      if (auto cell = CellFromSixelArea(r.sixel_max_width, r.sixel_max_height, screen_.Columns(),
                                        screen_.Rows()))
        std::tie(w, h) = *cell;
    }
    graphics_.SetWindow(screen_.Columns(), screen_.Rows(), w, h);
  }

  void NoteReplies() {
    const Capabilities::News news = capabilities_.TakeNews();
    if (news.attributes) graphics_.OnReply();
    if (news.limits && graphics_decided_) {
      const TerminalReplies& r = capabilities_.Replies();
      graphics_.SetSixelLimits(r.sixel_registers, r.sixel_max_width, r.sixel_max_height);
      UpdateGraphicsWindow();
    }
  }

  bool GraphicsFrameWaiting() const {
    return showing_ == Showing::kGraphics && frame_->graphics &&
           graphics_.Wanted(frame_->page_generation);
  }

  void SendGraphicsFrame() {
    const std::uint64_t generation = frame_->page_generation;
    const auto now = Clock::now();
    if (!graphics_.Wanted(generation) || !graphics_.Ready(now)) return;
    const std::string bytes =
        graphics_.Frame(frame_->page.Read(), frame_->palette, generation, now);
    if (bytes.empty()) return;
    WriteAll(bytes);
    if (graphics_.GetTerminal().answers_queries) capabilities_.NoteAttributesQuery();
  }

  enum class Showing { kNothing, kText, kSmall, kGraphics };

  std::optional<GraphicsKind> graphics_setting_;
  GraphicsScale graphics_scale_;
  const DisplayFrame* frame_ = nullptr;
  InputSink* input_ = nullptr;
  int fd_ = -1;
  termios saved_modes_{};
  bool started_ = false;
  bool in_wait_ = false;
  bool input_gone_ = false;
  TerminalScreen screen_;
  TerminalSignals signals_;
  KeyDecoder decoder_;
  Capabilities capabilities_;
  std::vector<InputEvent> events_;
  std::vector<std::string> answers_;
  Clock::time_point last_byte_{};
  unsigned last_buttons_ = 0;
  int mouse_column_ = 1, mouse_row_ = 1;  // the cell of the latest mouse report
  bool pointer_after_graphics_ = false;   // that report came over graphics
  Showing showing_ = Showing::kNothing;
  TextFrame shown_;
  bool shown_valid_ = false;
  int small_cols_ = 0, small_rows_ = 0;
  GraphicsPresenter graphics_;
  bool graphics_decided_ = false;
  // Where the cell size query goes: to the terminal, or through the
  // multiplexer to the terminal outside it.
  Multiplexer cell_query_wrapping_ = Multiplexer::kNone;
};

}  // namespace

}  // namespace pc::term

namespace pc {

std::unique_ptr<Frontend> MakeTerminalFrontend(const std::string& graphics_setting,
                                               const std::string& scale_setting) {
  return std::make_unique<term::TerminalFrontend>(term::GraphicsSetting(graphics_setting.c_str()),
                                                  term::GraphicsScaleSetting(scale_setting));
}

}  // namespace pc
