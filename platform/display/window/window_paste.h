// Pasting into the window: Ctrl+Shift+V types the clipboard's text, the
// middle mouse button the primary selection's (the text last selected with
// the mouse, as X11 and Wayland desktops keep it), by the rules that every
// front-end's paste follows (platform/input/paste.h): typed characters in
// CP866, each line break as Enter, other control characters dropped, through
// the type-ahead queue behind the BIOS buffer (4,096 keys).
//
// - The paste key goes by its place on the keyboard, as the Ctrl keys do
//   (window_keys.h): Ctrl and Shift with the key where V is, whatever the
//   layout, without Alt; held down, it pastes once. Ctrl-V alone stays the
//   PC's Ctrl-V.
// - The middle button is the paste's alone: the programs never read it, so
//   the mouse driver never sees it pressed.
// - Where there is no text, or SDL has no primary selection (before 2.26),
//   nothing is typed.
#pragma once

#include <cstdint>

#include "platform/frontend.h"

namespace pc::win {

enum class PasteSource { kClipboard, kSelection };

// Whether a key press pastes. scancode: SDL_Scancode; modifiers: SDL_Keymod bits.
bool IsPasteKey(int scancode, unsigned modifiers);
// Whether a mouse button (SDL's number) pastes the selection.
bool IsPasteButton(std::uint8_t button);

// The source's text typed into the sink; true when keys arrived. Only while
// SDL's video is up.
bool Paste(PasteSource source, InputSink& sink);

}  // namespace pc::win
