#include "tui/events.h"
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
  // The rest of the library's state as a program finds it at its start: no
  // script playing, no hot labels or zones, the clock off.
  KeyScriptOn = false;
  KeyScript = {};
  ClearHotLabels();
  HotZones = {};
  ClockOff();
}

}  // namespace tui
