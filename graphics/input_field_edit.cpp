// Cursor moves, word moves and edits of the input field. Indexes count from
// 1 as in the layout: A = S + P - 1 is the cursor's index in the text.
#include "graphics/input_field_edit.h"

#include <algorithm>

#include "graphics/input_field.h"
#include "graphics/state.h"

namespace gfx {

namespace {

int Length() {
  return static_cast<int>(TheToolkit().field.text.size());
}

// The character at a 1-based index; 0 beyond the text.
std::uint8_t At(int index) {
  return index >= 1 ? TheToolkit().field.text[static_cast<std::size_t>(index - 1)] : 0;
}

// Index 1 is no word start, since At(0) gives 0 and not a blank; WordLeft gets there by its own
// bound.
bool WordStartsAt(int index) {
  return At(index) != ' ' && At(index - 1) == ' ';
}

void EraseAt(int index) {
  TheToolkit().field.text.Erase(static_cast<std::size_t>(index - 1));
}

}  // namespace

void FieldCursorRight() {
  InputFieldState& field = TheToolkit().field;
  ++field.cursor_column;
  if (field.cursor_column > field.width) {
    // The view stops when its last cell shows index M: with W = 30 and M = 40, S goes no further
    // than 11.
    if (field.first_visible + field.width - 1 < field.max_length) ++field.first_visible;
    field.cursor_column = field.width;
  }
}

void FieldCursorLeft() {
  InputFieldState& field = TheToolkit().field;
  --field.cursor_column;
  if (field.cursor_column < 1) {
    if (field.first_visible > 1) --field.first_visible;
    field.cursor_column = 1;
  }
}

namespace field_edit {

bool Backspace() {
  InputFieldState& field = TheToolkit().field;
  const int a = field.CursorIndex();
  // With the view scrolled, S steps back instead of the cell, and the cursor's index drops by one
  // just as it does below: S = 5, P = 3 erases index 6 and leaves S = 4.
  if (field.first_visible > 1) {
    EraseAt(a - 1);
    --field.first_visible;
    return true;
  }
  if (field.cursor_column > 1) {
    EraseAt(a - 1);
    --field.cursor_column;
    return true;
  }
  return false;
}

bool Delete() {
  const InputFieldState& field = TheToolkit().field;
  const int a = field.CursorIndex();
  if (a > Length()) return false;
  EraseAt(a);
  return true;
}

void End() {
  InputFieldState& field = TheToolkit().field;
  const int w = field.width;
  const int a = Length() + 1;
  int s = field.first_visible;
  // The view stays if the end is in it or one cell past it. Otherwise the last W characters show:
  // from S = 1, length 40, W = 30 and M = 50 give S = 11 and P = 31.
  if (!(s <= a && a <= s + w)) s = std::max(1, Length() - w + 1);
  int p = a - s + 1;
  // At the limit the cursor goes onto index M in the last cell: with M = 40 the same text gives S
  // = 11, P = 30.
  if (a >= field.max_length) {
    s = std::max(1, field.max_length - w + 1);
    p = w;
  }
  field.first_visible = s;
  field.cursor_column = p;
}

void WordRight() {
  InputFieldState& field = TheToolkit().field;
  int i = field.CursorIndex();
  // Stepping before testing leaves the word start the cursor is on; in "ab cd" index 1 goes to 4.
  do {
    ++i;
  } while (i < Length() && !WordStartsAt(i));
  i = std::min(i, field.max_length);
  if (i - field.first_visible < field.width) {
    field.cursor_column = i - field.first_visible + 1;
  } else {
    field.first_visible = i - field.width + 1;
    field.cursor_column = field.width;
  }
}

void WordLeft() {
  InputFieldState& field = TheToolkit().field;
  int i = field.CursorIndex();
  do {
    --i;
  } while (i > 1 && !WordStartsAt(i));
  i = std::max(i, 1);
  // A target in the first two cells, or left of the view, becomes the first visible character.
  if (i - field.first_visible > 1) {
    field.cursor_column = i - field.first_visible + 1;
  } else {
    field.first_visible = i;
    field.cursor_column = 1;
  }
}

bool Type(std::uint8_t c) {
  InputFieldState& field = TheToolkit().field;
  const int a = field.CursorIndex();
  const int length = Length();
  constexpr int kLongest = static_cast<int>(ShortString::kMax);
  // Inserting lengthens the text, so its length is tested; overwriting is tested by the cursor's
  // index. kLongest holds even where M is larger.
  const bool fits = field.insert_mode ? length < field.max_length && length < kLongest
                                      : a < field.max_length && a <= kLongest;
  if (!fits) return false;
  while (Length() < a - 1) field.text.Push(' ');
  // The text now reaches at least a - 1, so the insert position exists and a push lands exactly at
  // a.
  if (field.insert_mode) {
    field.text.Insert(static_cast<std::size_t>(a - 1), c);
  } else if (a <= Length()) {
    field.text.Set(static_cast<std::size_t>(a - 1), c);
  } else {
    field.text.Push(c);
  }
  FieldCursorRight();
  return true;
}

}  // namespace field_edit

}  // namespace gfx
