#include "tui/mouse.h"
#include "tui/screen.h"
#include "tui/state.h"

namespace tui {

void InitTextUi() {
  // The library's state as a program finds it at its start: text page 0, no
  // script playing, no hot labels or zones, the clock off, the press latch
  // clear, the saved cursor shape 0; then the mouse driver's answer.
  TextUiState& ui = TheTextUi();
  ui = TextUiState{};
  std::uint16_t buttons = 0;
  ui.mouse_present = MouseReset(buttons);
}

}  // namespace tui
