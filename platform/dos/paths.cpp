// DOS paths on the host: drive mapping, names without regard to case, "." and
// "..".
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/dos/files.h"
#include "platform/dos/host_files.h"
#include "platform/dos/removable.h"
#include "platform/machine.h"

namespace pc {
namespace dosfs {
namespace {

namespace fs = std::filesystem;

constexpr bool IsSeparator(std::uint8_t c) {
  return c == '\\' || c == '/';
}

// Bytes DOS refuses in a name: control codes and the wildcard and device
// punctuation. Refusing the control codes also keeps their PC glyphs (which
// is what ShortString::ToUtf8 makes of them) out of host names.
constexpr bool IsBadNameByte(std::uint8_t c) {
  return c < 0x20 || c == '"' || c == '*' || c == ':' || c == '<' || c == '>' || c == '?' ||
         c == '|';
}

// A setting by name: from the settings the runner handed over when it did,
// else from the environment; nullptr when unset.
const char* Setting(const std::string& name) {
  const auto& settings = TheProcess().settings;
  if (!settings) return std::getenv(name.c_str());
  auto it = settings->find(name);
  return it == settings->end() ? nullptr : it->second.c_str();
}

// The host directory of drive letter (upper case). Drive C: without a setting
// is $HOME/.kvaliks/c, made on first use; A: without one is "removable", the
// medium the desktop has mounted (removable.h); any other drive without a
// setting, or whose directory is missing, is not ready.
int DriveRoot(char letter, fs::path& root) {
  const char* value = Setting(std::string("KVALIKS_DRIVE_") + letter);
  if ((value == nullptr || *value == '\0') && letter == 'A') value = "removable";
  if (value != nullptr && std::string_view(value) == "removable") {
    auto medium = MountedMedium(Setting("KVALIKS_MEDIA_DIRS"));
    if (!medium) return kDosDriveNotReady;
    root = *medium;
  } else if (value != nullptr && *value != '\0') {
    root = value;
  } else if (letter == 'C') {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return kDosDriveNotReady;
    root = fs::path(home) / ".kvaliks" / "c";
    std::error_code ec;
    fs::create_directories(root, ec);
  } else {
    return kDosDriveNotReady;
  }
  struct stat st {};
  if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosDriveNotReady;
  return kDosOk;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// An entry of a directory: its host name and, when it was found under the
// spelling typed, what lstat told of it.
struct Entry {
  std::string name;
  bool stated = false;
  struct stat st {};
};

// The entry in dir of the DOS name: the spelling typed when it exists, else
// the smallest host name equal to it without regard to case (directory order
// is arbitrary, this keeps the choice stable); nullopt when none.
std::optional<Entry> FindEntry(const fs::path& dir, const ShortString& dos_name) {
  Entry typed{dos_name.ToUtf8()};
  const fs::path where = dir.empty() ? fs::path(".") : dir;
  if (::lstat((where / typed.name).c_str(), &typed.st) == 0) {
    typed.stated = true;
    return typed;
  }

  std::string key;
  for (std::uint8_t c : dos_name) key += static_cast<char>(UpperCp866(c));
  std::unique_ptr<DIR, DirCloser> d(::opendir(where.c_str()));
  if (!d) return std::nullopt;
  std::optional<Entry> best;
  while (const dirent* e = ::readdir(d.get())) {
    std::string_view host_name(e->d_name);
    if (host_name == "." || host_name == "..") continue;
    auto host_key = HostNameKey(host_name);
    if (!host_key || *host_key != key) continue;
    if (!best || host_name < best->name) best = Entry{std::string(host_name)};
  }
  return best;
}

}  // namespace

std::uint8_t UpperCp866(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 0x20);
  if (c >= 0xA0 && c <= 0xAF) return static_cast<std::uint8_t>(c - 0x20);  // а..п
  if (c >= 0xE0 && c <= 0xEF) return static_cast<std::uint8_t>(c - 0x50);  // р..я
  if (c == 0xF1) return 0xF0;                                              // ё
  return c;
}

std::optional<std::string> HostNameKey(std::string_view utf8) {
  std::string key;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t c = DecodeUtf8(utf8, pos);
    auto b = UnicodeToCp866(c);
    // Raw control characters, characters outside CP866, broken or overlong
    // UTF-8 (U+FFFD): not the image of any CP866 name.
    if (c == 0xFFFD || !b || kCp866ToUnicode[*b] != c) return std::nullopt;
    key += static_cast<char>(UpperCp866(*b));
  }
  return key;
}

int Locate(const ShortString& dos_path, Target& target) {
  target = Target{};
  std::string_view p = dos_path.bytes();
  if (p.empty()) return kDosPathNotFound;

  fs::path base;  // empty: relative to the current directory
  bool on_drive = false;
  std::size_t i = 0;
  if (p.size() >= 2 && p[1] == ':') {
    auto letter = static_cast<char>(UpperCp866(static_cast<std::uint8_t>(p[0])));
    if (letter < 'A' || letter > 'Z') return kDosPathNotFound;
    if (int r = DriveRoot(letter, base); r != kDosOk) return r;
    on_drive = true;
    i = 2;  // "A:name" has no current directory of its own here: it is the root's
  } else if (IsSeparator(static_cast<std::uint8_t>(p[0]))) {
    base = "/";
  }

  // Split into names; empty names (doubled or trailing separators) are skipped.
  std::vector<ShortString> names;
  while (i < p.size()) {
    std::size_t start = i;
    while (i < p.size() && !IsSeparator(static_cast<std::uint8_t>(p[i]))) ++i;
    if (i > start) names.emplace_back(p.substr(start, i - start));
    ++i;
  }

  std::vector<std::string> host_names;
  fs::path dir = base;  // base with host_names below it
  const auto went_up = [&] {
    host_names.pop_back();
    dir = base;
    for (const auto& n : host_names) dir /= n;
  };
  // What the look-up of the last name told: nothing (it was "." or ".."), that
  // it is not there, or its entry.
  bool missing = false;
  std::optional<Entry> final_entry;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const ShortString& name = names[k];
    const bool last = k + 1 == names.size();
    if (name.bytes() == ".") continue;
    if (name.bytes() == "..") {
      if (!host_names.empty() && host_names.back() != "..") {
        went_up();
      } else if (on_drive) {
        return kDosPathNotFound;  // above the drive's root
      } else if (base.empty()) {
        host_names.emplace_back("..");
        dir /= "..";
      }  // the host's root is its own parent
      continue;
    }
    for (std::uint8_t c : name)
      if (IsBadNameByte(c)) return kDosPathNotFound;
    auto found = FindEntry(dir, name);
    if (!found) {
      if (!last) return kDosPathNotFound;
      host_names.push_back(name.ToUtf8());  // a new name, as typed
      dir /= host_names.back();
      missing = true;
      break;
    }
    host_names.push_back(found->name);
    dir /= found->name;
    if (last) {
      final_entry = std::move(found);
    } else if (!found->stated || !S_ISDIR(found->st.st_mode)) {
      // A directory seen by lstat is one; a link, or a name found in the
      // listing, is followed to see.
      struct stat st {};
      if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
    }
  }

