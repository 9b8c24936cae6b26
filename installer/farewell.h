// The installer's words after its end, on the user's terminal once the PC's
// screen is given back (platform/dos/exit_text.h), in Russian:
// - after a finished installation, the host directories of the teacher's
//   and the user's directory, and a shell command that starts the installed
//   Karvelo in the teacher's directory for drive A:; and the menu's launcher
//   of that Karvelo for this user (launcher.h), and where it went or why not;
// - after an installation stopped by an input/output failure, the file's
//   host path and the reason;
// - nothing after Esc, a refusal, or when no installation was started.
// The launcher and the command carry the drive settings that the user's
// environment gave the directories' drives (A: aside), so that the path
// files mean there what they meant here.
#pragma once

#include <string_view>

namespace installer {

// The launcher's file name in the user's applications directory.
inline constexpr std::string_view kLauncherName = "kvaliks-karvelo.desktop";

// Sets the words (and writes the launcher) from the latest run's outcome.
void SayHowItEnded();

}  // namespace installer
