/*
 * Gathers a run's settings from two files and the environment and turns them into RunSettings.
 * LoadSettings passes each file through LoadFile, ReadFile and ParseSettings into one shared map,
 * then lays the environment over it, so the order of these calls decides which value wins.
 * Problems are collected as text and do not stop the loading, so a caller must look at the errors
 * before using the map. ReadRunSettings and InstallMouseAsSet go straight to the environment and
 * see nothing of the files.
 */
#include "platform/runner/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/input/mouse.h"

namespace pc {

namespace {

constexpr std::string_view kDrivePrefix = "KVALIKS_DRIVE_";

// The length test allows exactly one character after the prefix: KVALIKS_DRIVE_C passes, while
// KVALIKS_DRIVE_, KVALIKS_DRIVE_AB and a lower-case letter do not.
bool IsDriveSetting(std::string_view name) {
  return name.size() == kDrivePrefix.size() + 1 && name.starts_with(kDrivePrefix) &&
         name.back() >= 'A' && name.back() <= 'Z';
}

// A carriage return counts as blank, so files with CR LF line ends read the same. The result
// points into the caller's text and is valid only as long as that is.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool AllAbsolute(std::string_view list) {
  if (list.empty()) return false;
  std::size_t start = 0;
  // The bound includes list.size() so that an empty part after a last ':' is seen. For "/a:" the
  // second turn has start 3 and end 3 and fails; for "/a:/b" start goes 0, 3, 6 and the loop ends.
  // Testing end == start first also keeps list[start] within the text.
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string_view::npos) end = list.size();
    if (end == start || list[start] != '/') return false;
    start = end + 1;
  }
  return true;
}

// What is wrong with value for the known setting name; empty when nothing.
std::string BadValue(std::string_view name, std::string_view value) {
  // Comparisons are exact, case included, and an empty value is bad for every known name, although
  // SettingsFrom takes an empty KVALIKS_DISPLAY from the environment as the default.
  if (name == "KVALIKS_DISPLAY") {
    if (value == "terminal" || value == "headless" || value == "window") return {};
    return "KVALIKS_DISPLAY is terminal, headless or window";
  }
  if (name == "KVALIKS_MOUSE") {
    for (std::string_view v : {"on", "off", "1", "0", "yes", "no", "true", "false"})
      if (value == v) return {};
    return "KVALIKS_MOUSE is on, off, 1, 0, yes, no, true or false";
  }
  if (name == "KVALIKS_GRAPHICS") {
    for (std::string_view v : {"auto", "sixel", "kitty", "inline", "blocks"})
      if (value == v) return {};
    return "KVALIKS_GRAPHICS is auto, sixel, kitty, inline or blocks";
  }
  if (name == "KVALIKS_GRAPHICS_SCALE") {
    if (value == "sharp" || value == "exact" || value == "smooth") return {};
    return "KVALIKS_GRAPHICS_SCALE is sharp, exact or smooth";
  }
  if (name == "KVALIKS_WINDOW") {
    if (value == "normal" || value == "fullscreen") return {};
    return "KVALIKS_WINDOW is normal or fullscreen";
  }
  if (name == "KVALIKS_MEDIA_DIRS") {
    if (AllAbsolute(value)) return {};
    return "KVALIKS_MEDIA_DIRS is absolute directories separated by ':'";
  }
  // Only drive settings get this far, because ParseSettings has already refused unknown names. A
  // new setting without a case of its own above would be judged as a drive's directory.
  if (value == "removable" || value.starts_with('/')) return {};
  return std::string(name) + " is an absolute directory or removable";
}

std::string At(std::string_view file, std::size_t line, std::string_view what) {
  return std::string(file) + ":" + std::to_string(line) + ": " + std::string(what);
}

// Bounds the memory a settings file can take; a file of exactly 1048576 bytes is still accepted.
constexpr std::size_t kMaxFileSize = 1 << 20;

// Reads the file at path into text: false with why when it exists and cannot
// be read (or is no regular file, or is too large); exists false when missing.
// Opened without waiting, so a FIFO that nobody writes is refused at once, as
// every other file that is not a regular one.
bool ReadFile(const std::string& path, std::string& text, bool& exists, std::string& why) {
  exists = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // ENOTDIR means that a part of the path is a file and no directory, so the settings file
    // cannot exist either and counts as missing. Other errors, such as denied permission, are
    // reported.
    if (errno == ENOENT || errno == ENOTDIR) return true;
    exists = true;
    why = std::strerror(errno);
    return false;
  }
  exists = true;
  // Closes the descriptor on every return below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks about the open descriptor, not the path, so the file checked is the one read even if the
  // path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return false;
  }
  std::array<char, 4096> chunk{};
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    // A signal interrupted the read before any data came, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    if (text.size() + static_cast<std::size_t>(n) > kMaxFileSize) {
      why = "larger than 1 MiB";
      return false;
    }
    text.append(chunk.data(), static_cast<std::size_t>(n));
  }
}

void LoadFile(const std::string& path, SettingsMap& out, std::vector<std::string>& errors) {
  std::string text, why;
  bool exists = false;
  if (!ReadFile(path, text, exists, why)) {
    errors.push_back(path + ": " + why);
    return;
  }
  if (!exists) return;
  auto found = ParseSettings(text, path, out);
  errors.insert(errors.end(), found.begin(), found.end());
}

// A relative XDG_CONFIG_HOME is passed over in favour of HOME. An empty result means there is no
// place to look, and LoadSettings then skips the user's file.
std::string UserSettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/kvaliks/settings";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/.config/kvaliks/settings";
}

