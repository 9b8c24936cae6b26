// The text-mode library's state: one record for the whole program, reached
// through TheTextUi(). InitTextUi (tui/screen.h) gives the program a fresh
// one at its start; nothing else in the library keeps anything between calls.
//
// Programs and tests may fill the hot zones and the key script themselves
// (tui/hot_areas.h, tui/key_script.h); the rest belongs to the library's
// operations.
#pragma once

#include <cstdint>

#include "tui/clock.h"
#include "tui/hot_areas.h"
#include "tui/key_script.h"

namespace tui {

struct TextUiState {
  // Whether a mouse driver answered InitTextUi's MouseReset (tui/mouse.h).
  bool mouse_present = false;
  // The press latch shared by MouseLeftClick and MouseRightClick: set by a
  // report, cleared by the first query that finds no button down.
  bool click_latch = false;
  // The shape ShowCursor(false) remembered (tui/screen.h): start line in the
  // high byte, end line in the low byte; overwritten by every hide.
  std::uint16_t saved_cursor_shape = 0;
  // The text page that SaveRegion and RestoreRegion copy from and to
  // (tui/windows.h).
  std::uint8_t video_page = 0;
  // The key script and whether it plays (tui/key_script.h).
  KeyScriptState key_script;
  bool key_script_on = false;
  // The clickable places of the text screen (tui/hot_areas.h).
  HotLabelTable hot_labels;
  HotZoneTable hot_zones;
  // The on-screen clock (tui/clock.h).
  ClockState clock;
};

// The program's one instance.
TextUiState& TheTextUi();

}  // namespace tui
