// The program's words for the user after its end, kept by the process.
#include "platform/dos/exit_text.h"

#include <utility>

#include "platform/machine.h"

namespace pc {

void SetExitText(std::string utf8) {
  TheProcess().exit_text = std::move(utf8);
}

void AddExitText(std::string_view utf8) {
  TheProcess().exit_text.append(utf8);
}

const std::string& ExitText() {
  return TheProcess().exit_text;
}

}  // namespace pc
