// The launcher file of a user's desktop menu: written where the user's
// desktop looks for applications, never through a symbolic link and never
// over a file that is not a launcher of ours (desktop_entry.h tells them);
// the new text goes to a file of its own first and is renamed into place, so
// a reader sees the old launcher or the new one, never a part.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace installer {

// The user's applications directory: $XDG_DATA_HOME/applications when
// XDG_DATA_HOME is an absolute path, else $HOME/.local/share/applications;
// nullopt when neither can be named.
std::optional<std::filesystem::path> UserApplicationsDir();

struct LauncherResult {
  enum class What {
    kWritten,      // a new launcher
    kReplaced,     // our own launcher of an earlier installation, replaced
    kNoDirectory,  // the directory does not exist and cannot be made: no desktop
    kLink,         // a symbolic link stands there: left alone
    kForeign,      // a file that is not our launcher stands there: left alone
    kFailed,       // the host refused (error)
  };
  What what = What::kFailed;
  std::filesystem::path file;  // the launcher's path
  int error = 0;               // errno, for kFailed
};

// Writes text as dir/name (mode 0644 less the umask), making dir and the
// directories on its way first (mode 0700, as the desktop's base directory
// rules ask).
LauncherResult WriteLauncher(const std::filesystem::path& dir, std::string_view name,
                             std::string_view text);

}  // namespace installer