// Returns nullptr for a missing name, as getenv does, so both sources can feed the same
// SettingsFrom. The pointer belongs to the map and lasts only while that entry is unchanged.
const char* Value(const SettingsMap& settings, std::string_view name) {
  auto it = settings.find(name);
  return it == settings.end() ? nullptr : it->second.c_str();
}

}  // namespace

// A name added here also needs a rule in BadValue and, unless it is a drive, a place in the list
// in LoadSettings, or its environment variable is ignored there.
bool IsKnownSetting(std::string_view name) {
  return name == "KVALIKS_DISPLAY" || name == "KVALIKS_MOUSE" || name == "KVALIKS_GRAPHICS" ||
         name == "KVALIKS_GRAPHICS_SCALE" || name == "KVALIKS_WINDOW" ||
         name == "KVALIKS_MEDIA_DIRS" || IsDriveSetting(name);
}

std::vector<std::string> ParseSettings(std::string_view text, std::string_view file,
                                       SettingsMap& out) {
  std::vector<std::string> errors;
  // Values wait here until the whole file has proved good, so one bad line keeps all of the file's
  // lines out of the result.
  SettingsMap found;
  // Kept apart from found because a name is entered before its value is checked: a bad value
  // followed by a good one for the same name is still reported as set twice.
  std::set<std::string, std::less<>> seen;
  std::size_t number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(start, end - start));
    // Without a last newline end is text.size(), so start passes the end and the loop stops.
    start = end + 1;
    ++number;
    if (line.empty() || line.front() == '#') continue;
    // Values are later handed on as C strings, which a NUL would cut short.
    if (line.find('\0') != std::string_view::npos) {
      errors.push_back(At(file, number, "a NUL byte in the line"));
      continue;
    }
    // The first '=' divides the line, so a value may contain more of them: "KVALIKS_DRIVE_A =
    // /x=y" gives "/x=y". A '#' further along the line is part of the value too.
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      errors.push_back(At(file, number, "no '=' in the line: NAME = value"));
      continue;
    }
    std::string_view name = Trim(line.substr(0, eq));
    std::string_view value = Trim(line.substr(eq + 1));
    if (!IsKnownSetting(name)) {
      errors.push_back(At(file, number, "unknown setting '" + std::string(name) + "'"));
      continue;
    }
    if (!seen.insert(std::string(name)).second) {
      errors.push_back(At(file, number, std::string(name) + " is set twice"));
      continue;
    }
    if (std::string why = BadValue(name, value); !why.empty()) {
      errors.push_back(At(file, number, "bad value '" + std::string(value) + "': " + why));
      continue;
    }
    found.insert_or_assign(std::string(name), std::string(value));
  }
  if (errors.empty())
    for (auto& [name, value] : found) out.insert_or_assign(name, value);
  return errors;
}

SettingsMap LoadSettings(std::vector<std::string>& errors) {
  SettingsMap settings;
  const char* system = std::getenv("KVALIKS_SYSTEM_SETTINGS");
  LoadFile(system != nullptr && *system != '\0' ? system : "/etc/kvaliks/settings", settings,
           errors);
  if (std::string user = UserSettingsPath(); !user.empty()) LoadFile(user, settings, errors);
  // A variable that is set but empty still replaces the files' value, and BadValue is not asked.
  for (std::string_view name : {"KVALIKS_DISPLAY", "KVALIKS_MOUSE", "KVALIKS_GRAPHICS",
                                "KVALIKS_GRAPHICS_SCALE", "KVALIKS_WINDOW", "KVALIKS_MEDIA_DIRS"}) {
    if (const char* v = std::getenv(std::string(name).c_str()))
      settings.insert_or_assign(std::string(name), v);
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string name = std::string(kDrivePrefix) + letter;
    if (const char* v = std::getenv(name.c_str())) settings.insert_or_assign(name, v);
  }
  return settings;
}

// Only these four exact spellings turn the mouse off; "OFF" or an empty value leaves it on.
bool MouseWanted(const char* setting) {
  if (setting == nullptr) return true;
  std::string_view v(setting);
  return !(v == "off" || v == "0" || v == "no" || v == "false");
}

// Each pointer may be null, which keeps the default. The texts are copied, so the pointers need
// not outlive the call.
RunSettings SettingsFrom(const char* display, const char* mouse, const char* graphics,
                         const char* graphics_scale, const char* window) {
  RunSettings s;
  if (display && *display) s.display = display;
  s.mouse = MouseWanted(mouse);
  if (graphics) s.graphics = graphics;
  if (graphics_scale) s.graphics_scale = graphics_scale;
  s.full_screen = window && std::string_view(window) == "fullscreen";
  return s;
}

RunSettings SettingsFrom(const SettingsMap& settings) {
  return SettingsFrom(Value(settings, "KVALIKS_DISPLAY"), Value(settings, "KVALIKS_MOUSE"),
                      Value(settings, "KVALIKS_GRAPHICS"),
                      Value(settings, "KVALIKS_GRAPHICS_SCALE"), Value(settings, "KVALIKS_WINDOW"));
}

RunSettings ReadRunSettings() {
  return SettingsFrom(std::getenv("KVALIKS_DISPLAY"), std::getenv("KVALIKS_MOUSE"),
                      std::getenv("KVALIKS_GRAPHICS"), std::getenv("KVALIKS_GRAPHICS_SCALE"),
                      std::getenv("KVALIKS_WINDOW"));
}

void InstallMouseAsSet() {
  MouseInstallDriver(MouseWanted(std::getenv("KVALIKS_MOUSE")));
}

}  // namespace pc
