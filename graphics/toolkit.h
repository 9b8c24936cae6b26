// The graphics toolkit's start-up, fonts, display pages and graphics-mode
// mouse calls. Everything is drawn through the graphics platform library
// (platform/graph/graph.h); the mouse goes through the interrupt 33h driver
// (platform/input/mouse.h).
//
//   gfx::InitToolkit();          // once, after tui::InitTextUi()
//   gfx::StartGraphics();        // InitGraph (detect, current directory), mode 1
//   gfx::SetDrawPage(1);
//   gfx::SetTextFont(1, 0, 1, 1);  // "Litt" at its design size (3/3)
//   ... draw ...
//   gfx::SetShownPage(1);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace gfx {

// 0..9: the row of the font table (TheToolkit().font_table, graphics/state.h)
// used for texts. Row 0 is the built-in font.
using FontIndex = std::uint8_t;
inline constexpr std::size_t kFontRows = 10;

struct FontTableRow {
  int font_number;  // the graphics platform's font number (0: built-in)
  std::uint8_t x_divisor;
  std::uint8_t y_divisor;
};

// The font table before InitToolkit gives rows 1..9 their font numbers from
// InstallUserFont.
inline constexpr std::array<FontTableRow, kFontRows> kFontTableAtStart = {{
    {0, 0, 0},
    {0, 3, 3},    // Litt
    {0, 10, 10},  // Goth
    {0, 12, 12},  // Sans
    {0, 12, 17},  // Bold
    {0, 11, 11},  // Tscr
    {0, 10, 10},  // Trip
    {0, 10, 10},  // Simp
    {0, 10, 10},  // Lcom
    {0, 12, 12},  // Scri
}};

// Start-up: the toolkit's state fresh (graphics/state.h), then registers the
// nine stroked fonts (InstallUserFont "Goth", "Sans", "Bold", "Tscr", "Litt",
// "Trip", "Simp", "Lcom", "Scri" into their rows), resets the mouse and shows
// its pointer when a driver answered, then sets the idle effect's start
// values.
void InitToolkit();

// InitGraph with automatic detection and the current directory, then
// SetGraphMode(1). Checks no result.
void StartGraphics();

// SetTextStyle(font of row index, direction, 5) — (0, direction, 0) for row
// 0 — then SetUserCharSize(step_x + 2, x divisor, step_y + 2, y divisor). An
// index above 9 names no row: the call does nothing.
void SetTextFont(FontIndex index, std::uint8_t direction, std::uint8_t step_x, std::uint8_t step_y);

void SetDrawPage(std::uint8_t page);   // SetActivePage
void SetShownPage(std::uint8_t page);  // SetVisualPage

// Interrupt 33h function 0: true and the button count when a driver
// answered, false and 0 otherwise.
bool GraphMouseReset(std::uint16_t& buttons);
// Functions 1 and 2; no effect without a driver.
void GraphMouseShow();
void GraphMouseHide();

}  // namespace gfx
