// The font table: installed stroked fonts and their files.
//
// The files are read with the system's calls rather than a file stream: the
// first stream sets up the C++ locale with all its facets, code that would
// then stay resident for the rest of the run (0.3 MB of the installer's).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/dos/files.h"
#include "platform/graph/draw.h"

namespace pc {

using graph::Lib;

namespace {
// A .Chr file is a few kilobytes; anything longer than this is not one.
constexpr std::size_t kMaxFontFile = 1 << 20;

// Loads an installed font's file; the result code tells why not.
int LoadFont(InstalledFont& entry) {
  const std::filesystem::path dir = Lib().directory.empty() ? "." : Lib().directory;
  const auto path = FindFileNoCase(dir, ShortString::FromUtf8(entry.name + ".Chr"));
  if (!path) return kGrFontNotFound;
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return kGrFontNotFound;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // In one read where the file is as long as it says (a byte more asked
  // for, to see its end); a file that grows meanwhile is read on to its end,
  // up to one byte more than a font may have.
  struct stat st {};
  const std::size_t told =
      ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  std::vector<std::uint8_t> bytes(std::min(told, kMaxFontFile) + 1);
  std::size_t got = 0;
  for (;;) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kGrIoError;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    if (got > kMaxFontFile) return kGrInvalidFont;
    if (got == bytes.size()) bytes.resize(std::min(bytes.size() * 2, kMaxFontFile + 1));
  }
  bytes.resize(got);
  entry.font = ParseChrFont(bytes);
  return entry.font ? kGrOk : kGrInvalidFont;
}
}  // namespace

namespace graph {

const StrokeFont* StrokeFontFor(int font) {
  auto& fonts = Lib().fonts;
  if (font < 1 || font > static_cast<int>(fonts.size())) return nullptr;
  InstalledFont& entry = fonts[static_cast<std::size_t>(font - 1)];
  if (entry.load == InstalledFont::Load::kNotTried) {
    const int r = LoadFont(entry);
    entry.load = r == kGrOk ? InstalledFont::Load::kLoaded : InstalledFont::Load::kFailed;
    entry.error = r;
  }
  if (entry.load == InstalledFont::Load::kLoaded) return &*entry.font;
  Lib().result = entry.error;
  return nullptr;
}

void RetryFailedFonts() {
  for (InstalledFont& entry : Lib().fonts)
    if (entry.load == InstalledFont::Load::kFailed) entry.load = InstalledFont::Load::kNotTried;
}

}  // namespace graph

int InstallUserFont(const ShortString& name) {
  auto& fonts = Lib().fonts;
  const std::string utf8 = name.ToUtf8();
  for (std::size_t i = 0; i < fonts.size(); ++i)
    if (SameDosName(ShortString::FromUtf8(fonts[i].name), name)) return static_cast<int>(i) + 1;
  if (fonts.size() + 1 >= static_cast<std::size_t>(kMaxFonts)) {
    Lib().result = kGrError;
    return kGrError;
  }
  InstalledFont entry;
  entry.name = utf8;
  fonts.push_back(std::move(entry));
  return static_cast<int>(fonts.size());
}

}  // namespace pc
