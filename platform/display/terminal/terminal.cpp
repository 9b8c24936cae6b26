#include "platform/display/terminal/terminal.h"

#include <poll.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/display/frontends.h"
#include "platform/display/terminal/capabilities.h"
#include "platform/display/terminal/graphics_screen.h"
#include "platform/display/terminal/input_pump.h"
#include "platform/display/terminal/text_painter.h"
#include "platform/display/terminal/tty_passthrough.h"
#include "platform/display/terminal/tty_session.h"

namespace pc::term {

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

class TerminalFrontend final : public Frontend, private PagePointer {
 public:
  // Graphics on `graphics`, or on none when it is null.
  explicit TerminalFrontend(std::unique_ptr<GraphicsScreen> graphics)
      : graphics_(graphics ? std::move(graphics) : NoGraphics()) {}
  ~TerminalFrontend() override { Stop(); }

  bool Start(const DisplayFrame& frame, InputSink& input, std::string& error) override {
    const Call call(*this, &frame, input);
    if (!session_.Open(error)) return false;
    pump_.UseKeys(session_.TerminfoKeys());
    started_ = true;
    AskColours();
    Paint(true);
    return true;
  }

  void Stop() override {
    if (!started_) return;
    DiscardInput discard;
    const Call call(*this, nullptr, discard);
    // Answers still on their way would otherwise reach the user's shell.
    if (graphics_->AnswersQueries() || colours_asked_)
      WaitForReplies([&] { return capabilities_.AllAnswered(); }, kExitReplyWait);
    started_ = false;
    if (graphics_shown_) session_.Write(graphics_->LeaveBytes());
    session_.Close();
  }

  void Present(const DisplayFrame& frame, InputSink& input) override {
    if (!started_) return;
    const Call call(*this, &frame, input);
    FollowSignals();
    Paint(false);
  }

  void WaitInput(const DisplayFrame& frame, InputSink& input,
                 std::chrono::milliseconds timeout) override {
    if (!started_ || in_wait_) return;
    const Call call(*this, &frame, input);
    in_wait_ = true;
    FollowSignals();
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      const auto now = Clock::now();
      auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
      if (const auto due = pump_.FlushDue())
        wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(*due - now));
      if (GraphicsFrameWaiting())
        wait = std::min(wait,
                        std::chrono::ceil<std::chrono::milliseconds>(graphics_->UntilReady(now)));
      if (wait.count() < 0) wait = std::chrono::milliseconds(0);
      std::array<pollfd, 2> fds{
          {{session_.WakeFd(), POLLIN, 0}, {pump_.InputGone() ? -1 : session_.Fd(), POLLIN, 0}}};
      const int n = poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
      bool arrived = false;
      if (n > 0 && (fds[0].revents & POLLIN)) {
        session_.DrainWake();
        FollowSignals();
        arrived = true;  // a stop request takes effect at the program's next poll
      }
      if (n > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
        arrived |= Pumped(pump_.Read(session_.Fd(), Clock::now(), Target()));
      arrived |= Pumped(pump_.Tick(Clock::now(), Target()));
      if (colours_told_) Paint(false);
      if (GraphicsFrameWaiting()) SendGraphicsFrame();
      if (arrived || Clock::now() >= deadline) break;
    }
    in_wait_ = false;
  }

  void Tone(unsigned, unsigned) override { session_.Bell(); }

  void LeaveText(const std::string& rows) override { session_.Write(rows); }

 private:
  using Clock = std::chrono::steady_clock;

  // The frame to show and the sink to feed, for the length of one call of
  // the machine's.
  class Call {
   public:
    Call(TerminalFrontend& f, const DisplayFrame* frame, InputSink& input) : f_(f) {
      f_.frame_ = frame;
      f_.input_ = &input;
    }
    ~Call() {
      f_.frame_ = nullptr;
      f_.input_ = nullptr;
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    TerminalFrontend& f_;
  };

  // Where the pump delivers: over graphics, mouse reports land on the page.
  InputPump::Target Target() { return {*input_, frame_ && frame_->graphics ? this : nullptr}; }
  std::pair<int, int> PixelAt(int column, int row) const override {
    return graphics_->PixelAt(column, row, frame_->page.width, frame_->page.height);
  }

