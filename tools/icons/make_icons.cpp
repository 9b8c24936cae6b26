// Writes the package's icons (icon_art.h) for the icon theme, or one of them
// as a C++ table of pixels:
//
//   make_icons DIR SIZE...           DIR/SIZExSIZE/apps/NAME.png for each
//                                    size, DIR/scalable/apps/NAME.svg
//   make_icons --table NAME SIZE FILE.cpp SYMBOL
//                                    a table "const std::array<std::uint32_t,
//                                    SIZE * SIZE> SYMBOL" of 0xAARRGGBB pixels,
//                                    rows top to bottom, in namespace pc::win
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/icons/icon_art.h"
#include "tools/icons/icon_png.h"
#include "tools/icons/icon_raster.h"

namespace {

namespace fs = std::filesystem;

int Usage() {
  std::fprintf(stderr,
               "usage: make_icons DIR SIZE...\n"
               "       make_icons --table NAME SIZE FILE.cpp SYMBOL\n");
  return 2;
}

bool WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

int Theme(const fs::path& dir, const std::vector<int>& sizes) {
  for (const icons::NamedArt& icon : icons::PackageIcons()) {
    const std::string name(icon.name);
    std::error_code ec;
    fs::create_directories(dir / "scalable" / "apps", ec);
    if (!WriteText(dir / "scalable" / "apps" / (name + ".svg"),
                   icons::ToSvg(icon.art, std::string(icon.title)))) {
      std::fprintf(stderr, "make_icons: cannot write the SVG of %s\n", name.c_str());
      return 1;
    }
    for (int size : sizes) {
      const fs::path apps = dir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
      fs::create_directories(apps, ec);
      if (!icons::WritePng(apps / (name + ".png"), icons::Rasterize(icon.art, size), size)) {
        std::fprintf(stderr, "make_icons: cannot write %s at %d\n", name.c_str(), size);
        return 1;
      }
    }
  }
  return 0;
}

int Table(const std::string& name, int size, const fs::path& file, const std::string& symbol) {
  for (const icons::NamedArt& icon : icons::PackageIcons()) {
    if (icon.name != name) continue;
    const std::vector<std::uint8_t> rgba = icons::Rasterize(icon.art, size);
    std::string text =
        "// Made by tools/icons/make_icons from the icon \"" + name +
        "\"; do not edit.\n#include <array>\n#include <cstdint>\n\nnamespace pc::win {\n\n"
        "extern const std::array<std::uint32_t, " +
        std::to_string(size * size) + "> " + symbol + ";\nconst std::array<std::uint32_t, " +
        std::to_string(size * size) + "> " + symbol + " = {";
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      char pixel[16];
      std::snprintf(pixel, sizeof pixel, "%s0x%02X%02X%02X%02Xu,", (i / 4) % 8 == 0 ? "\n " : " ",
                    rgba[i + 3], rgba[i], rgba[i + 1], rgba[i + 2]);
      text += pixel;
    }
    text += "\n};\n\n}  // namespace pc::win\n";
    if (!WriteText(file, text)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", file.c_str());
      return 1;
    }
    return 0;
  }
  std::fprintf(stderr, "make_icons: no icon named %s\n", name.c_str());
  return 1;
}

// A size of 1 to 1024 pixels, or 0.
int SizeArgument(const char* text) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && n >= 1 && n <= 1024 ? static_cast<int>(n) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--table") {
    const int size = SizeArgument(argv[3]);
    return size ? Table(argv[2], size, argv[4], argv[5]) : Usage();
  }
  if (argc < 3) return Usage();
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) {
    const int size = SizeArgument(argv[i]);
    if (!size) return Usage();
    sizes.push_back(size);
  }
  return Theme(argv[1], sizes);
}
