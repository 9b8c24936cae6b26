// Which form the graphics screen takes in the user's terminal: a pure choice
// from what the terminal answered, the setting (KVALIKS_GRAPHICS) and the
// terminal's environment.
//
// - The setting, when given, decides between sixel and blocks; otherwise a
//   terminal that lists sixel graphics in its answer to the device attributes
//   query gets sixel images, any other blocks.
// - Inside tmux a sixel image that the user forced although the terminal did
//   not list sixel is wrapped for tmux's passthrough.
// - Frames wait for the terminal's answers only where it answered at all.
// - The Linux console (TERM linux...) draws half blocks, others quadrants.
#pragma once

#include <optional>
#include <string_view>

#include "platform/display/terminal/terminal_graphics.h"

namespace pc::term {

struct GraphicsReplies {
  bool answered = false;  // the device attributes query got an answer
  bool sixel = false;     // which listed sixel graphics
};

struct TerminalEnvironment {
  bool in_tmux = false;   // TMUX is set
  std::string_view term;  // TERM
  ColourDepth depth = ColourDepth::k256;
};

GraphicsPresenter::Terminal ChooseGraphicsForm(const GraphicsReplies& replies,
                                               std::optional<GraphicsKind> setting,
                                               const TerminalEnvironment& environment);

}  // namespace pc::term
