// Keys of the window front-end: SDL's key events and text input turned into
// BIOS key pairs through the key table that the terminal front-end shares
// (platform/input/key_table.h).
//
// - Named keys (cursor and editing keys, F1..F12, the keypad's keys without
//   Num Lock) come from key presses, with Shift, Ctrl or Alt.
// - Enter, Esc, Backspace, Tab and Shift-Tab come from key presses.
// - Characters, Cyrillic included, come from text input, so that the user's
//   keyboard layout decides them: ASCII with its US-layout scan code, others
//   as their CP866 codes.
// - Ctrl and left Alt with a character key come from the key press, by the
//   key's place on the keyboard (the PC's scan codes are places): Ctrl with
//   the key where S is gives Ctrl-S whatever the layout. The text input that
//   SDL may send for the same press is then dropped (TakesText() says so).
//   Right Alt is left to the layout (AltGr).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/input/keys.h"

namespace pc::win {

// What a key press gives: a pair, or nothing (text input brings the
// character, or the PC has no such key).
struct KeyPress {
  std::optional<BiosKey> key;
  // True when the press itself made the key, so that text input that SDL
  // sends for it must be dropped.
  bool consumes_text = false;
};

// scancode: SDL_Scancode; modifiers: SDL_Keymod bits.
KeyPress KeyFromPress(int scancode, unsigned modifiers);

// Every character of a text input event (UTF-8) that the PC can type.
std::vector<BiosKey> KeysFromText(std::string_view utf8);

}  // namespace pc::win
