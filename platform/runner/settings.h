// The settings of a run of a program, read from the environment once, at
// start-up, by the runner (program.h). The DOS layer reads the drive
// mappings itself (platform/dos/files.h).
//
// - KVALIKS_DISPLAY: "terminal" (also when unset or empty), "headless" or
//   "window";
// - KVALIKS_MOUSE: "off", "0", "no" or "false" runs without a mouse driver;
//   anything else, or unset, installs it;
// - KVALIKS_GRAPHICS: "sixel" or "blocks" forces the terminal's form of the
//   graphics screen; passed to the terminal front-end as given.
#pragma once

#include <string>

namespace pc {

struct RunSettings {
  std::string display = "terminal";
  bool mouse = true;
  std::string graphics;
};

// From the values as the environment holds them (nullptr when unset).
RunSettings SettingsFrom(const char* display, const char* mouse, const char* graphics);
RunSettings ReadRunSettings();

// Whether KVALIKS_MOUSE (value or nullptr) leaves the mouse on.
bool MouseWanted(const char* setting);

// Installs the mouse driver, or leaves it out, as KVALIKS_MOUSE says; for
// tests that start a front-end themselves.
void InstallMouseAsSet();

}  // namespace pc