  target.host = dir;
  if (target.host.empty()) target.host = ".";
  target.parent = target.host.parent_path();
  if (target.parent.empty()) target.parent = ".";
  if (missing) {
    // Not there a moment ago, under any spelling.
    target.exists = false;
    target.link = false;
  } else if (final_entry && final_entry->stated && !S_ISLNK(final_entry->st.st_mode)) {
    // What lstat saw of a name that is no link is what stat would see.
    target.exists = true;
    target.st = final_entry->st;
    target.link = false;
  } else {
    target.exists = ::stat(target.host.c_str(), &target.st) == 0;
    if (final_entry && final_entry->stated) {
      target.link = true;
    } else {
      struct stat own {};
      target.link = ::lstat(target.host.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
    }
  }
  return kDosOk;
}

}  // namespace dosfs

bool SameDosName(const ShortString& a, const ShortString& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (dosfs::UpperCp866(a[i]) != dosfs::UpperCp866(b[i])) return false;
  return true;
}

std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& host_dir,
                                                    const ShortString& name) {
  const auto found = dosfs::FindEntry(host_dir, name);
  if (!found) return std::nullopt;
  std::filesystem::path path =
      (host_dir.empty() ? std::filesystem::path(".") : host_dir) / found->name;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return path;
}

int ResolveDosPath(const ShortString& dos_path, std::filesystem::path& host_path) {
  dosfs::Target t;
  int r = dosfs::Locate(dos_path, t);
  if (r == kDosOk) host_path = t.host;
  return r;
}

}  // namespace pc
