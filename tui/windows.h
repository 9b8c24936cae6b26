// Framed, shadowed windows over saved screen regions.
//
// A window is a frame with an optional title on its top edge and a shadow one
// row below and two columns to the right. OpenWindow first saves everything
// the window and its shadow will cover; CloseWindow puts it back, so windows
// stack over a screen and come off again without redrawing what lay beneath.
// Close windows in the reverse order of opening: each saved region holds what
// lay under that window when it opened.
//
// Save, restore and free work on any rectangle (the programs save the whole
// screen at start). Coordinates are screen columns 1..80 and rows 1..25 with
// left <= right and top <= bottom; a window is at least 3 x 3 cells and fits
// on the screen with its shadow (right + 2 <= 80, bottom + 1 <= 25).
#pragma once

#include <cstdint>

#include "platform/cp866.h"
#include "platform/dos/system.h"

namespace tui {

using pc::ShortString;

// Six colours 0..15. Menus read the first four as the item colours (0, 1) and
// the highlighted item's colours (2, 3).
struct WindowColours {
  std::uint8_t frame_ink = 0;  // frame and title
  std::uint8_t frame_paper = 0;
  std::uint8_t inner_ink = 0;
  std::uint8_t inner_paper = 0;
  std::uint8_t shadow_ink = 0;
  std::uint8_t shadow_paper = 0;
};

// A saved rectangle: its cells row after row from the top, left to right,
// two bytes each (character, attribute), in a block of the program's heap.
// The owner keeps the rectangle's coordinates with it for RestoreRegion and
// FreeRegion. Empty before SaveRegion and after FreeRegion.
struct ScreenRegion {
  pc::HeapBlock block;
};

// SaveRegion and RestoreRegion copy from and to the text page
// TheTextUi().video_page (tui/state.h), at offset page * 4096 from B800:0000.
// InitTextUi, OpenWindow and CloseWindow set it to 0.

// Allocates (bottom - top + 1) * (right - left + 1) * 2 bytes and copies the
// rectangle into them, pointer hidden. Running out of heap ends the program
// with the run-time error 203. A reversed rectangle saves nothing.
void SaveRegion(int left, int top, int right, int bottom, ScreenRegion& region);
// Copies the region back to the same rectangle, pointer hidden; the region
// stays allocated. Stops at the end of the block if the rectangle is larger.
void RestoreRegion(const ScreenRegion& region, int left, int top, int right, int bottom);
// Releases the block. Touches neither the screen nor the pointer.
void FreeRegion(ScreenRegion& region, int left, int top, int right, int bottom);

// The console output window becomes that screen rectangle; the cursor goes to
// its top left cell.
void SetTextViewport(int left, int top, int right, int bottom);

// Frame (style 1 double lines, 2 single lines, any other value the character
// the frame is made of) and title in the frame colours, then the inside
// cleared in the inner colours, which stay the console's colours; the output
// window is left on the inside. A title of "N" means none. The title is
// centred: offset (right - left - length) / 2, a half going to the even
// neighbour. Drawn through the console layer, whose output window is expected
// to be the whole screen.
void DrawWindow(int style, int left, int top, int right, int bottom, const WindowColours& colours,
                const ShortString& title);
// Recolours the shadow cells in the shadow colours, characters untouched:
// row bottom + 1 from column left + 2 to right + 1, and columns right + 1 and
// right + 2 from row top + 1 to bottom + 1.
void DrawShadow(int left, int top, int right, int bottom, const WindowColours& colours);

// Saves left..right + 2, top..bottom + 1, then draws the window and its
// shadow, pointer hidden throughout. The output window is left on the inside.
void OpenWindow(ScreenRegion& region, int style, int left, int top, int right, int bottom,
                const WindowColours& colours, const ShortString& title);
// Restores and frees what OpenWindow saved for the same rectangle. Neither the
// output window nor the colours are restored.
void CloseWindow(ScreenRegion& region, int left, int top, int right, int bottom);

}  // namespace tui
