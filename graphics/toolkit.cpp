/*
 * Sets up the toolkit's state record and passes text, page and mouse requests on to the graphics
 * library and the mouse driver. InitToolkit has to run before SetTextFont is used with rows 1 to
 * 9, whose font numbers it fills in. StartGraphics and the page calls leave the state alone.
 */
#include "graphics/toolkit.h"

#include "graphics/idle_effect.h"
#include "graphics/state.h"

#include "platform/cp866.h"
#include "platform/graph/graph.h"
#include "platform/input/mouse.h"

namespace gfx {

using pc::operator""_cp;

namespace {
// Start values of the idle effect (100 stars, off); the idle effect's module
// fills this in.
void SetIdleSaverStartValues() {
  SetIdleSaver(100, 0);
}
}  // namespace

void InitToolkit() {
  ToolkitState& kit = TheToolkit();
  // Clears everything kept so far, so it must come before the fonts and the mouse flag are set.
  kit = ToolkitState{};
  auto& fonts = kit.font_table;
  fonts[2].font_number = pc::InstallUserFont("Goth"_cp);
  fonts[3].font_number = pc::InstallUserFont("Sans"_cp);
  fonts[4].font_number = pc::InstallUserFont("Bold"_cp);
  fonts[5].font_number = pc::InstallUserFont("Tscr"_cp);
  fonts[1].font_number = pc::InstallUserFont("Litt"_cp);
  fonts[6].font_number = pc::InstallUserFont("Trip"_cp);
  fonts[7].font_number = pc::InstallUserFont("Simp"_cp);
  fonts[8].font_number = pc::InstallUserFont("Lcom"_cp);
  fonts[9].font_number = pc::InstallUserFont("Scri"_cp);

  std::uint16_t buttons = 0;  // the count is not kept
  kit.graph_mouse_present = GraphMouseReset(buttons);
  if (kit.graph_mouse_present) GraphMouseShow();

  SetIdleSaverStartValues();
}

void StartGraphics() {
  int driver = pc::kDetect;
  int mode = 0;
  pc::InitGraph(driver, mode, pc::ShortString());
  // Replaces the mode that detection picked in InitGraph.
  pc::SetGraphMode(1);
}

void SetTextFont(FontIndex index, std::uint8_t direction, std::uint8_t step_x,
                 std::uint8_t step_y) {
  const auto& fonts = TheToolkit().font_table;
  // An unknown index changes nothing in the library.
  if (index >= fonts.size()) return;
  const FontTableRow& row = fonts[index];
  if (index != 0)
    pc::SetTextStyle(row.font_number, direction, 5);
  else
    pc::SetTextStyle(0, direction, 0);
  // The character size is a fraction: step_x = 4 gives a width of 6 / x_divisor. Adding 2 keeps
  // the multiplier above zero for step 0.
  pc::SetUserCharSize(step_x + 2, row.x_divisor, step_y + 2, row.y_divisor);
}

void SetDrawPage(std::uint8_t page) {
  pc::SetActivePage(page);
}
void SetShownPage(std::uint8_t page) {
  pc::SetVisualPage(page);
}

bool GraphMouseReset(std::uint16_t& buttons) {
  const pc::MouseResetResult r = pc::MouseDriverReset();
  // With ax = 0 no driver answered, so bx is ignored and the count is 0.
  buttons = r.ax != 0 ? r.bx : 0;
  return r.ax != 0;
}

void GraphMouseShow() {
  pc::MouseDriverShow();
}
void GraphMouseHide() {
  pc::MouseDriverHide();
}

}  // namespace gfx
