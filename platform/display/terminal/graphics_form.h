// Which form the graphics screen takes in the user's terminal: a pure choice
// from what the terminal answered, the setting (KVALIKS_GRAPHICS) and the
// terminal's environment.
//
// - The setting, when given, decides the form. Otherwise, from the answers
//   (never from TERM alone), the first that the terminal shows of:
//   1. the kitty graphics protocol (it answered our query with OK): the image
//      is placed at a cell, never scrolls, is replaced in place and is one
//      PNG, several times smaller than the same picture in sixel;
//   2. inline images (its XTVERSION answer names iTerm2, WezTerm or mintty):
//      also a PNG placed at a cell;
//   3. sixel images (its device attributes list 4): drawn where the cursor
//      is, as big as their pixels;
//   4. block characters, which every terminal shows.
// - Inside tmux or GNU screen (tty_passthrough.h): where the terminal outside
//   answered through the multiplexer's passthrough, the kitty protocol or
//   sixel as that terminal offers them, wrapped for the passthrough (inline
//   images are not wrapped: sixel or blocks instead); otherwise sixel where
//   the multiplexer itself lists it (tmux built with sixel shows the image),
//   else blocks. A sixel or kitty image that the user forces is wrapped
//   unless the multiplexer itself offers it. tmux counts when both are set.
// - Frames wait for the terminal's answers only where it answered at all.
// - The Linux console (TERM linux...) draws half blocks, others quadrants.
#pragma once

#include <optional>
#include <string_view>

#include "platform/display/terminal/graphics_presenter.h"
#include "platform/display/terminal/graphics_screen.h"

namespace pc::term {

struct GraphicsReplies {
  bool answered = false;     // the device attributes query got an answer
  bool sixel = false;        // which listed sixel graphics
  bool kitty = false;        // the kitty graphics query was answered OK
  std::string_view version;  // the XTVERSION answer's text, empty without one
  // Inside a multiplexer: the answers above are the outer terminal's, through
  // its passthrough (false: the multiplexer's own, or none).
  bool through_multiplexer = false;
};

GraphicsPresenter::Terminal ChooseGraphicsForm(const GraphicsReplies& replies,
                                               std::optional<GraphicsKind> setting,
                                               const TerminalEnvironment& environment);

}  // namespace pc::term
