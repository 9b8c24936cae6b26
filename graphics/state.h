// The graphics toolkit's state: one record for the whole program, reached
// through TheToolkit(). InitToolkit (graphics/toolkit.h) gives the program a
// fresh one at its start; nothing else in the toolkit keeps anything between
// calls.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/idle_effect.h"
#include "graphics/input_field.h"
#include "graphics/toolkit.h"

namespace gfx {

struct ToolkitState {
  // The fonts by FontIndex; InitToolkit fills in the font numbers of rows 1
  // to 9 (graphics/toolkit.h).
  std::array<FontTableRow, kFontRows> font_table = kFontTableAtStart;
  // Whether a mouse driver answered InitToolkit's GraphMouseReset.
  bool graph_mouse_present = false;
  // The idle effect's timer (graphics/idle_effect.h).
  IdleSaverState idle_saver;
  // The input field being edited (graphics/input_field.h).
  InputFieldState field;
  // The idle effect's random generator (graphics/idle_effect_frame.h).
  std::uint32_t star_seed = 0;
};

// The program's one instance.
ToolkitState& TheToolkit();

}  // namespace gfx
