// Clickable places of the text screen: hot labels (texts registered by
// WriteHotLabel, which is how menu items take clicks) and hot zones.
//
// A left click on a text screen is looked up in the hot zones first, then in
// the hot labels; the first entry whose rectangle holds the clicked cell
// decides: a zone gives its own code, hot label n gives 300 + n. Both tables
// belong to the whole program (TheTextUi(), tui/state.h); the menu that drew
// last owns the hot labels. The library has no operation that adds zones: a
// program (or a test) fills TheTextUi().hot_zones itself.
#pragma once

#include <array>
#include <cstdint>

#include "platform/cp866.h"
#include "tui/keys.h"

namespace tui {

inline constexpr int kHotTableLength = 40;

// Screen cells left..right, top..bottom (1-based, inclusive).
struct HotLabel {
  std::int16_t left = 0, top = 0, right = 0, bottom = 0;
};
struct HotZone {
  std::int16_t left = 0, top = 0, right = 0, bottom = 0;
  KeyCode code = 0;  // what a click in the zone gives
};

// Entries 1..count are in use (entry n is entries[n - 1]); a count outside
// 0..40 is read as the nearest of the two.
struct HotLabelTable {
  std::array<HotLabel, kHotTableLength> entries{};
  int count = 0;
};
struct HotZoneTable {
  std::array<HotZone, kHotTableLength> entries{};
  int count = 0;
};

void ClearHotLabels();
// Registers the text as the next hot label at the console cursor (cursor
// column .. cursor column + length - 1 of the cursor row, relative to the
// output window, which menus keep at the whole screen) and writes it there in
// the current colours, pointer hidden. With 40 labels registered the text is
// still written but not registered.
void WriteHotLabel(const pc::ShortString& text);

// The code of a left click at a screen cell: the first matching zone's code,
// else 300 + n for the first matching hot label n, else 0.
KeyCode HotAreaCode(int column, int row);

}  // namespace tui
