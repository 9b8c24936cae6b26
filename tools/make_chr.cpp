// Makes a stroked font file (.Chr, the format that platform/graph/chr_font.h
// reads) from Hershey font data in the .jhf form of Debian's
// hershey-fonts-data.
//
//   make_chr LATIN.jhf CYRILLIC.jhf NAME SCALE OUTPUT.Chr
//
// Codes 20h..7Fh come from the Latin file (its records in order are ASCII
// 32..127), the Cyrillic letters of code page 866 from the Cyrillic file
// (cyrillic.jhf: the letters on ASCII positions), with Й given a breve,
// Ё, ё made from Е, е with a diaeresis and э made from Э (the file holds
// plain copies of И and Э in their places). Other codes are empty. Coordinates
// are multiplied by SCALE and rounded; the baseline and the top of capitals
// are those of each file's 'H'. NAME is the 4-character font name.
//
// .jhf records: columns 1-5 glyph number, 6-8 vertex count, then the
// vertices as pairs of characters, each coordinate ord(c) - ord('R'); the
// first pair is the left and right extent, " R" lifts the pen, y grows
// downwards. A record may continue on the following lines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Vertex {
  bool pen_up;
  int x, y;
};

struct HersheyGlyph {
  int left = 0, right = 0;
  std::vector<Vertex> vertices;  // pen_up marks a break before the next vertex
};

std::optional<std::vector<HersheyGlyph>> ReadJhf(const char* path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<HersheyGlyph> glyphs;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 8) continue;
    int count = 0;
    try {
      count = std::stoi(line.substr(5, 3));
    } catch (...) {
      return std::nullopt;
    }
    std::string data = line.substr(8);
    std::string more;
    while (data.size() < static_cast<std::size_t>(2 * count) && std::getline(in, more)) {
      if (!more.empty() && more.back() == '\r') more.pop_back();
      data += more;
    }
    if (count < 1 || data.size() < static_cast<std::size_t>(2 * count)) return std::nullopt;
    HersheyGlyph g;
    g.left = data[0] - 'R';
    g.right = data[1] - 'R';
    bool pen_up = true;
    for (int i = 1; i < count; ++i) {
      const char cx = data[static_cast<std::size_t>(2 * i)];
      const char cy = data[static_cast<std::size_t>(2 * i + 1)];
      if (cx == ' ' && cy == 'R') {
        pen_up = true;
        continue;
      }
      g.vertices.push_back({pen_up, cx - 'R', cy - 'R'});
      pen_up = false;
    }
    glyphs.push_back(std::move(g));
  }
  return glyphs;
}

// Baseline (largest y) and top (smallest y) of a glyph's vertices.
void Extent(const HersheyGlyph& g, int& top, int& bottom) {
  top = 1000;
  bottom = -1000;
  for (const Vertex& v : g.vertices) {
    top = std::min(top, v.y);
    bottom = std::max(bottom, v.y);
  }
}

struct OutGlyph {
  int width = 0;
  std::vector<Vertex> strokes;  // in font units, y upwards; pen_up = move
};

struct Converter {
  double scale;
  int baseline;
  bool ok = true;

  int Round(double v) const { return static_cast<int>(std::lround(v * scale)); }
  int Checked(int v) {
    if (v < -64 || v > 63) ok = false;
    return v;
  }
  OutGlyph Convert(const HersheyGlyph& g) {
    OutGlyph out;
    out.width = Round(g.right - g.left);
    if (out.width > 255 || out.width < 0) ok = false;
    for (const Vertex& v : g.vertices)
      out.strokes.push_back(
          {v.pen_up, Checked(Round(v.x - g.left)), Checked(Round(baseline - v.y))});
    return out;
  }
};

