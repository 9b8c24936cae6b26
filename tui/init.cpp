#include "tui/mouse.h"
#include "tui/screen.h"
#include "tui/windows.h"

namespace tui {

void InitTextUi() {
  std::uint16_t buttons = 0;
  MousePresent = MouseReset(buttons);
  ResetClickLatch();
  ResetSavedCursorShape();
  VideoPage = 0;
}

}  // namespace tui
