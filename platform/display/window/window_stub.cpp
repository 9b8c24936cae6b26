#include "platform/display/frontends.h"

namespace pc {

// The window front-end is not part of this build.
std::unique_ptr<Frontend> MakeWindowFrontend(const std::string&, bool, std::string& why) {
  why = "The window front-end is not part of this build.";
  return nullptr;
}

}  // namespace pc
