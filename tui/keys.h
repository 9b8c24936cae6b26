// Key codes: every key and click of the programs arrives as one signed 16-bit
// KeyCode (see GetEvent in tui/events.h), and the keyboard side of it.
//
//   0            nothing (no key, an extended key outside the table below)
//   -1 .. -255   a character key: its CP866 code negated (Enter -13, Esc -27)
//   1 .. 24      the cursor, editing and function keys below
//   300 + n      a left click on hot label n (tui/hot_areas.h)
#pragma once

#include <cstdint>

namespace tui {

using KeyCode = std::int16_t;

inline constexpr KeyCode kKeyNone = 0;
inline constexpr KeyCode kKeyBackspace = -8;
inline constexpr KeyCode kKeyTab = -9;
inline constexpr KeyCode kKeyEnter = -13;
inline constexpr KeyCode kKeyCtrlS = -19;
inline constexpr KeyCode kKeyEsc = -27;
inline constexpr KeyCode kKeySpace = -32;
inline constexpr KeyCode kKeyUp = 1;
inline constexpr KeyCode kKeyRight = 2;
inline constexpr KeyCode kKeyDown = 3;
inline constexpr KeyCode kKeyLeft = 4;
inline constexpr KeyCode kKeyPgUp = 5;
inline constexpr KeyCode kKeyPgDn = 6;
inline constexpr KeyCode kKeyHome = 7;
inline constexpr KeyCode kKeyIns = 8;
inline constexpr KeyCode kKeyDel = 9;
inline constexpr KeyCode kKeyEnd = 10;
// F1..F12 for n = 1..12 (11..22).
constexpr KeyCode KeyF(int n) {
  return static_cast<KeyCode>(10 + n);
}
inline constexpr KeyCode kKeyCtrlLeft = 23;
inline constexpr KeyCode kKeyCtrlRight = 24;
// A left click on hot label n gives kHotLabelBase + n.
inline constexpr KeyCode kHotLabelBase = 300;

// The character key's code for a CP866 character.
constexpr KeyCode CharKey(std::uint8_t cp866) {
  return static_cast<KeyCode>(-cp866);
}

// One key from the keyboard, 0 at once when none is waiting. Extended keys
// are mapped by their scan codes: Up 72, Right 77, Down 80, Left 75, PgUp 73,
// PgDn 81, Home 71, Ins 82, Del 83, End 79, F1..F10 59..68, F11 133, F12 134,
// Ctrl-Left 115, Ctrl-Right 116; every other scan code gives 0.
KeyCode ReadKeyCode();

// Discards every key waiting in the BIOS type-ahead buffer: the tail pointer
// (0040:001C) is set to the head pointer (0040:001A). The keys that the
// platform holds behind a full buffer go too (pc::DiscardPendingKeys).
void FlushInput();

}  // namespace tui
