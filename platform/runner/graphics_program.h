// Running a program that shows graphics: RunProgram (program.h) with the
// terminal's graphics page (platform/display/terminal/graphics_screen.h),
// in every form the terminal can show. Its main links graphics_runner; a
// program that shows text alone calls RunProgram and does not.
#pragma once

#include "platform/runner/program.h"

namespace pc {

int RunGraphicsProgram(int argc, char** argv, ProgramEntry entry);

}  // namespace pc
