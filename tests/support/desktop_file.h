// Reading a desktop entry as a desktop reads it (the freedesktop.org Desktop
// Entry format), to check the launchers that the installer writes: the keys
// of the [Desktop Entry] group with their string escapes undone, and an Exec
// value split into the arguments the program gets.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Key to value (escapes \s \n \t \r \\ undone) of the [Desktop Entry]
// group; nullopt when the text has no such group or a line there is neither
// a comment, blank, nor key=value.
std::optional<std::map<std::string, std::string>> DesktopEntryKeys(std::string_view text);

// The arguments of an Exec value (escapes already undone): split at blanks
// outside double quotes; inside them \" \` \$ \\ stand for the character;
// %% is %. nullopt for an unclosed quote, a quote inside an argument, or a
// field code (%f, %u, ...).
std::optional<std::vector<std::string>> ExecArguments(std::string_view exec);

}  // namespace testsupport
