// The picture viewer: draws a picture file with the toolkit's LoadPicture on
// a headless machine, as the installer's opening screen does (InitToolkit,
// graphics mode 1, the "Litt" font at its design size), and writes the page
// as a PNG file.
//
//   kvaliks-picture-view PICTURE.pic IMAGE.png [--at X Y] [--fonts DIR]
//
// (picture_view in the build tree.) --at: the point where the picture's
// origin lands (default 0 0). --fonts: the directory of the stroked font
// files; by default the installed program takes the demo distribution's
// fonts beside it (<bin>/../share/kvaliks/distribution, from where the
// program really is), and the build's own program the build's fonts. A font
// directory without the viewer's font Litt.Chr is an error, as a drawing in
// the fallback font would not be the installer's. The run happens in a
// scratch directory that holds the driver marker, the fonts and a copy of the
// picture. Exit code 0 when the picture was drawn; 1 on a bad argument, fonts
// that are not there, or an image that cannot be written; 2 when LoadPicture
// does not return 0 (the result and its meaning go to standard error, and the
// image still shows what was drawn).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "graphics/picture.h"
#include "graphics/toolkit.h"
#include "platform/dos/clock.h"
#include "platform/graph/graph.h"
#include "platform/graph/page_png.h"
#include "platform/machine.h"
#include "tools/picture/picture_text.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kName = "kvaliks-picture-view";

int Usage() {
  std::cerr << "usage: " << kName << " PICTURE.pic IMAGE.png [--at X Y] [--fonts DIR]\n";
  return 1;
}

// The font directory when none is named: the build's fonts for the program
// in the build tree, otherwise the distribution installed beside the
// program's own directory. Empty when the program's place cannot be read.
fs::path DefaultFonts() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path bin = program.parent_path();
  if (fs::equivalent(bin, KVALIKS_BUILD_PROGRAM_DIR, ec)) return KVALIKS_FONT_DIR;
  return (bin / KVALIKS_INSTALLED_FONTS_FROM_BIN).lexically_normal();
}

bool ParseCoordinate(const std::string& s, std::int16_t& out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || v < -32768 || v > 32767) return false;
  out = static_cast<std::int16_t>(v);
  return true;
}

// A scratch directory, removed at the end.
struct Scratch {
  fs::path dir;
  bool Make() {
    std::string templ = (fs::temp_directory_path() / "picture-view-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) return false;
    dir = templ;
    return true;
  }
  ~Scratch() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  std::int16_t x = 0, y = 0;
  fs::path fonts;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--at" && i + 2 < argc) {
      if (!ParseCoordinate(argv[i + 1], x) || !ParseCoordinate(argv[i + 2], y)) return Usage();
      i += 2;
    } else if (a == "--fonts" && i + 1 < argc) {
      fonts = argv[++i];
    } else if (a.rfind("--", 0) == 0) {
      return Usage();
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage();
  const fs::path picture = fs::absolute(files[0]), image = fs::absolute(files[1]);
  if (fonts.empty()) fonts = DefaultFonts();
  std::error_code ec;
  if (fonts.empty()) {
    std::cerr << kName << ": the program's own directory cannot be read;"
              << " name the fonts' directory with --fonts DIR\n";
    return 1;
  }
  if (!fs::is_regular_file(fonts / "Litt.Chr", ec)) {
    std::cerr << kName << ": no stroked fonts in " << fonts.string()
              << " (Litt.Chr is missing); name their directory with --fonts DIR\n";
    return 1;
  }

  Scratch scratch;
  if (!scratch.Make()) {
    std::cerr << kName << ": no scratch directory\n";
    return 1;
  }
  std::ofstream(scratch.dir / "EgaVga.Bgi") << "driver marker\n";
  for (const auto& e : fs::directory_iterator(fonts, ec))
    if (e.path().extension() == ".Chr")
      fs::copy_file(e.path(), scratch.dir / e.path().filename(), ec);
  fs::copy_file(picture, scratch.dir / "picture.pic", ec);  // missing: LoadPicture says so
  const fs::path old_dir = fs::current_path();
  fs::current_path(scratch.dir);

  pc::ResetMachine();
  pc::UseVirtualClock(0, 0, 0);  // a missing file costs no real wait
  gfx::InitToolkit();
  int driver = pc::kDetect, mode = 0;
  pc::InitGraph(driver, mode, pc::ShortString());
  pc::SetGraphMode(pc::kEgaHi);
  gfx::SetTextFont(1, 0, 1, 1);

  pc::RecordFile file;
  gfx::OpenWithRetry(file, pc::ShortString("picture.pic"));
  const std::int16_t result = gfx::LoadPicture(file, x, y);
  file.Close();

  fs::current_path(old_dir);
  if (!pc::WriteVisualPagePng(image.string())) {
    std::cerr << image.string() << ": cannot be written\n";
    return 1;
  }
  if (result != gfx::kPictureDrawn) {
    std::cerr << files[0] << ": LoadPicture returns " << result << ": "
              << pictext::ResultMeaning(result) << "\n";
    return 2;
  }
  return 0;
}