  // After the pump: what the terminal answered reaches the graphics screen.
  bool Pumped(bool arrived) {
    const Capabilities::News news = capabilities_.TakeNews();
    if (news.colours) colours_told_ = true;
    if (news.attributes) graphics_->OnReply();
    if (news.limits && graphics_decided_) {
      const TerminalReplies& r = capabilities_.Replies();
      graphics_->SetSixelLimits(r.sixel_registers, r.sixel_max_width, r.sixel_max_height);
      UpdateGraphicsWindow();
    }
    return arrived;
  }

  // Reads input (keys go to the BIOS as usual) until `done`, the timeout or
  // the device's end.
  template <typename Done>
  void WaitForReplies(Done done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done() && !pump_.InputGone()) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      pollfd fd{session_.Fd(), POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left)) > 0)
        Pumped(pump_.Read(session_.Fd(), Clock::now(), Target()));
    }
  }

  void FollowSignals() {
    if (session_.TakeSuspend()) {
      if (graphics_shown_) session_.Write(graphics_->LeaveBytes());
      session_.GiveBack();
      session_.StopUntilContinued();
      session_.TakeBack();
      Paint(true);
    }
    if (session_.TakeContinue()) {  // stopped by SIGSTOP from outside: modes may be lost
      session_.Reassert();
      Paint(true);
    }
    if (session_.TakeResize()) {
      session_.FollowSize();
      // The font may have changed with the window: ask for the cell size again.
      if (graphics_decided_ && graphics_->PlacesImages() && !WindowCellSize())
        session_.Write(Capabilities::CellSizeQuery(cell_query_wrapping_, graphics_->ShowsSixel()));
      UpdateGraphicsWindow();
      Paint(true);
    }
  }

  // The frame on the screen: the text page (or the message of a screen too
  // small), or the graphics page.
  void Paint(bool full) {
    const DisplayFrame& m = *frame_;
    TerminalScreen& screen = session_.Screen();
    if (!m.graphics) pump_.PlacePointerAfterGraphics(*input_);
    if (colours_told_) {
      // More colours than the description's: everything is drawn again in them.
      colours_told_ = false;
      screen.UseColours(DepthOfColours(capabilities_.Replies().colours));
      painter_.Invalidate();
      full |= graphics_shown_;
    }
    if (full) {
      screen.Repaint();
      painter_.Invalidate();
    }
    if (painter_.TooSmall() || !m.graphics) {
      if (graphics_shown_) LeaveGraphics();
      painter_.Paint(m);
      screen.Update();
    } else {
      PaintGraphics(full);  // the text screen behind stays as it was blanked
    }
    session_.SetMouseReporting(input_->MouseInstalled());
    session_.SetBracketedPaste(true);
  }

  // The colours, asked at the start where TERM's description knows fewer
  // than 256 (xterm's own TERM=xterm knows 8; with 256 the fixed ones
  // serve): the queries go out just before the first screen and nothing
  // waits for them; the screen is drawn again in the colours told when
  // their answers come. COLORTERM=truecolor (or 24bit) tells direct colour
  // without a question.
  void AskColours() {
    TerminalScreen& screen = session_.Screen();
    if (screen.Depth() >= ColourDepth::k256) return;
    const char* colorterm = std::getenv("COLORTERM");
    const std::string_view told = colorterm ? colorterm : "";
    if (told == "truecolor" || told == "24bit") {
      screen.UseColours(ColourDepth::kDirect);
      return;
    }
    const char* term_env = std::getenv("TERM");
    const std::string ask = capabilities_.ColourBlock(term_env ? term_env : "");
    if (ask.empty()) return;
    session_.Write(ask);
    colours_asked_ = true;
  }

  // The visual graphics page (graphics_screen.h). The text screen behind it
  // is cleared once; frames follow when the page changes and the pacing lets
  // them, here or from WaitInput.
  void PaintGraphics(bool full) {
    TerminalScreen& screen = session_.Screen();
    if (!graphics_shown_ || full) {
      if (!graphics_shown_) screen.Repaint();
      graphics_shown_ = true;
      painter_.Blank();
      screen.Update();
      graphics_->Invalidate();
    }
    if (!graphics_decided_) DecideGraphics();
    SendGraphicsFrame();
  }

  // The picture goes: kitty images are deleted (clearing the text leaves
  // them), the others go with the cleared text.
  void LeaveGraphics() {
    session_.Write(graphics_->LeaveBytes());
    session_.Screen().Repaint();  // clears the picture away
    graphics_shown_ = false;
  }

  // Asks the terminal what it can show, once, when graphics first appears,
  // so that programs without graphics never send a query: the block of
  // capabilities.h in one write, then the cell size where the device does
  // not tell it. Only a terminal that answers nothing costs the whole wait.
  //
  // Inside tmux or GNU screen the outer terminal's answers come back to the
  // program where the passthrough works, after the multiplexer's own.
  // Tried with tmux 3.3a and screen 4.9.0 in xterm and kitty: tmux with
  // allow-passthrough off hands on nothing and nothing comes back, so the
  // wait runs out once; screen needs no setting.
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
    session_.Write(capabilities_.Block(multiplexer, term));
    WaitForReplies([&] { return capabilities_.BlockAnswered(); }, kQueryWait);
    const bool through = capabilities_.ThroughMultiplexer();
    graphics_->Choose(capabilities_.Replies(), through,
                      {.in_tmux = in_tmux,
                       .in_screen = in_screen,
                       .term = term,
                       .depth = session_.Screen().Depth()});
    // Seen through a multiplexer, the device's pixel size is the
    // multiplexer's guess (tmux says 16 x 32 a cell when it does not know):
    // the terminal outside is asked instead.
    cell_query_wrapping_ = through ? multiplexer : Multiplexer::kNone;
    if (graphics_->PlacesImages() && !WindowCellSize()) {
      session_.Write(Capabilities::CellSizeQuery(cell_query_wrapping_, false));
      WaitForReplies([&] { return capabilities_.CellSizeAnswered(); }, kQueryWait);
    }
    UpdateGraphicsWindow();
    // Kitty images outlive the text, sixel display mode is set with the
    // first image: a crash or signal takes them away too.
    session_.SetRestoreBytes(graphics_->RestoreBytes());
  }

  // A cell's size in pixels from the device, when it tells.
  std::optional<std::pair<int, int>> WindowCellSize() const {
    if (cell_query_wrapping_ != Multiplexer::kNone) return std::nullopt;
    return session_.DeviceCellSize();
  }

  // The window and its cell as the device or the terminal told it.
  void UpdateGraphicsWindow() {
    const TerminalScreen& screen = session_.Screen();
    std::optional<std::pair<int, int>> cell = WindowCellSize();
    if (!cell && capabilities_.CellSizeAnswered())
      cell = {capabilities_.Replies().cell_width, capabilities_.Replies().cell_height};
    graphics_->SetWindow(screen.Columns(), screen.Rows(), cell);
  }

  bool GraphicsFrameWaiting() const {
    return graphics_shown_ && frame_->graphics && graphics_->Wanted(frame_->page_generation);
  }

  void SendGraphicsFrame() {
    const auto now = Clock::now();
    if (!graphics_->Wanted(frame_->page_generation) ||
        graphics_->UntilReady(now) > Clock::duration::zero())
      return;
    const std::string bytes = graphics_->Frame(*frame_, now);
    if (bytes.empty()) return;
    session_.Write(bytes);
    if (graphics_->AnswersQueries()) capabilities_.NoteAttributesQuery();
  }

  std::unique_ptr<GraphicsScreen> graphics_;
  const DisplayFrame* frame_ = nullptr;  // of the call at work
  InputSink* input_ = nullptr;
  bool started_ = false;
  bool in_wait_ = false;
  TtySession session_;
  Capabilities capabilities_;
  InputPump pump_{capabilities_};
  TextPainter painter_{session_.Screen()};
  bool graphics_shown_ = false;
  bool graphics_decided_ = false;
  bool colours_asked_ = false;  // the colour queries went out
  bool colours_told_ = false;   // an answer told more colours, not yet drawn in
  // Where the cell size query goes: to the terminal, or through the
  // multiplexer to the terminal outside it.
  Multiplexer cell_query_wrapping_ = Multiplexer::kNone;
};

}  // namespace

}  // namespace pc::term

namespace pc {

std::unique_ptr<Frontend> MakeTerminalFrontend(std::unique_ptr<term::GraphicsScreen> graphics) {
  return std::make_unique<term::TerminalFrontend>(std::move(graphics));
}

}  // namespace pc
