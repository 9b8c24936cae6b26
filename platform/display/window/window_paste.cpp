/*
 * Tells which key and button presses ask for a paste, and carries one out: the source's SDL text
 * is copied into a string and handed to TypePasted, whose count decides the result.
 */
#include "platform/display/window/window_paste.h"

#include <SDL.h>

#include <string>

#include "platform/display/window/sdl_api.h"
#include "platform/input/paste.h"

namespace pc::win {

namespace {

// The source's text as SDL gives it (UTF-8); empty when there is none.
std::string SourceText(PasteSource source) {
  char* (*get)() =
      source == PasteSource::kClipboard ? Sdl().GetClipboardText : Sdl().GetPrimarySelectionText;
  if (!get) return {};
  char* text = get();
  if (!text) return {};
  std::string copy(text);
  // SDL hands over ownership of the text, so it goes back to SDL's own free once copied.
  Sdl().free(text);
  return copy;
}

}  // namespace

bool IsPasteKey(int scancode, unsigned modifiers) {
  return scancode == SDL_SCANCODE_V && (modifiers & KMOD_CTRL) && (modifiers & KMOD_SHIFT) &&
         !(modifiers & KMOD_ALT);
}

bool IsPasteButton(std::uint8_t button) {
  return button == SDL_BUTTON_MIDDLE;
}

bool Paste(PasteSource source, InputSink& sink) {
  return TypePasted(SourceText(source), sink) > 0;
}

}  // namespace pc::win
