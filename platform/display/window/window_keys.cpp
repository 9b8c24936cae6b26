/*
 * Sorts SDL key input into the BIOS key pairs that a program reads. KeyFromPress works in stages:
 * named keys, then Enter, Esc, Backspace and Tab, then a character key by its place with Ctrl or
 * left Alt; the first stage that matches decides. A press that no stage claims gives an empty
 * result, and its character is left to KeysFromText. Nothing is remembered between calls, so the
 * caller has to act on consumes_text itself.
 */
#include "platform/display/window/window_keys.h"

#include <SDL.h>

#include "platform/cp866.h"
#include "platform/input/key_table.h"

namespace pc::win {

namespace {

using keytable::Named;

std::optional<Named> NamedKeyOf(SDL_Scancode s, bool num_lock) {
  switch (s) {
    case SDL_SCANCODE_UP:
      return Named::kUp;
    case SDL_SCANCODE_DOWN:
      return Named::kDown;
    case SDL_SCANCODE_LEFT:
      return Named::kLeft;
    case SDL_SCANCODE_RIGHT:
      return Named::kRight;
    case SDL_SCANCODE_HOME:
      return Named::kHome;
    case SDL_SCANCODE_END:
      return Named::kEnd;
    case SDL_SCANCODE_PAGEUP:
      return Named::kPgUp;
    case SDL_SCANCODE_PAGEDOWN:
      return Named::kPgDn;
    case SDL_SCANCODE_INSERT:
      return Named::kIns;
    case SDL_SCANCODE_DELETE:
      return Named::kDel;
    default:
      break;
  }
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return keytable::FKey(static_cast<int>(s) - SDL_SCANCODE_F1 + 1);
  // Cursor keys and F1..F12 have returned by now, so Num Lock changes the keypad alone. A keypad
  // digit that ends here has no place character either, so KeyFromPress leaves it to text input.
  if (num_lock) return std::nullopt;  // the keypad types digits (text input)
  switch (s) {
    case SDL_SCANCODE_KP_8:
      return Named::kUp;
    case SDL_SCANCODE_KP_2:
      return Named::kDown;
    case SDL_SCANCODE_KP_4:
      return Named::kLeft;
    case SDL_SCANCODE_KP_6:
      return Named::kRight;
    case SDL_SCANCODE_KP_7:
      return Named::kHome;
    case SDL_SCANCODE_KP_1:
      return Named::kEnd;
    case SDL_SCANCODE_KP_9:
      return Named::kPgUp;
    case SDL_SCANCODE_KP_3:
      return Named::kPgDn;
    case SDL_SCANCODE_KP_0:
      return Named::kIns;
    case SDL_SCANCODE_KP_PERIOD:
      return Named::kDel;
    default:
      return std::nullopt;
  }
}

// The US-layout character of a key's place (unshifted), 0 for none.
char PlaceCharacter(SDL_Scancode s) {
  // SDL numbers the letters in a row, and the digits from 1 to 9 with 0 after them, so 0 needs its
  // own case below.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<char>('1' + (s - SDL_SCANCODE_1));
  switch (s) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_MINUS:
      return '-';
    case SDL_SCANCODE_EQUALS:
      return '=';
    case SDL_SCANCODE_LEFTBRACKET:
      return '[';
    case SDL_SCANCODE_RIGHTBRACKET:
      return ']';
    case SDL_SCANCODE_BACKSLASH:
      return '\\';
    case SDL_SCANCODE_SEMICOLON:
      return ';';
    case SDL_SCANCODE_APOSTROPHE:
      return '\'';
    case SDL_SCANCODE_GRAVE:
      return '`';
    case SDL_SCANCODE_COMMA:
      return ',';
    case SDL_SCANCODE_PERIOD:
      return '.';
    case SDL_SCANCODE_SLASH:
      return '/';
    case SDL_SCANCODE_SPACE:
      return ' ';
    default:
      return 0;
  }
}

// Ctrl with the character of a place: the control code the PC gives, if any.
std::optional<BiosKey> CtrlKey(char c) {
  if (c >= 'a' && c <= 'z') return keytable::AsciiKey(static_cast<std::uint8_t>(c - 'a' + 1));
  // These are unshifted places: on the US layout 2, 6 and minus carry @, ^ and the underscore,
  // hence the codes 0, 30 and 31.
  switch (c) {
    case '2':
      return keytable::AsciiKey(0);  // Ctrl-@
    case '[':
      return keytable::AsciiKey(27);
    case '\\':
      return keytable::AsciiKey(28);
    case ']':
      return keytable::AsciiKey(29);
    case '6':
      return keytable::AsciiKey(30);
    case '-':
      return keytable::AsciiKey(31);
    case ' ':
      return keytable::AsciiKey(' ');  // Ctrl-Space is a blank on the PC
    default:
      return std::nullopt;
  }
}

}  // namespace

KeyPress KeyFromPress(int scancode, unsigned modifiers) {
  const auto s = static_cast<SDL_Scancode>(scancode);
  const bool shift = modifiers & KMOD_SHIFT, ctrl = modifiers & KMOD_CTRL;
  const bool alt = modifiers & KMOD_ALT, left_alt = modifiers & KMOD_LALT;
  if (auto k = NamedKeyOf(s, modifiers & KMOD_NUM)) {
    const unsigned mods = (shift ? keytable::kShift : 0u) | (ctrl ? keytable::kCtrl : 0u) |
                          (alt ? keytable::kAlt : 0u);
    return {keytable::Modified(*k, mods), true};
  }
  switch (s) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      // Alt+Enter gives no key yet still claims the press, so text sent for it is dropped.
      if (alt) return {std::nullopt, true};
      return {ctrl ? BiosKey{10, 0x1C} : keys::kEnter, true};
    case SDL_SCANCODE_ESCAPE:
      return {keys::kEsc, true};
    case SDL_SCANCODE_BACKSPACE:
      if (alt) return {keytable::AltKey(8), true};
      return {ctrl ? BiosKey{127, 0x0E} : keys::kBackspace, true};
    case SDL_SCANCODE_TAB:
      if (alt || ctrl) return {std::nullopt, true};
      return {shift ? keys::kShiftTab : keys::kTab, true};
    default:
      break;
  }
  const char c = PlaceCharacter(s);
  if (c == 0) return {};
  // Left Alt counts only without Ctrl; Ctrl with either Alt passes both branches and stays with
  // the keyboard layout.
  if (left_alt && !ctrl) {
    const BiosKey k = keytable::AltKey(static_cast<std::uint8_t>(c));
    // A scan code of 0 is taken as no such Alt key; the press is still claimed, or its plain
    // letter would be typed instead.
    if (k.scan == 0) return {std::nullopt, true};
    return {k, true};
  }
  // Shift is not looked at, so Ctrl+Shift+V comes out as Ctrl-V (22). A place without a control
  // code, such as 1, gives no key but drops its text.
  if (ctrl && !alt) return {CtrlKey(c), true};
  return {};  // the character comes as text input
}

std::vector<BiosKey> KeysFromText(std::string_view utf8) {
  std::vector<BiosKey> out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // The loop has no step of its own: it ends because DecodeUtf8 moves pos forward.
    const char32_t c = DecodeUtf8(utf8, pos);
    // A character without a key is skipped and the rest of the text still goes through.
    if (auto k = keytable::TypedCharacter(c)) out.push_back(*k);
  }
  return out;
}

}  // namespace pc::win
