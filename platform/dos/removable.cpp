/*
 * Chooses the directory that serves as the removable drive. MountedMedium gets the base
 * directories from MediaDirs, reads this process's mount table as text and hands both to
 * PickMedium. That gathers the directories found in the bases, compares their resolved paths with
 * the list from MountPoints, and falls back to modification times when none matches. Nothing is
 * kept between calls, and failures to read a base or the table only shrink the choice.
 */
#include "platform/dos/removable.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

namespace pc::dosfs {
namespace {

namespace fs = std::filesystem;

// Lets unique_ptr close the directory on each way out; it does not call this for a null pointer.
struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// A mountinfo field with its octal escapes (\040 for a blank) undone.
std::string Unescape(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // Needs a backslash and three octal digits, the first at most 3 so that the value fits a byte:
    // \040 gives 4 * 8 = 32. Anything else is copied unchanged.
    if (field[i] == '\\' && field.size() - i >= 4) {
      std::string_view d = field.substr(i + 1, 3);
      if (d[0] >= '0' && d[0] <= '3' && d[1] >= '0' && d[1] <= '7' && d[2] >= '0' && d[2] <= '7') {
        out += static_cast<char>((d[0] - '0') * 64 + (d[1] - '0') * 8 + (d[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// Empty when neither the environment nor the user database gives a name.
std::string UserName() {
  const char* user = std::getenv("USER");
  if (user != nullptr && *user != '\0') return user;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_name != nullptr)
    return pw->pw_name;
  return {};
}

}  // namespace

std::vector<std::string> MountPoints(std::string_view mountinfo) {
  std::vector<std::string> points;
  std::size_t start = 0;
  while (start < mountinfo.size()) {
    std::size_t end = mountinfo.find('\n', start);
    if (end == std::string_view::npos) end = mountinfo.size();
    std::string_view line = mountinfo.substr(start, end - start);
    start = end + 1;
    // id parent major:minor root mount-point ...: the fifth field.
    std::size_t pos = 0;
    std::string_view field;
    int index = 0;
    while (index < 5 && pos <= line.size()) {
      while (pos < line.size() && line[pos] == ' ') ++pos;
      std::size_t stop = line.find(' ', pos);
      if (stop == std::string_view::npos) stop = line.size();
      // The line ended before its fifth field; index stays below 5 and the line is dropped.
      if (stop == pos) break;
      field = line.substr(pos, stop - pos);
      pos = stop;
      ++index;
    }
    if (index == 5) points.push_back(Unescape(field));
  }
  return points;
}

std::optional<fs::path> PickMedium(std::span<const fs::path> bases, std::string_view mountinfo) {
  struct Candidate {
    fs::path path;
    std::string canonical;
    struct timespec mtime {};
  };
  std::vector<Candidate> found;
  for (const fs::path& base : bases) {
    std::unique_ptr<DIR, DirCloser> d(::opendir(base.c_str()));
    if (!d) continue;
    while (const dirent* e = ::readdir(d.get())) {
      std::string_view name(e->d_name);
      if (name == "." || name == "..") continue;
      fs::path path = base / e->d_name;
      struct stat st {};
      // stat follows links, so a link to a directory is a candidate too.
      if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
      std::error_code ec;
      fs::path canonical = fs::weakly_canonical(path, ec);
      // Mountinfo lists resolved paths, so the canonical form is what gets compared, while the
      // path as found is returned.
      found.push_back({path, ec ? path.string() : canonical.string(), st.st_mtim});
    }
  }
  if (found.empty()) return std::nullopt;

  const std::vector<std::string> points = MountPoints(mountinfo);
  // Points into found, which must not grow from here on.
  const Candidate* best = nullptr;
  std::size_t best_rank = 0;
  for (const Candidate& c : found) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      // Ranks start at 1: of candidates at indexes 3 and 7, the second wins with rank 8.
      if (points[i] == c.canonical && (best == nullptr || i + 1 > best_rank)) {
        best = &c;
        best_rank = i + 1;
      }
    }
  }
  if (best != nullptr) return best->path;

  for (const Candidate& c : found) {
    if (best == nullptr) {
      best = &c;
      continue;
    }
    const auto& a = c.mtime;
    const auto& b = best->mtime;
    // Seconds decide, then nanoseconds, then the greater whole path, so the order readdir gives
    // does not matter.
    if (a.tv_sec != b.tv_sec     ? a.tv_sec > b.tv_sec
        : a.tv_nsec != b.tv_nsec ? a.tv_nsec > b.tv_nsec
                                 : c.path > best->path)
      best = &c;
  }
  return best->path;
}

std::vector<fs::path> MediaDirs(const char* setting) {
  std::vector<fs::path> dirs;
  if (setting != nullptr && *setting != '\0') {
    std::string_view list(setting);
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find(':', start);
      if (end == std::string_view::npos) end = list.size();
      // Empty pieces are skipped: "a::b" gives a and b, and ":" gives no directory at all, without
      // going back to the defaults.
      if (end > start) dirs.emplace_back(list.substr(start, end - start));
      start = end + 1;
    }
    return dirs;
  }
  const std::string user = UserName();
  if (user.empty()) return dirs;
  dirs.push_back(fs::path("/run/media") / user);
  dirs.push_back(fs::path("/media") / user);
  return dirs;
}

std::optional<fs::path> MountedMedium(const char* setting) {
  const std::vector<fs::path> bases = MediaDirs(setting);
  std::ifstream in("/proc/self/mountinfo", std::ios::binary);
  std::ostringstream text;
  // If the table cannot be opened the text stays empty, and modification times decide.
  if (in) text << in.rdbuf();
  return PickMedium(bases, text.str());
}

}  // namespace pc::dosfs
