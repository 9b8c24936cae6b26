// Menus: a column (VerticalMenu) or a row (HorizontalMenu) of item texts with
// one item highlighted by recolouring its cells.
//
// A menu call handles one poll of input (GetEvent) and returns its KeyCode at
// once, having moved the highlight: Down / Up in a vertical menu, Right / Left
// in a horizontal one, without wrapping round at either end. A left click on
// an item selects it and returns 300 + n; a click on the item already
// selected returns Enter (-13). Every other code comes back unchanged. The
// caller loops, usually until Enter or Esc, with `selected` telling the item.
//
//   std::uint8_t selected = 1, first_draw = 1;
//   KeyCode code;
//   do code = HorizontalMenu(2, 26, 13, selected, 8, colours, texts, first_draw);
//   while (code != kKeyEnter && code != kKeyEsc);
//
// first_draw = 1 makes the call draw every item (registering item i as hot
// label i) and sets it to 0. Items are placed through the console layer while
// clicks are compared with screen cells: keep the output window at the whole
// screen around menu calls.
#pragma once

#include <array>
#include <cstdint>

#include "platform/cp866.h"
#include "tui/keys.h"
#include "tui/windows.h"

namespace tui {

inline constexpr int kMenuLength = 24;
inline constexpr std::size_t kMenuTextMax = 70;

// Item i (1..24) is entry i - 1; at most 70 characters of each are used.
// Blanks at either end belong to the item and are highlighted with it.
using MenuTexts = std::array<pc::ShortString, kMenuLength>;

// One item as the menu engine sees it: its text and the screen position of
// its first character.
struct MenuItem {
  pc::ShortString text;
  std::int16_t column = 0;
  std::int16_t row = 0;
};
using MenuItems = std::array<MenuItem, kMenuLength>;

// Item 1 at (column, row), item i gap rows below item i - 1. Colours bytes 0,
// 1 are the items' ink and paper, bytes 2, 3 the highlighted item's.
KeyCode VerticalMenu(int count, int column, int row, std::uint8_t& selected, int gap,
                     const WindowColours& colours, const MenuTexts& texts,
                     std::uint8_t& first_draw);
// Item 1 at (column, row), item i gap columns after the end of item i - 1.
KeyCode HorizontalMenu(int count, int column, int row, std::uint8_t& selected, int gap,
                       const WindowColours& colours, const MenuTexts& texts,
                       std::uint8_t& first_draw);

// The engine under both: items 1..count at their positions, vertical != 0
// choosing Down / Up as the movement keys, else Right / Left. Console colours
// are left at the normal ink and paper.
//
// Outside the programs' use: a count above 24 is taken as 24; with count 0
// nothing is drawn or moved; a selected value outside 1..count is brought to
// the nearest item; a hot-label code for an item above count is returned
// unchanged without moving the highlight.
KeyCode RunMenu(int count, std::uint8_t& selected, std::uint8_t normal_ink,
                std::uint8_t normal_paper, std::uint8_t highlight_ink, std::uint8_t highlight_paper,
                const MenuItems& items, std::uint8_t vertical, std::uint8_t& first_draw);
// The previous item back in the normal colours, then the current one in the
// highlight colours (attributes only, pointer hidden). For the same item it
// ends highlighted.
void PaintMenuHighlight(const MenuItem& previous, const MenuItem& current, std::uint8_t normal_ink,
                        std::uint8_t normal_paper, std::uint8_t highlight_ink,
                        std::uint8_t highlight_paper);

}  // namespace tui