// Adds marks above a Hershey glyph: a breve (Й) or a diaeresis (Ё, ё).
HersheyGlyph WithMark(HersheyGlyph g, bool breve) {
  int top, bottom;
  Extent(g, top, bottom);
  const int cx = (g.left + g.right) / 2;
  if (breve) {
    g.vertices.push_back({true, cx - 4, top - 6});
    g.vertices.push_back({false, cx - 2, top - 4});
    g.vertices.push_back({false, cx + 2, top - 4});
    g.vertices.push_back({false, cx + 4, top - 6});
  } else {
    for (int dx : {-3, 3}) {
      g.vertices.push_back({true, cx + dx, top - 5});
      g.vertices.push_back({false, cx + dx, top - 4});
    }
  }
  return g;
}

// A capital made into its small letter: scaled down to the x-height, towards
// the baseline and the left extent (the Cyrillic file's э is a copy of Э).
HersheyGlyph Shrunk(HersheyGlyph g, double factor, int baseline) {
  const double fx = (1 + factor) / 2;
  for (Vertex& v : g.vertices) {
    v.x = g.left + static_cast<int>(std::lround((v.x - g.left) * fx));
    v.y = baseline - static_cast<int>(std::lround((baseline - v.y) * factor));
  }
  g.right = g.left + static_cast<int>(std::lround((g.right - g.left) * fx));
  return g;
}

