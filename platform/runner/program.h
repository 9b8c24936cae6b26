// Running a program on the machine: the front-end is chosen, the program's
// entry runs, and on every way out (its end, Halt, a run-time error, a stop
// requested by a signal) the front-end gives the device back before anything
// is printed: first what the front-end leaves of the text page, then the
// program's words for after its end (platform/dos/exit_text.h) on standard
// output, then the error report on standard error. A program never calls
// exit() itself. Only a program's main() (and tests and tools that run
// programs) link the runner.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/frontend.h"

namespace pc {

namespace term {
class GraphicsScreen;
}

using ProgramEntry = void (*)();

struct ProgramResult {
  int exit_code = 0;
  std::string error_report;  // the run-time error report, if any
  std::string exit_text;     // the program's words for after its end (UTF-8)
};

// Makes the terminal's graphics page from KVALIKS_GRAPHICS and
// KVALIKS_GRAPHICS_SCALE, for a program that shows graphics
// (graphics_program.h hands it in).
using TerminalGraphicsMaker = std::unique_ptr<term::GraphicsScreen> (*)(
    const std::string& graphics_setting, const std::string& scale_setting);

// For main(): a fresh machine (ResetMachine), then the settings read once
// (settings.h), the front-end named by KVALIKS_DISPLAY picked (terminal by
// default; headless; window where it can be loaded), the mouse driver
// installed as KVALIKS_MOUSE says (not for headless runs, which have no
// mouse), and the entry run. Writes the program's exit text on stdout and the
// error report on stderr. Without `graphics` the terminal shows no graphics
// page.
int RunProgram(int argc, char** argv, ProgramEntry entry, TerminalGraphicsMaker graphics = nullptr);

// Runs the entry on the given front-end with the given command line
// (args[0] is the program's name). The machine is used as it is; callers
// reset it first when they want a fresh PC. The exit text starts empty and is
// handed back in the result, to be written by the caller.
ProgramResult RunProgramOn(Frontend& frontend, std::vector<std::string> args, ProgramEntry entry);

}  // namespace pc
