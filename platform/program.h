// Running a program on the machine: the front-end is chosen, the program's
// entry runs, and on every way out (its end, Halt, a run-time error, a stop
// requested by a signal) the front-end gives the device back before anything
// is printed. A program never calls exit() itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/frontend.h"

namespace pc {

using ProgramEntry = void (*)();

struct ProgramResult {
  int exit_code = 0;
  std::string error_report;  // the run-time error report, if any
};

// For main(): the front-end named by KVALIKS_DISPLAY (terminal by default;
// headless; window where built). Prints the error report on stderr.
int RunProgram(int argc, char** argv, ProgramEntry entry);

// Runs the entry on the given front-end with the given command line
// (args[0] is the program's name). The machine is used as it is; callers
// reset it first when they want a fresh PC.
ProgramResult RunProgramOn(Frontend& frontend, std::vector<std::string> args, ProgramEntry entry);

// The front-end factories; a front-end that is not built returns nullptr.
std::unique_ptr<Frontend> MakeTerminalFrontend();
std::unique_ptr<Frontend> MakeWindowFrontend();

}  // namespace pc