void PutWord(std::vector<std::uint8_t>& out, std::size_t at, std::size_t value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::uint8_t Coord(int v) {
  return static_cast<std::uint8_t>(v & 0x7F);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: make_chr LATIN.jhf CYRILLIC.jhf NAME SCALE OUTPUT.Chr\n");
    return 2;
  }
  const auto latin = ReadJhf(argv[1]);
  const auto cyrillic = ReadJhf(argv[2]);
  const std::string name = argv[3];
  const double scale = std::atof(argv[4]);
  if (!latin || !cyrillic || latin->size() < 96 || cyrillic->size() < 96 || name.size() != 4 ||
      scale <= 0) {
    std::fprintf(stderr, "make_chr: bad input (%s, %s, %s, %s)\n", argv[1], argv[2], argv[3],
                 argv[4]);
    return 1;
  }
  auto ascii = [](const std::vector<HersheyGlyph>& f, char c) -> const HersheyGlyph& {
    return f[static_cast<std::size_t>(c - 32)];
  };
  int latin_top, latin_base, cyr_top, cyr_base;
  Extent(ascii(*latin, 'H'), latin_top, latin_base);
  Extent(ascii(*cyrillic, 'H'), cyr_top, cyr_base);
  Converter lat{scale, latin_base};
  Converter cyr{scale, cyr_base};

  std::map<int, OutGlyph> glyphs;
  for (int c = 32; c < 128; ++c)
    glyphs[c] = lat.Convert((*latin)[static_cast<std::size_t>(c - 32)]);
  // The Russian alphabet's letters in order and their places in cyrillic.jhf.
  const std::string upper = "ABVGD[HZIEKLMNOPRSTYFX`JQW]$_CU^";
  const std::string lower = "abvgd{hzieklmnoprstyfx%jqw|&~cu}";
  for (int i = 0; i < 32; ++i) {
    HersheyGlyph up = ascii(*cyrillic, upper[static_cast<std::size_t>(i)]);
    if (i == 9) up = WithMark(up, true);  // Й: the file holds a plain И
    glyphs[0x80 + i] = cyr.Convert(up);
    glyphs[i < 16 ? 0xA0 + i : 0xE0 + i - 16] =
        cyr.Convert(ascii(*cyrillic, lower[static_cast<std::size_t>(i)]));
  }
  {
    int small_top, small_base;
    Extent(ascii(*cyrillic, 'o'), small_top, small_base);
    const double factor = static_cast<double>(cyr_base - small_top) / (cyr_base - cyr_top);
    glyphs[0xED] = cyr.Convert(Shrunk(ascii(*cyrillic, 'C'), factor, cyr_base));  // э
  }
  glyphs[0xF0] = cyr.Convert(WithMark(ascii(*cyrillic, '['), false));
  glyphs[0xF1] = cyr.Convert(WithMark(ascii(*cyrillic, '{'), false));
  if (!lat.ok || !cyr.ok) {
    std::fprintf(stderr, "make_chr: scale %s puts coordinates outside -64..63\n", argv[4]);
    return 1;
  }

  constexpr int kFirst = 32, kCount = 224;
  int lowest = 0;
  for (const auto& [code, g] : glyphs)
    for (const Vertex& v : g.strokes) lowest = std::min(lowest, v.y);

  std::vector<std::uint8_t> strokes;
  std::vector<std::size_t> offsets;
  for (int c = kFirst; c < kFirst + kCount; ++c) {
    offsets.push_back(strokes.size());
    if (auto it = glyphs.find(c); it != glyphs.end()) {
      for (const Vertex& v : it->second.strokes) {
        strokes.push_back(static_cast<std::uint8_t>(0x80 | Coord(v.x)));
        strokes.push_back(static_cast<std::uint8_t>((v.pen_up ? 0 : 0x80) | Coord(v.y)));
      }
    }
    strokes.push_back(0);
    strokes.push_back(0);
  }

  // The Hershey fonts' terms ask for their acknowledgement with the font
  // data: it is the file's description, so that it goes wherever the file
  // goes. Readers look for the description's end mark within the first 256
  // bytes, so the header is 100h bytes long instead of the usual 80h, and the
  // acknowledgement's two sentences are kept word for word (the postal
  // address of HERSHEY.TXT does not fit).
  const std::string description =
      "The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the "
      "U. S. National Bureau of Standards.\r\n"
      "The format of the Font data in this distribution was originally created by James Hurt, "
      "Cognition, Inc.\r\n";
  constexpr std::size_t kHeaderSize = 0x100;
  constexpr std::size_t kHeaderFields = 12;
  if (4 + description.size() + 1 + kHeaderFields > kHeaderSize) {
    std::fprintf(stderr, "make_chr: description too long\n");
    return 1;
  }
  std::vector<std::uint8_t> file(kHeaderSize, 0);
  file[0] = 'P', file[1] = 'K', file[2] = 8, file[3] = 8;
  std::size_t at = 4;
  for (char c : description) file[at++] = static_cast<std::uint8_t>(c);
  file[at++] = 0x1A;
  const std::size_t header_fields = at;
  PutWord(file, header_fields, kHeaderSize);
  for (std::size_t i = 0; i < 4; ++i)
    file[header_fields + 2 + i] = static_cast<std::uint8_t>(name[i]);
  file[header_fields + 8] = 1;  // version 1.0
  file[header_fields + 9] = 0;
  file[header_fields + 10] = 1;  // minimum version 1.0
  file[header_fields + 11] = 0;

  std::vector<std::uint8_t> font(0x10 + 3 * kCount, 0);
  font[0] = '+';
  PutWord(font, 1, kCount);
  font[4] = kFirst;
  PutWord(font, 5, 0x10 + 3 * kCount);
  const int top = static_cast<int>(std::lround((latin_base - latin_top) * scale));
  font[8] = static_cast<std::uint8_t>(top);
  font[9] = 0;
  font[10] = static_cast<std::uint8_t>(lowest);
  for (int i = 0; i < kCount; ++i) {
    PutWord(font, 0x10 + 2 * static_cast<std::size_t>(i), offsets[static_cast<std::size_t>(i)]);
    const auto it = glyphs.find(kFirst + i);
    font[0x10 + 2 * kCount + static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(it == glyphs.end() ? 0 : it->second.width);
  }
  font.insert(font.end(), strokes.begin(), strokes.end());
  PutWord(file, header_fields + 6, font.size());
  file.insert(file.end(), font.begin(), font.end());
  if (font.size() > 0xFFFF) {
    std::fprintf(stderr, "make_chr: font data too large\n");
    return 1;
  }

  std::ofstream out(argv[5], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_chr: cannot write %s\n", argv[5]);
    return 1;
  }
  return 0;
}
