// The graphics page in the terminal, as the terminal front-end sees it: the
// one part that only a program that shows graphics links. The forms and
// their encoders (graphics_presenter.h and the graphics_* files beside it)
// live in the library terminal_graphics, which alone needs libpng; a
// program that shows text alone gets NoGraphics(), which sends nothing.
//
// The front-end asks the terminal's capabilities (capabilities.h) when
// graphics first appears, lets the screen choose its form from the answers
// (Choose), and from then on hands it the window, the frames of the visual
// page as the pacing lets them, and the mouse reports to place on the page.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/display/terminal/capabilities.h"
#include "platform/display/terminal/text_colours.h"
#include "platform/frame.h"

namespace pc::term {

// Where the terminal runs.
struct TerminalEnvironment {
  bool in_tmux = false;    // TMUX is set
  bool in_screen = false;  // STY is set, or TERM is screen...
  std::string_view term;   // TERM
  ColourDepth depth = ColourDepth::k256;
};

class GraphicsScreen {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~GraphicsScreen() = default;
  GraphicsScreen() = default;
  GraphicsScreen(const GraphicsScreen&) = delete;
  GraphicsScreen& operator=(const GraphicsScreen&) = delete;

  // The form, once, from what the terminal answered; through_multiplexer:
  // the answers came from the terminal outside tmux or GNU screen.
  virtual void Choose(const TerminalReplies& replies, bool through_multiplexer,
                      const TerminalEnvironment& environment) = 0;
  // Whether the form places an image by the cell's size in pixels (it is
  // asked for where the device does not tell it), and whether it is sixel
  // (whose limits are asked again after a resize).
  virtual bool PlacesImages() const = 0;
  virtual bool ShowsSixel() const = 0;
  // Whether frames wait for the terminal's answers (it answered at all).
  virtual bool AnswersQueries() const = 0;
  // The window in cells, and a cell in pixels where the device or the
  // terminal told it (nullopt: the form judges it as it can).
  virtual void SetWindow(int columns, int rows, std::optional<std::pair<int, int>> cell) = 0;
  // What the terminal said of its sixel images since Choose.
  virtual void SetSixelLimits(int registers, int max_width, int max_height) = 0;
  // A device attributes answer arrived.
  virtual void OnReply() = 0;

  // The terminal's screen no longer shows the last frame: the next is whole.
  virtual void Invalidate() = 0;
  // Whether the page of this generation still has to be shown, and how long
  // until a frame may go.
  virtual bool Wanted(std::uint64_t page_generation) const = 0;
  virtual Clock::duration UntilReady(Clock::time_point now) const = 0;
  // The bytes that show the frame record's visual page; empty when the
  // terminal shows it already.
  virtual std::string Frame(const DisplayFrame& frame, Clock::time_point now) = 0;
  // The bytes that take the picture away where clearing the text does not.
  virtual std::string LeaveBytes() = 0;
  // What LeaveBytes sends when there is something to take away: for the
  // terminal's restore on signals and crashes.
  virtual std::string RestoreBytes() const = 0;
  // The page pixel under the middle of a 1-based cell.
  virtual std::pair<int, int> PixelAt(int column, int row, int page_width,
                                      int page_height) const = 0;
};

// For programs without graphics: no form, no frames, no bytes; a mouse
// report over graphics lands under its cell of 80 x 25.
std::unique_ptr<GraphicsScreen> NoGraphics();

}  // namespace pc::term
