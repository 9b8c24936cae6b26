#include "platform/runner/settings.h"

#include <cstdlib>
#include <string_view>

#include "platform/input/mouse.h"

namespace pc {

bool MouseWanted(const char* setting) {
  if (setting == nullptr) return true;
  std::string_view v(setting);
  return !(v == "off" || v == "0" || v == "no" || v == "false");
}

RunSettings SettingsFrom(const char* display, const char* mouse, const char* graphics) {
  RunSettings s;
  if (display && *display) s.display = display;
  s.mouse = MouseWanted(mouse);
  if (graphics) s.graphics = graphics;
  return s;
}

RunSettings ReadRunSettings() {
  return SettingsFrom(std::getenv("KVALIKS_DISPLAY"), std::getenv("KVALIKS_MOUSE"),
                      std::getenv("KVALIKS_GRAPHICS"));
}

void InstallMouseAsSet() {
  MouseInstallDriver(MouseWanted(std::getenv("KVALIKS_MOUSE")));
}

}  // namespace pc
