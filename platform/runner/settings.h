// The settings of a run of a program, read once, at start-up, by the runner
// (program.h), from two settings files and the environment:
//
//   /etc/kvaliks/settings               the system's (KVALIKS_SYSTEM_SETTINGS
//                                       names another file, for tests)
//   $XDG_CONFIG_HOME/kvaliks/settings   the user's (default ~/.config/...)
//   the environment                     KVALIKS_* variables
//
// each overriding the one before. A file holds one "NAME = value" a line,
// named as the environment variables are; '#' starts a comment line; blank
// lines and blanks around the name and the value do not count. A missing file
// is no error; an unreadable one, one that is no regular file (a FIFO, a
// device: never waited on), a line without '=', an unknown name, a name
// given twice in one file or a bad value is, reported as "file: what" or
// "file:line: what".
// The environment's values are taken as given, as they always were.
//
// - KVALIKS_DISPLAY: "terminal" (also when unset or empty), "headless" or
//   "window";
// - KVALIKS_MOUSE: "off", "0", "no" or "false" runs without a mouse driver;
//   anything else, or unset, installs it (a file says on/off, 1/0, yes/no or
//   true/false);
// - KVALIKS_GRAPHICS: "sixel", "kitty" (the kitty graphics protocol),
//   "inline" (inline images) or "blocks" forces the terminal's form of the
//   graphics screen, "auto" (also when unset) asks the terminal; passed to
//   the terminal front-end as given;
// - KVALIKS_GRAPHICS_SCALE: "sharp" (also when unset) shows the graphics
//   page as the largest 4:3 picture the 80 x 25 area holds, blended only
//   where its pixels meet, "exact" enlarges its pixels by whole numbers,
//   "smooth" scales it smoothly to the whole area; passed to the terminal
//   front-end as given;
// - KVALIKS_WINDOW: "fullscreen" starts the window front-end in desktop
//   full screen, "normal" (also when unset, or anything else in the
//   environment) in a window;
// - KVALIKS_DRIVE_A .. KVALIKS_DRIVE_Z: a drive's host directory (absolute
//   in a file), or "removable" (platform/dos/removable.h);
// - KVALIKS_MEDIA_DIRS: where the desktop mounts removable media, absolute
//   directories separated by ':'.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct RunSettings {
  std::string display = "terminal";
  bool mouse = true;
  std::string graphics;
  std::string graphics_scale;
  bool full_screen = false;  // KVALIKS_WINDOW is "fullscreen"
};

// Settings by name, e.g. "KVALIKS_DRIVE_A" -> "/media/stick".
using SettingsMap = std::map<std::string, std::string, std::less<>>;

// Whether name is a setting this system knows.
bool IsKnownSetting(std::string_view name);

// Parses the text of one settings file into out (a name already in out is
// replaced); file names the file in the messages. Returns one
// "file:line: what is wrong" a bad line; out is left as it was when any.
std::vector<std::string> ParseSettings(std::string_view text, std::string_view file,
                                       SettingsMap& out);

// The merged settings: the system file, the user's file, the environment.
// errors receives every problem found; the settings are only to be used when
// it stays empty.
SettingsMap LoadSettings(std::vector<std::string>& errors);

// From the values as the environment holds them (nullptr when unset).
RunSettings SettingsFrom(const char* display, const char* mouse, const char* graphics,
                         const char* graphics_scale, const char* window);
RunSettings SettingsFrom(const SettingsMap& settings);
RunSettings ReadRunSettings();

// Whether KVALIKS_MOUSE (value or nullptr) leaves the mouse on.
bool MouseWanted(const char* setting);

// Installs the mouse driver, or leaves it out, as KVALIKS_MOUSE says; for
// tests that start a front-end themselves.
void InstallMouseAsSet();

}  // namespace pc
