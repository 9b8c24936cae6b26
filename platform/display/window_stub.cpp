#include "platform/program.h"

namespace pc {

// The window front-end is not part of this build.
std::unique_ptr<Frontend> MakeWindowFrontend() { return nullptr; }

}  // namespace pc
