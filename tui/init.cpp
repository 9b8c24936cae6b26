#include "tui/screen.h"
#include "tui/mouse.h"

namespace tui {

void InitTextUi() {
  std::uint16_t buttons = 0;
  MousePresent = MouseReset(buttons);
  ResetClickLatch();
  ResetSavedCursorShape();
}

}  // namespace tui
