#include "platform/program.h"

namespace pc {

std::unique_ptr<Frontend> MakeTerminalFrontend() { return nullptr; }

}  // namespace pc
