// Internal to the input field: the edits and moves of one key on the field
// being edited (TheToolkit().field: the text, the cursor cell P and the first
// visible index S). Each returns true
// when it changed something that needs the view redrawn.
#pragma once

#include <cstdint>

namespace gfx::field_edit {

bool Backspace();  // the character before the cursor
bool Delete();     // the character at the cursor
void End();        // just after the last character, or at index M
void WordRight();  // the next word start, or the last character
void WordLeft();   // the previous word start
// A character at the cursor: inserted, or over the one there; a gap after
// the text's end is filled with blanks first. False when it does not fit.
bool Type(std::uint8_t c);

}  // namespace gfx::field_edit
