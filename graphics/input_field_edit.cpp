// Cursor moves, word moves and edits of the input field. Indexes count from
// 1 as in the layout: A = S + P - 1 is the cursor's index in the text.
#include "graphics/input_field_edit.h"

#include <algorithm>

#include "graphics/input_field.h"

namespace gfx {

namespace {

int Length() {
  return static_cast<int>(Field.text.size());
}

// The character at a 1-based index; 0 beyond the text.
std::uint8_t At(int index) {
  return index >= 1 ? Field.text[static_cast<std::size_t>(index - 1)] : 0;
}

bool WordStartsAt(int index) {
  return At(index) != ' ' && At(index - 1) == ' ';
}

void EraseAt(int index) {
  Field.text.Erase(static_cast<std::size_t>(index - 1));
}

}  // namespace

void FieldCursorRight() {
  ++Field.cursor_column;
  if (Field.cursor_column > Field.width) {
    if (Field.first_visible + Field.width - 1 < Field.max_length) ++Field.first_visible;
    Field.cursor_column = Field.width;
  }
}

void FieldCursorLeft() {
  --Field.cursor_column;
  if (Field.cursor_column < 1) {
    if (Field.first_visible > 1) --Field.first_visible;
    Field.cursor_column = 1;
  }
}

namespace field_edit {

bool Backspace() {
  const int a = Field.CursorIndex();
  if (Field.first_visible > 1) {
    EraseAt(a - 1);
    --Field.first_visible;
    return true;
  }
  if (Field.cursor_column > 1) {
    EraseAt(a - 1);
    --Field.cursor_column;
    return true;
  }
  return false;
}

bool Delete() {
  const int a = Field.CursorIndex();
  if (a > Length()) return false;
  EraseAt(a);
  return true;
}

void End() {
  const int w = Field.width;
  const int a = Length() + 1;
  int s = Field.first_visible;
  if (!(s <= a && a <= s + w)) s = std::max(1, Length() - w + 1);
  int p = a - s + 1;
  if (a >= Field.max_length) {
    s = std::max(1, Field.max_length - w + 1);
    p = w;
  }
  Field.first_visible = s;
  Field.cursor_column = p;
}

void WordRight() {
  int i = Field.CursorIndex();
  do {
    ++i;
  } while (i < Length() && !WordStartsAt(i));
  i = std::min(i, Field.max_length);
  if (i - Field.first_visible < Field.width) {
    Field.cursor_column = i - Field.first_visible + 1;
  } else {
    Field.first_visible = i - Field.width + 1;
    Field.cursor_column = Field.width;
  }
}

void WordLeft() {
  int i = Field.CursorIndex();
  do {
    --i;
  } while (i > 1 && !WordStartsAt(i));
  i = std::max(i, 1);
  if (i - Field.first_visible > 1) {
    Field.cursor_column = i - Field.first_visible + 1;
  } else {
    Field.first_visible = i;
    Field.cursor_column = 1;
  }
}

bool Type(std::uint8_t c) {
  const int a = Field.CursorIndex();
  const int length = Length();
  constexpr int kLongest = static_cast<int>(ShortString::kMax);
  const bool fits = Field.insert_mode ? length < Field.max_length && length < kLongest
                                      : a < Field.max_length && a <= kLongest;
  if (!fits) return false;
  while (Length() < a - 1) Field.text.Push(' ');
  if (Field.insert_mode) {
    Field.text.Insert(static_cast<std::size_t>(a - 1), c);
  } else if (a <= Length()) {
    Field.text.Set(static_cast<std::size_t>(a - 1), c);
  } else {
    Field.text.Push(c);
  }
  FieldCursorRight();
  return true;
}

}  // namespace field_edit

}  // namespace gfx
