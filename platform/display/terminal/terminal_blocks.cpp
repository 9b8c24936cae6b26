#include "platform/display/terminal/terminal_blocks.h"

#include <limits>

#include "platform/cp866.h"
#include "platform/graph/ega.h"

namespace pc::term {

namespace {

// Index: the mask, bit 0 top left, 1 top right, 2 bottom left, 3 bottom right.
constexpr std::array<char32_t, 16> kGlyphs = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};

using Counts = std::array<int, 16>;

BlockCell MakeCell(const std::array<Counts, 4>& parts, BlockShapes shapes) {
  Counts total{};
  for (const Counts& p : parts)
    for (std::size_t c = 0; c < 16; ++c) total[c] += p[c];
  std::size_t bg = 0;
  for (std::size_t c = 1; c < 16; ++c)
    if (total[c] > total[bg]) bg = c;
  std::size_t fg = bg;
  for (std::size_t c = 0; c < 16; ++c)
    if (c != bg && total[c] > 0 && (fg == bg || total[c] > total[fg])) fg = c;
  BlockCell cell{0, static_cast<std::uint8_t>(bg), static_cast<std::uint8_t>(bg)};
  if (fg == bg) return cell;
  int all = 0;
  for (int n : total) all += n;
  const bool sparse = total[fg] * 4 < all;
  auto shows_fg = [&](int fg_count, int bg_count) {
    return fg_count > 0 && (sparse || fg_count >= bg_count);
  };
  if (shapes == BlockShapes::kHalves) {
    if (shows_fg(parts[0][fg] + parts[1][fg], parts[0][bg] + parts[1][bg])) cell.mask |= 3;
    if (shows_fg(parts[2][fg] + parts[3][fg], parts[2][bg] + parts[3][bg])) cell.mask |= 12;
  } else {
    for (std::size_t p = 0; p < 4; ++p)
      if (shows_fg(parts[p][fg], parts[p][bg])) cell.mask |= static_cast<std::uint8_t>(1u << p);
  }
  cell.fg = static_cast<std::uint8_t>(fg);
  if (cell.mask == 0) cell.fg = cell.bg;
  if (cell.mask == 15) cell = {0, cell.fg, cell.fg};
  return cell;
}

void AppendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

// SGR parameters of a standard colour as ink or paper.
void AppendColour(std::string& out, std::uint8_t standard, bool paper, ColourDepth depth) {
  const int ansi = kPcToAnsi[standard & 7u];
  switch (depth) {
    case ColourDepth::k256:
      out += paper ? "48;5;" : "38;5;";
      AppendNumber(out, kPcTo256[standard]);
      return;
    case ColourDepth::k16:
      AppendNumber(out, ((standard & 8u) ? (paper ? 100 : 90) : (paper ? 40 : 30)) + ansi);
      return;
    case ColourDepth::k8:
      AppendNumber(out, (paper ? 40 : 30) + ansi);
      return;
  }
}

}  // namespace

BlockPicture MakeBlockPicture(const PageImage& page, int columns, int rows, BlockShapes shapes) {
  BlockPicture picture;
  if (columns <= 0 || rows <= 0) return picture;
  picture.columns = columns;
  picture.rows = rows;
  picture.cells.resize(static_cast<std::size_t>(columns * rows));
  const auto pixels = static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height);
  if (page.width <= 0 || page.height <= 0 || page.pixels.size() < pixels) return picture;
  for (int r = 0; r < rows; ++r) {
    const int y0 = r * page.height / rows, y1 = (r + 1) * page.height / rows;
    const int ym = (y0 + y1) / 2;
    for (int c = 0; c < columns; ++c) {
      const int x0 = c * page.width / columns, x1 = (c + 1) * page.width / columns;
      const int xm = (x0 + x1) / 2;
      std::array<Counts, 4> parts{};
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* line = page.pixels.data() + static_cast<std::size_t>(y * page.width);
        const std::size_t half = y < ym ? 0 : 2;
        for (int x = x0; x < x1; ++x) ++parts[half + (x < xm ? 0 : 1)][line[x] & 15u];
      }
      picture.cells[static_cast<std::size_t>(r * columns + c)] = MakeCell(parts, shapes);
    }
  }
  return picture;
}

char32_t BlockGlyph(std::uint8_t mask) {
  return kGlyphs[mask & 15u];
}

std::array<std::uint8_t, 16> StandardColours(const std::array<Rgb, 16>& palette) {
  std::array<std::uint8_t, 16> out{};
  for (std::size_t i = 0; i < 16; ++i) {
    int best = std::numeric_limits<int>::max();
    for (std::size_t s = 0; s < 16; ++s) {
      const int dr = palette[i].r - kStandardColours[s].r,
                dg = palette[i].g - kStandardColours[s].g,
                db = palette[i].b - kStandardColours[s].b;
      const int d = dr * dr + dg * dg + db * db;
      if (d < best) {
        best = d;
        out[i] = static_cast<std::uint8_t>(s);
      }
    }
  }
  return out;
}

std::string BlockBytes(const BlockPicture& next, const BlockPicture* shown,
                       const std::array<std::uint8_t, 16>& standard, ColourDepth depth) {
  if (shown && (shown->columns != next.columns || shown->rows != next.rows)) shown = nullptr;
  std::string out;
  int ink = -1, paper = -1;  // the terminal's current colours (standard numbers)
  for (int r = 0; r < next.rows; ++r) {
    bool in_run = false;
    for (int c = 0; c < next.columns; ++c) {
      const BlockCell& cell = next.At(c, r);
      if (shown && shown->At(c, r) == cell) {
        in_run = false;
        continue;
      }
      if (!in_run) {
        out += "\x1b[";
        AppendNumber(out, r + 1);
        out += ';';
        AppendNumber(out, c + 1);
        out += 'H';
        in_run = true;
      }
      const int want_paper = standard[cell.bg & 15u];
      const int want_ink = cell.mask == 0 ? ink : standard[cell.fg & 15u];
      if (want_ink != ink || want_paper != paper) {
        out += "\x1b[";
        if (want_ink != ink) AppendColour(out, static_cast<std::uint8_t>(want_ink), false, depth);
        if (want_ink != ink && want_paper != paper) out += ';';
        if (want_paper != paper)
          AppendColour(out, static_cast<std::uint8_t>(want_paper), true, depth);
        out += 'm';
        ink = want_ink;
        paper = want_paper;
      }
      AppendUtf8(out, BlockGlyph(cell.mask));
    }
  }
  if (!out.empty()) out += "\x1b[0m";
  return out;
}

}  // namespace pc::term
