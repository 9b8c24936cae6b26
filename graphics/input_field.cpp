// The input field's loop, its one-event step and its drawing.
#include "graphics/input_field.h"

#include "graphics/dump_key.h"
#include "graphics/idle_effect.h"
#include "graphics/input_field_edit.h"
#include "graphics/toolkit.h"
#include "platform/text/console.h"
#include "tui/screen.h"

namespace gfx {

InputFieldState Field;

namespace {

constexpr std::uint8_t kLeftMarker = 0x11;
constexpr std::uint8_t kRightMarker = 0x10;

void TextColours() {
  tui::SetInk(Field.colours.frame_ink);
  tui::SetPaper(Field.colours.frame_paper);
}

void BlankField() {
  TextColours();
  tui::WriteCharRun(' ', Field.x, Field.y, static_cast<std::uint8_t>(Field.width + 4));
}

void DrawMarkers() {
  tui::SetInk(Field.colours.inner_ink);
  tui::SetPaper(Field.colours.inner_paper);
  const bool left = Field.first_visible > 1;
  const bool right = static_cast<int>(Field.text.size()) > Field.first_visible + Field.width;
  tui::WriteAt(ShortString::Char(left ? kLeftMarker : ' '), Field.x, Field.y);
  tui::WriteAt(ShortString::Char(right ? kRightMarker : ' '), Field.x + Field.width + 3, Field.y);
}

void PlaceCursor() {
  pc::ConsoleGotoXY(Field.x + 1 + Field.cursor_column, Field.y);
}

// Trailing blanks go, but never the first character.
void RemoveTrailingBlanks(ShortString& text) {
  std::size_t n = text.size();
  while (n > 1 && text[n - 1] == ' ') --n;
  text.Truncate(n);
}

}  // namespace

void DrawFieldText(bool full) {
  GraphMouseHide();
  if (Field.insert_mode)
    tui::SetCursorShape(5, 7);
  else
    tui::SetCursorShape(3, 7);
  tui::ShowCursor(false);
  if (full) {
    ShortString view = Field.text.Substr(static_cast<std::size_t>(Field.first_visible - 1),
                                         static_cast<std::size_t>(Field.width));
    view.Push(' ');
    tui::WriteAt(view, Field.x + 2, Field.y);
    GraphMouseShow();
  }
  PlaceCursor();
  tui::ShowCursor(true);
}

void FieldStep() {
  TextColours();
  tui::ShowCursor(true);
  if (Field.key != tui::kKeyNone) DrawFieldText(Field.redraw);

  Field.key = GetEventOrDump();
  IdleSaverTick(Field.key);

  PlaceCursor();
  TextColours();
  const int width = Field.width;
  switch (Field.key) {
    case tui::kKeyRight:
      FieldCursorRight();
      DrawFieldText(Field.cursor_column >= width && width < Field.max_length);
      break;
    case tui::kKeyLeft:
      FieldCursorLeft();
      DrawFieldText(Field.cursor_column <= 1);
      break;
    case tui::kKeyIns:
      Field.insert_mode = !Field.insert_mode;
      DrawFieldText(false);
      break;
    case tui::kKeyBackspace:
      if (field_edit::Backspace()) DrawFieldText(true);
      break;
    case tui::kKeyDel:
      if (field_edit::Delete()) DrawFieldText(true);
      break;
    case tui::kKeyHome:
      Field.first_visible = 1;
      Field.cursor_column = 1;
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
      if (Field.key <= -32 && Field.key >= -255 &&
          field_edit::Type(static_cast<std::uint8_t>(-Field.key)))
        DrawFieldText(true);
      break;
  }
  GraphMouseShow();
}

ShortString InputField(int x, int y, const tui::WindowColours& colours, int width, int max_length,
                       const ShortString& initial, tui::KeyCode& key) {
  const ShortString kept = initial;
  Field = InputFieldState{};
  Field.x = x;
  Field.y = y;
  Field.colours = colours;
  Field.width = width;
  Field.max_length = max_length;
  Field.text = initial;
  Field.key = key;
  bool first_key = true;
  BlankField();
  do {
    DrawMarkers();
    do {
      FieldStep();
    } while (Field.key == tui::kKeyNone);
    tui::ShowCursor(false);
    if (first_key && Field.key <= -32) {
      Field.text = ShortString::Char(static_cast<std::uint8_t>(-Field.key));
      Field.cursor_column = 2;
      Field.first_visible = 1;
      BlankField();
    } else {
      Field.redraw = false;
    }
    first_key = false;
    RemoveTrailingBlanks(Field.text);
  } while (Field.key != tui::kKeyEnter && Field.key != tui::kKeyEsc);
  key = Field.key;
  return key == tui::kKeyEsc ? kept : Field.text;
}

}  // namespace gfx
