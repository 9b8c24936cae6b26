/*
 * Merges keys, mouse clicks and the clock into one non-blocking poll. A click found after the key
 * was read overwrites its code.
 */
#include "tui/events.h"

#include "platform/graph/graph.h"
#include "tui/mouse.h"
#include "tui/screen.h"
#include "tui/state.h"
#include "tui/text_dump.h"

namespace tui {

namespace {

bool TextMode() {
  return pc::GetGraphMode() < 0;
}

KeyCode LeftClickCode() {
  if (!TextMode()) return kKeyEnter;
  // Mouse units become 1-based cells: X 12, Y 16 is column 4, row 3.
  const int column = MouseX() / 4 + 1;
  const int row = MouseY() / 8 + 1;
  return HotAreaCode(column, row);
}

}  // namespace

KeyCode GetEvent() {
  KeyCode code = NextKeyCode();
  if (code == kKeyCtrlS && TextMode()) {
    Tone(500, 200);
    WriteTextScreenDump();
  }
  if (!TheTextUi().key_script_on && TheTextUi().mouse_present) {
    if (MouseLeftClick()) {
      code = LeftClickCode();
    } else if (MouseRightClick()) {
      code = kKeyEsc;
    }
  }
  RefreshClock();
  return code;
}

void WaitForEvent() {
  // Keys typed ahead must not end the wait.
  FlushInput();
  while (GetEvent() == kKeyNone) {
  }
  FlushInput();
}

}  // namespace tui
