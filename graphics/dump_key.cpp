/*
 * Passes events on to the caller and, on Ctrl-S, first dumps the screen: an image in graphics
 * mode, text otherwise.
 */
#include "graphics/dump_key.h"

#include "graphics/screen_image.h"
#include "platform/graph/graph.h"
#include "tui/events.h"
#include "tui/screen.h"
#include "tui/text_dump.h"

namespace gfx {

using pc::operator""_cp;

tui::KeyCode GetEventOrDump() {
  const tui::KeyCode code = tui::GetEvent();
  if (code != tui::kKeyCtrlS) return code;
  if (pc::GetGraphMode() >= 0) {
    // Column 79 is the last of 80 byte columns; the tone sounds only once the image is saved.
    if (SaveScreenImage(0, 0, 79, pc::GetMaxY(), 0, "scr"_cp) == kImageOk) tui::Tone(200, 100);
  } else {
    tui::Tone(500, 200);
    tui::WriteTextScreenDump();
  }
  return code;
}

}  // namespace gfx
