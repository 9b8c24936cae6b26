/*
 * Passes MakeTerminalGraphics to RunProgram, which calls it only when the terminal front-end is
 * chosen.
 */
#include "platform/runner/graphics_program.h"

#include "platform/display/frontends.h"
#include "platform/display/terminal/graphics_screen.h"

namespace pc {

int RunGraphicsProgram(int argc, char** argv, ProgramEntry entry) {
  return RunProgram(argc, argv, entry, &MakeTerminalGraphics);
}

}  // namespace pc
