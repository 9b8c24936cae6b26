// Internal to platform/dos: the drive mapped as "removable", the medium the
// desktop has mounted (udisks2 mounts a stick at /run/media/$USER/<label> or
// /media/$USER/<label>). Looked up afresh at every access, so a medium may be
// changed between two accesses.
//
// The media are the directories in the base directories. When some of them
// are mount points, the one mounted last (listed last in mountinfo) is the
// medium; when none is, the one whose directory changed last (mtime, then
// the greatest name). No directory: no medium, the drive is not ready.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dosfs {

// The mount points of mountinfo text (/proc/self/mountinfo), in its order;
// a line that does not parse is skipped.
std::vector<std::string> MountPoints(std::string_view mountinfo);

// The medium in bases by the rule above, against the given mountinfo text.
std::optional<std::filesystem::path> PickMedium(std::span<const std::filesystem::path> bases,
                                                std::string_view mountinfo);

// The base directories: setting (KVALIKS_MEDIA_DIRS, directories separated by
// ':') when set and not empty, else /run/media/$USER and /media/$USER.
std::vector<std::filesystem::path> MediaDirs(const char* setting);

// PickMedium over MediaDirs(setting) against this process's mountinfo.
std::optional<std::filesystem::path> MountedMedium(const char* setting);

}  // namespace pc::dosfs
