// The one-line text editor of the installer's prompts: a field of fixed
// visible width on the text screen that scrolls sideways over a longer text.
//
// Layout on row y from column x, W + 4 cells (screen positions through the
// console layer, whose output window the caller keeps at the whole screen):
//   x              left marker: 11h when text lies left of the view, else blank
//   x + 1          blank
//   x + 2 ..       the visible text, W cells
//   x + W + 2      blank; the cursor may stand here after the last character
//   x + W + 3      right marker: 10h when the text is longer than S + W
// Colours: frame_ink and frame_paper of the WindowColours for the text cells,
// inner_ink and inner_paper for the two markers.
//
//   tui::KeyCode key = 342;  // non-zero: show the initial text at once
//   ShortString name = gfx::InputField(25, 17, colours, 30, 40, old_name, key);
//   if (key == tui::kKeyEsc) ...  // name is old_name again
//
// Keys: Left, Right, Home, End, Ctrl-Left, Ctrl-Right (word starts), Ins
// (insert / overwrite), Backspace, Del, character keys (CP866, Cyrillic
// included). A character typed first replaces the whole initial text; any
// other first key keeps it for editing. Enter returns the text without
// trailing blanks (a text of blanks only as one blank); Esc, and a right
// click, return the initial text. Keys that cannot be applied are ignored
// silently. Every poll goes through GetEventOrDump and IdleSaverTick, so the
// idle effect can run while the field waits. The cursor is lines 5..7 in
// insert mode, 3..7 in overwrite mode, and is left hidden at the end.
#pragma once

#include <cstdint>

#include "platform/cp866.h"
#include "tui/keys.h"
#include "tui/windows.h"

namespace gfx {

using pc::ShortString;

// The state of the field being edited, kept in the toolkit's state
// (TheToolkit().field, graphics/state.h); InputField sets it afresh.
struct InputFieldState {
  int x = 1, y = 1;
  tui::WindowColours colours;
  int width = 1;       // W, the visible cells
  int max_length = 1;  // M >= W
  ShortString text;    // the working copy
  tui::KeyCode key = 0;
  bool insert_mode = true;
  bool redraw = true;     // whether the next step first redraws the whole view
  int cursor_column = 1;  // P: 1..W + 1, cell x + 1 + P
  int first_visible = 1;  // S: index (from 1) of the character in the first cell
  int CursorIndex() const { return first_visible + cursor_column - 1; }  // A
};

// Edits `initial` until Enter or Esc; key is in and out (see above).
ShortString InputField(int x, int y, const tui::WindowColours& colours, int width, int max_length,
                       const ShortString& initial, tui::KeyCode& key);

// One poll of the field: redraw when a key came before, the next event, and
// what it does to the text, cursor and view. TheToolkit().field.key holds the
// event (0 for none).
void FieldStep();
// Cursor shape and position; with full also the visible text and one blank.
void DrawFieldText(bool full);
// One cell right (scrolling the view at the right edge, never past index M)
// or left (scrolling at the left edge).
void FieldCursorRight();
void FieldCursorLeft();

}  // namespace gfx
