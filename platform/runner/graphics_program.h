// Running a program that shows graphics: RunProgram (program.h) with the
// terminal's graphics page (platform/display/terminal/graphics_screen.h),
// in every form the terminal can show. Its main links graphics_runner; a
// program that shows text alone calls RunProgram and does not.
//
// The frames' large buffers (the page read whole for the blocks, their
// census, a sixel image's text) come and go with every frame: blocks of
// 128 KB and more are therefore always mapped on their own and given back
// when freed. (The C library's own rule would raise that bound to the size
// of the first such block freed, after which the next ones stay in the heap
// once freed, as memory of the program's.)
#pragma once

#include "platform/runner/program.h"

namespace pc {

int RunGraphicsProgram(int argc, char** argv, ProgramEntry entry);

}  // namespace pc
