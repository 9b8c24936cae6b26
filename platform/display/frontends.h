// The front-ends that the display offers, for the runner to choose from
// (platform/runner/program.h). Each one fills in the machine's presenting
// hook (platform/frontend.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/frontend.h"

namespace pc {

namespace term {
class GraphicsScreen;
}

// The user's terminal (platform/display/terminal/terminal.h), showing the
// graphics page on `graphics` (terminal/graphics_screen.h); without one (a
// program that shows no graphics) graphics shows nothing and the terminal is
// never asked what it can show.
std::unique_ptr<Frontend> MakeTerminalFrontend(std::unique_ptr<term::GraphicsScreen> graphics);

// The terminal's graphics page for programs that show graphics, from the
// library terminal_graphics (which alone links libpng): graphics_setting is
// KVALIKS_GRAPHICS as given: "sixel", "kitty", "inline" or "blocks" forces
// the form of the graphics screen; anything else leaves the choice to what
// the terminal answers. scale_setting is KVALIKS_GRAPHICS_SCALE: "exact"
// enlarges the page's pixels by whole numbers, "smooth" scales images
// smoothly to the whole area, anything else sharply to the largest 4:3
// picture (graphics_geometry.h).
std::unique_ptr<term::GraphicsScreen> MakeTerminalGraphics(const std::string& graphics_setting,
                                                           const std::string& scale_setting);

// An SDL2 window (platform/display/window/window.h) titled with the
// program's name (program: its path). SDL2 is opened only
// here, at run time, so that the other front-ends never load it; nullptr with
// the reason in `why` when this build has no window front-end or SDL2 cannot
// be loaded.
std::unique_ptr<Frontend> MakeWindowFrontend(const std::string& program, std::string& why);

}  // namespace pc
