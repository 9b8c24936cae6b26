// The input field's loop, its one-event step and its drawing.
#include "graphics/input_field.h"

#include "graphics/dump_key.h"
#include "graphics/idle_effect.h"
#include "graphics/input_field_edit.h"
#include "graphics/state.h"
#include "graphics/toolkit.h"
#include "platform/text/console.h"
#include "tui/screen.h"

namespace gfx {

namespace {

constexpr std::uint8_t kLeftMarker = 0x11;
constexpr std::uint8_t kRightMarker = 0x10;

void TextColours() {
  const InputFieldState& field = TheToolkit().field;
  tui::SetInk(field.colours.frame_ink);
  tui::SetPaper(field.colours.frame_paper);
}

void BlankField() {
  const InputFieldState& field = TheToolkit().field;
  TextColours();
  tui::WriteCharRun(' ', field.x, field.y, static_cast<std::uint8_t>(field.width + 4));
}

void DrawMarkers() {
  const InputFieldState& field = TheToolkit().field;
  tui::SetInk(field.colours.inner_ink);
  tui::SetPaper(field.colours.inner_paper);
  const bool left = field.first_visible > 1;
  const bool right = static_cast<int>(field.text.size()) > field.first_visible + field.width;
  tui::WriteAt(ShortString::Char(left ? kLeftMarker : ' '), field.x, field.y);
  tui::WriteAt(ShortString::Char(right ? kRightMarker : ' '), field.x + field.width + 3, field.y);
}

void PlaceCursor() {
  const InputFieldState& field = TheToolkit().field;
  pc::ConsoleGotoXY(field.x + 1 + field.cursor_column, field.y);
}

// Trailing blanks go, but never the first character.
void RemoveTrailingBlanks(ShortString& text) {
  std::size_t n = text.size();
  while (n > 1 && text[n - 1] == ' ') --n;
  text.Truncate(n);
}

}  // namespace

void DrawFieldText(bool full) {
  const InputFieldState& field = TheToolkit().field;
  GraphMouseHide();
  if (field.insert_mode)
    tui::SetCursorShape(5, 7);
  else
    tui::SetCursorShape(3, 7);
  tui::ShowCursor(false);
  if (full) {
    ShortString view = field.text.Substr(static_cast<std::size_t>(field.first_visible - 1),
                                         static_cast<std::size_t>(field.width));
    // The extra blank wipes the character left on the screen when a deletion shortens the text by
    // one; with W characters in view it falls on the cell before the right marker.
    view.Push(' ');
    tui::WriteAt(view, field.x + 2, field.y);
    GraphMouseShow();
  }
  PlaceCursor();
  tui::ShowCursor(true);
}

void FieldStep() {
  InputFieldState& field = TheToolkit().field;
  TextColours();
  tui::ShowCursor(true);
  // key still holds the previous event here, or the caller's value on the first pass, so empty
  // polls in a row draw nothing.
  if (field.key != tui::kKeyNone) DrawFieldText(field.redraw);

  field.key = GetEventOrDump();
  IdleSaverTick(field.key);

  // The idle effect may have run in between and reset the text mode, so cursor position and
  // colours are set again before a key draws anything.
  PlaceCursor();
  TextColours();
  const int width = field.width;
  switch (field.key) {
    case tui::kKeyRight:
      FieldCursorRight();
      // In the last cell the move may have scrolled the view, which the column alone does not
      // show, so the text is redrawn; with W = M it cannot scroll.
      DrawFieldText(field.cursor_column >= width && width < field.max_length);
      break;
    case tui::kKeyLeft:
      FieldCursorLeft();
      DrawFieldText(field.cursor_column <= 1);
      break;
    case tui::kKeyIns:
      field.insert_mode = !field.insert_mode;
      DrawFieldText(false);
      break;
    case tui::kKeyBackspace:
      if (field_edit::Backspace()) DrawFieldText(true);
      break;
    case tui::kKeyDel:
      if (field_edit::Delete()) DrawFieldText(true);
      break;
    case tui::kKeyHome:
      field.first_visible = 1;
      field.cursor_column = 1;
      DrawFieldText(true);
      break;
    case tui::kKeyEnd:
      field_edit::End();
      DrawFieldText(true);
      break;
    case tui::kKeyCtrlRight:
      field_edit::WordRight();
      DrawFieldText(true);
      break;
    case tui::kKeyCtrlLeft:
      field_edit::WordLeft();
      DrawFieldText(true);
      break;
    default:
      // Characters arrive as negated codes: 'A' (65) comes as -65. Codes from -1 to -31, such as
      // Ctrl-S (-19), are not text.
      if (field.key <= -32 && field.key >= -255 &&
          field_edit::Type(static_cast<std::uint8_t>(-field.key)))
        DrawFieldText(true);
      break;
  }
  GraphMouseShow();
}

ShortString InputField(int x, int y, const tui::WindowColours& colours, int width, int max_length,
                       const ShortString& initial, tui::KeyCode& key) {
  InputFieldState& field = TheToolkit().field;
  const ShortString kept = initial;
  // A fresh state also puts insert mode on and the view at the start, so nothing carries over from
  // the last field.
  field = InputFieldState{};
  field.x = x;
  field.y = y;
  field.colours = colours;
  field.width = width;
  field.max_length = max_length;
  field.text = initial;
  field.key = key;
  bool first_key = true;
  BlankField();
  do {
    DrawMarkers();
    do {
      FieldStep();
    } while (field.key == tui::kKeyNone);
    tui::ShowCursor(false);
    // FieldStep has already applied the key to the initial text: typing n on "old" gave "nold",
    // which is now cut to "n". redraw stays true, so the next step shows the new text after the
    // blanking.
    if (first_key && field.key <= -32) {
      field.text = ShortString::Char(static_cast<std::uint8_t>(-field.key));
      field.cursor_column = 2;
      field.first_visible = 1;
      BlankField();
    } else {
      // FieldStep draws the effect of later keys itself, so the next step needs only the cursor.
      field.redraw = false;
    }
    first_key = false;
    // Blanks go after every key, not just at Enter, while the cursor stays put. A blank typed
    // after "ab" leaves "ab" with the cursor at index 4; a c typed there makes Type put the blank
    // back, giving "ab c".
    RemoveTrailingBlanks(field.text);
  } while (field.key != tui::kKeyEnter && field.key != tui::kKeyEsc);
  key = field.key;
  return key == tui::kKeyEsc ? kept : field.text;
}

}  // namespace gfx
