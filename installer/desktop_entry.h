// Texts for the host around the installed package: the desktop menu's
// launcher of Karvelo (the freedesktop.org Desktop Entry format) and the
// shell command that the words after the end name. Pure text, nothing is
// written here (launcher.h writes the file).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace installer {

// The key by which the installer knows a launcher as its own: it replaces a
// file only when the file holds this line in its [Desktop Entry] group.
inline constexpr std::string_view kLauncherMark = "X-KVALIKS-Launcher=true";

// A command: environment settings, then the program and its arguments,
// each exactly as the program is to get it.
struct HostCommand {
  std::vector<std::pair<std::string, std::string>> env;  // NAME, value
  std::vector<std::string> argv;                         // program first
};

// One argument of an Exec key: as it stands when it holds no reserved
// character, else in double quotes with ", `, $ and \ escaped by a
// backslash; % doubled everywhere (a field code otherwise).
std::string ExecArgument(std::string_view argument);
// A value of a string key in the file: \ written as \\, line breaks, tabs
// and carriage returns as \n, \t and \r.
std::string EscapedValue(std::string_view value);

// The launcher of Karvelo: Karvelo started with the command in the window
// front-end, in the directory working_dir (its teacher's directory), through
// env. nullopt when a path or a value cannot be written in a desktop entry
// (not UTF-8, or a control character other than line break, tab and
// carriage return), or the program's path holds '=' (env would take it for
// a setting).
std::optional<std::string> KarveloLauncher(const HostCommand& command,
                                           const std::string& working_dir);

// One word for a POSIX shell: as it stands when it holds only characters
// with no meaning to the shell, else in single quotes (a single quote
// inside as '\'').
std::string ShellWord(std::string_view word);

// Whether text is a desktop entry of ours: kLauncherMark is a line of its
// [Desktop Entry] group.
bool IsOurLauncher(std::string_view text);

}  // namespace installer
