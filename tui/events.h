// Input events: one call of GetEvent looks once at the keyboard (or the key
// script being played back) and at the mouse and returns a KeyCode at once,
// 0 when nothing happened. Callers poll it in their own loops.
//
// On the side GetEvent writes the text-screen dump on Ctrl-S (text screens
// only) and refreshes the on-screen clock.
//
// Mouse clicks become key codes (only while no key script plays and a mouse
// driver is present): a left click on a graphics screen is Enter (-13); on a
// text screen it is looked up in the hot zones and hot labels and gives 0 when
// it hits none; a right click is Esc (-27). A click replaces a key read in the
// same call. The screen is in text mode while the graphics library reports no
// graphics mode.
#pragma once

#include "tui/clock.h"
#include "tui/hot_areas.h"
#include "tui/key_script.h"
#include "tui/keys.h"

namespace tui {

// One poll of keys and mouse, with the Ctrl-S dump (a 500 Hz beep of 200 ms,
// then the file "scr"; the code -19 is still returned) and the clock refresh.
KeyCode GetEvent();
// FlushInput, GetEvent until it gives a code other than 0, FlushInput; the
// event itself is dropped.
void WaitForEvent();

}  // namespace tui
