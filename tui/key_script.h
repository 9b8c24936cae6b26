// Key script playback: a table of key codes that NextKeyCode delivers in
// place of the keyboard while TheTextUi().key_script_on is set (tui/state.h).
//
// An entry below 1000 is a KeyCode to deliver. An entry v of 1000 or more and
// the entry c after it deliver c (v - 1000) times, with a control step giving
// 0 before and after the repetitions. Playback runs from `next` to `last` and
// then switches itself off (one more call giving 0).
//
// The library has no loader: whoever plays a script fills
// TheTextUi().key_script and sets next (first index), last, repeat_count 0
// and repeat_counter 1, then sets key_script_on. InitTextUi switches playback
// off.
#pragma once

#include <array>

#include "tui/keys.h"

namespace tui {

inline constexpr int kKeyScriptLength = 100;

struct KeyScriptState {
  std::array<KeyCode, kKeyScriptLength> entries{};  // entry i (1..100) is entries[i - 1]
  int next = 1;                                     // index of the next entry
  int last = 0;                                     // index of the last entry to play
  int repeat_count = 0;    // repetitions of the repeat in progress; 0 when none
  int repeat_counter = 1;  // the repetition to deliver next, from 1
  KeyCode repeated_code = 0;
};

// Playback off: ReadKeyCode. Playback on: the next step of the script. Reads
// only entries 1..100: an index outside them ends playback like the end of
// the script.
KeyCode NextKeyCode();

}  // namespace tui
