#include "platform/runner/graphics_program.h"

#include <malloc.h>

#include "platform/display/frontends.h"
#include "platform/display/terminal/graphics_screen.h"

namespace pc {

namespace {
constexpr int kMappedBlock = 128 * 1024;
}  // namespace

int RunGraphicsProgram(int argc, char** argv, ProgramEntry entry) {
  mallopt(M_MMAP_THRESHOLD, kMappedBlock);
  return RunProgram(argc, argv, entry, &MakeTerminalGraphics);
}

}  // namespace pc
