#include "graphics/toolkit.h"

#include "graphics/idle_effect.h"

#include "platform/cp866.h"
#include "platform/graph/graph.h"
#include "platform/input/mouse.h"

namespace gfx {

using pc::operator""_cp;

namespace {
constexpr std::array<FontTableRow, 10> kFreshFontTable = {{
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

// Start values of the idle effect (100 stars, off); the idle effect's module
// fills this in.
void SetIdleSaverStartValues() {
  SetIdleSaver(100, 0);
}
}  // namespace

std::array<FontTableRow, 10> FontTable = kFreshFontTable;
bool GraphMousePresent = false;
std::uint16_t GraphMouseButtons = 0;

void InitToolkit() {
  FontTable = kFreshFontTable;
  FontTable[2].font_number = pc::InstallUserFont("Goth"_cp);
  FontTable[3].font_number = pc::InstallUserFont("Sans"_cp);
  FontTable[4].font_number = pc::InstallUserFont("Bold"_cp);
  FontTable[5].font_number = pc::InstallUserFont("Tscr"_cp);
  FontTable[1].font_number = pc::InstallUserFont("Litt"_cp);
  FontTable[6].font_number = pc::InstallUserFont("Trip"_cp);
  FontTable[7].font_number = pc::InstallUserFont("Simp"_cp);
  FontTable[8].font_number = pc::InstallUserFont("Lcom"_cp);
  FontTable[9].font_number = pc::InstallUserFont("Scri"_cp);

  GraphMousePresent = GraphMouseReset(GraphMouseButtons);
  if (GraphMousePresent) GraphMouseShow();

  SetIdleSaverStartValues();
}

void StartGraphics() {
  int driver = pc::kDetect;
  int mode = 0;
  pc::InitGraph(driver, mode, pc::ShortString());
  pc::SetGraphMode(1);
}

void SetTextFont(FontIndex index, std::uint8_t direction, std::uint8_t step_x,
                 std::uint8_t step_y) {
  if (index >= FontTable.size()) return;
  const FontTableRow& row = FontTable[index];
  if (index != 0)
    pc::SetTextStyle(row.font_number, direction, 5);
  else
    pc::SetTextStyle(0, direction, 0);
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
