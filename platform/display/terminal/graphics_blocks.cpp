#include "platform/display/terminal/graphics_blocks.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <span>
#include <tuple>
#include <utility>

#include "platform/cp866.h"
#include "platform/pixels.h"

namespace pc::term {

namespace {

// Index: the mask, bit 0 top left, 1 top right, 2 bottom left, 3 bottom right.
constexpr std::array<char32_t, 16> kGlyphs = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};

constexpr std::size_t kColours = 16;
constexpr std::uint8_t kDiagonal = 1u | 8u;  // where an even mix shows its lower colour
constexpr std::array<std::size_t, 4> kQuarterParts = {0, 1, 2, 3};
constexpr std::array<std::size_t, 2> kHalfParts = {0, 2};  // top, bottom
constexpr int kLoneDots = 2;    // isolated pixels of a colour in a cell that still show
constexpr int kLoneAround = 4;  // ... while the cells around have at most this many

using Counts = std::array<int, kColours>;

// The pixels under one cell by part and colour: all of them, and those
// touching another of their colour (8 neighbours, across cell borders).
struct Rect {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};
struct CellPixels {
  std::array<Rect, 4> rect{};
  std::array<Counts, 4> all{};
  std::array<Counts, 4> joined{};
  std::array<int, 4> area{};
  Counts total{};
  int pixels = 0;
};

// A part's colour, and whether it is a detail (shown against the majority).
struct Wish {
  std::size_t colour = 0;
  bool detail = false;
};

// Whether the pixel at x, y has a neighbour of its colour (of 8).
bool Joined(const PageImage& page, int x, int y) {
  const auto width = static_cast<std::size_t>(page.width);
  const std::uint8_t* at = page.pixels.data() + static_cast<std::size_t>(y) * width;
  const unsigned c = at[x] & 15u;
  const int x0 = std::max(0, x - 1), x1 = std::min(page.width - 1, x + 1);
  if ((x > 0 && (at[x - 1] & 15u) == c) || (x < x1 && (at[x + 1] & 15u) == c)) return true;
  for (int dy : {-1, 1}) {
    if (y + dy < 0 || y + dy >= page.height) continue;
    const std::uint8_t* line = dy < 0 ? at - width : at + width;
    for (int px = x0; px <= x1; ++px)
      if ((line[px] & 15u) == c) return true;
  }
  return false;
}

// The two most frequent colours of a part; of two as frequent, the one the
// cell has less of (it gathers here), then the lower number.
std::pair<std::size_t, std::size_t> FirstTwo(const Counts& counts, const Counts& total) {
  auto before = [&](std::size_t a, std::size_t b) {
    if (counts[a] != counts[b]) return counts[a] > counts[b];
    if (total[a] != total[b]) return total[a] < total[b];
    return a < b;
  };
  std::size_t first = 0, second = 1;
  if (before(1, 0)) std::swap(first, second);
  for (std::size_t k = 2; k < kColours; ++k) {
    if (before(k, first)) {
      second = first;
      first = k;
    } else if (before(k, second)) {
      second = k;
    }
  }
  return {first, second};
}

// Squared distance of two colours of the standard palette.
int Distance(std::size_t a, std::size_t b) {
  const Rgb& x = kStandardColours[a & 15u];
  const Rgb& y = kStandardColours[b & 15u];
  return (x.r - y.r) * (x.r - y.r) + (x.g - y.g) * (x.g - y.g) + (x.b - y.b) * (x.b - y.b);
}

bool Even(int a, int b, int of) {
  return a > 0 && b > 0 && std::abs(a - b) * 8 <= of;
}

// Whether `colour` covers between a quarter and three quarters of each
// quarter of the rectangle: a texture, not one side of an edge or a line.
bool Spread(const PageImage& page, const Rect& r, std::size_t colour) {
  const int xm = (r.x0 + r.x1) / 2, ym = (r.y0 + r.y1) / 2;
  for (const Rect& q : {Rect{r.x0, xm, r.y0, ym}, Rect{xm, r.x1, r.y0, ym},
                        Rect{r.x0, xm, ym, r.y1}, Rect{xm, r.x1, ym, r.y1}}) {
    int n = 0;
    for (int y = q.y0; y < q.y1; ++y) {
      const std::uint8_t* line =
          page.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width);
      for (int x = q.x0; x < q.x1; ++x) n += (line[x] & 15u) == colour;
    }
    const int area = (q.x1 - q.x0) * (q.y1 - q.y0);
    if (n * 4 < area || n * 4 > area * 3) return false;
  }
  return true;
}

// Pixels of each colour under each cell by part, counted in one pass.
class Census {
 public:
  using Parts = std::array<std::array<std::uint16_t, kColours>, 4>;

  Census(const PageImage& page, int columns, int rows) : columns_(columns), rows_(rows) {
    const auto cells = static_cast<std::size_t>(columns * rows);
    parts_.resize(cells);
    totals_.resize(cells);
    for (int r = 0; r < rows; ++r) {
      const int y0 = r * page.height / rows, y1 = (r + 1) * page.height / rows;
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* line =
            page.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width);
        const std::size_t half = y < (y0 + y1) / 2 ? 0 : 2;
        for (int c = 0; c < columns; ++c) {
          Parts& cell = parts_[static_cast<std::size_t>(r * columns + c)];
          const int x0 = c * page.width / columns, x1 = (c + 1) * page.width / columns;
          const int xm = (x0 + x1) / 2;
          for (int x = x0; x < xm; ++x) ++cell[half][line[x] & 15u];
          for (int x = xm; x < x1; ++x) ++cell[half + 1][line[x] & 15u];
        }
      }
    }
    for (std::size_t i = 0; i < cells; ++i)
      for (const auto& part : parts_[i])
        for (std::size_t k = 0; k < kColours; ++k) totals_[i][k] += part[k];
  }
  const Parts& PartsOf(int column, int row) const { return parts_[Index(column, row)]; }
  const Counts& Of(int column, int row) const { return totals_[Index(column, row)]; }
  // Pixels of `colour` under the cell and its eight neighbours.
  int Around(int column, int row, std::size_t colour) const {
    int n = 0;
    for (int r = std::max(0, row - 1); r <= std::min(rows_ - 1, row + 1); ++r)
      for (int c = std::max(0, column - 1); c <= std::min(columns_ - 1, column + 1); ++c)
        n += totals_[Index(c, r)][colour];
    return n;
  }

 private:
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row * columns_ + column);
  }
  int columns_, rows_;
  std::vector<Parts> parts_;
  std::vector<Counts> totals_;
};

// A cell's counts; the joined pixels only of the colours that cover at most
// a quarter of it (no other colour is asked about).
CellPixels CountCell(const PageImage& page, const Census& census, int column, int row, int x0,
                     int x1, int y0, int y1) {
  CellPixels cell;
  cell.total = census.Of(column, row);
  const Census::Parts& parts = census.PartsOf(column, row);
  for (std::size_t p = 0; p < 4; ++p)
    for (std::size_t k = 0; k < kColours; ++k) cell.all[p][k] = parts[p][k];
  cell.pixels = (x1 - x0) * (y1 - y0);
  const int xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
  cell.rect = {Rect{x0, xm, y0, ym}, Rect{xm, x1, y0, ym}, Rect{x0, xm, ym, y1},
               Rect{xm, x1, ym, y1}};
  for (std::size_t p = 0; p < 4; ++p)
    cell.area[p] = (cell.rect[p].x1 - cell.rect[p].x0) * (cell.rect[p].y1 - cell.rect[p].y0);
  unsigned few = 0;  // bit k: colour k covers at most a quarter of the cell
  for (std::size_t k = 0; k < kColours; ++k)
    if (cell.total[k] > 0 && cell.total[k] * 4 <= cell.pixels) few |= 1u << k;
  if (few == 0) return cell;
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* line =
        page.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width);
    for (int x = x0; x < x1; ++x) {
      const unsigned c = line[x] & 15u;
      if ((few >> c) & 1u && Joined(page, x, y))
        ++cell.joined[(y < ym ? 0u : 2u) + (x < xm ? 0u : 1u)][c];
    }
  }
  return cell;
}

BlockCell MakeCell(const PageImage& page, CellPixels& cell, BlockShapes shapes,
                   const Census& census, int column, int row) {
  if (shapes == BlockShapes::kHalves) {
    for (std::size_t k = 0; k < kColours; ++k) {
      cell.all[0][k] += cell.all[1][k];
      cell.all[2][k] += cell.all[3][k];
      cell.joined[0][k] += cell.joined[1][k];
      cell.joined[2][k] += cell.joined[3][k];
    }
    cell.area[0] += cell.area[1];
    cell.area[2] += cell.area[3];
    cell.rect[0].x1 = cell.rect[1].x1;
    cell.rect[2].x1 = cell.rect[3].x1;
  }
  const std::span<const std::size_t> used = shapes == BlockShapes::kHalves
                                                ? std::span<const std::size_t>(kHalfParts)
                                                : std::span<const std::size_t>(kQuarterParts);
  std::array<Wish, 4> wish{};
  for (std::size_t p : used) {
    const Counts& n = cell.all[p];
    const auto [first, second] = FirstTwo(n, cell.total);
    wish[p].colour = first;
    if (Even(n[first], n[second], cell.area[p]) && Spread(page, cell.rect[p], first)) {
      const std::size_t low = std::min(first, second), high = std::max(first, second);
      // Quadrants: a checker in the cell; halves: a checker across cells.
      const bool diagonal = shapes == BlockShapes::kHalves ? ((column & 1) == 0) == (p == 0)
                                                           : ((kDiagonal >> p) & 1u) != 0;
      wish[p].colour = diagonal ? low : high;
    }
    int most = 0;
    for (std::size_t k = 0; k < kColours; ++k) {
      if (k == first || n[k] == 0 || cell.total[k] * 4 > cell.pixels) continue;
      const bool lone = cell.total[k] <= kLoneDots && census.Around(column, row, k) <= kLoneAround;
      const int shown = lone ? n[k] : cell.joined[p][k];
      if (shown > most) {
        most = shown;
        wish[p] = {k, true};
      }
    }
  }
  // The first colour: wished by the most parts, then of the most pixels. The
  // second: of the rest wished by the most parts, a detail before others,
  // then of more pixels, then the one farther from the first.
  std::array<int, kColours> parts_wishing{};
  std::array<bool, kColours> detail{};
  for (std::size_t p : used) {
    ++parts_wishing[wish[p].colour];
    detail[wish[p].colour] = detail[wish[p].colour] || wish[p].detail;
  }
  std::size_t one = wish[used[0]].colour;
  for (std::size_t p : used) {
    const std::size_t k = wish[p].colour;
    if (std::tuple(parts_wishing[k], cell.total[k], one) >
        std::tuple(parts_wishing[one], cell.total[one], k))
      one = k;
  }
  std::size_t two = one;
  auto rank = [&](std::size_t k) {
    return std::tuple(parts_wishing[k], detail[k], cell.total[k], Distance(k, one));
  };
  for (std::size_t p : used) {
    const std::size_t k = wish[p].colour;
    if (k != one && (two == one || rank(k) > rank(two) || (rank(k) == rank(two) && k < two)))
      two = k;
  }
  // Each part shows its wish or, wishing another colour, the nearer of the
  // two for a detail (a star stays lit), else the one it has more of.
  std::uint8_t shows_two = 0;
  int parts_two = 0;
  for (std::size_t p : used) {
    std::size_t k = wish[p].colour;
    if (k != one && k != two) {
      if (wish[p].detail)
        k = Distance(k, two) < Distance(k, one) ? two : one;
      else
        k = cell.all[p][two] > cell.all[p][one] ? two : one;
    }
    if (k == two && two != one) {
      shows_two |= shapes == BlockShapes::kHalves ? static_cast<std::uint8_t>(3u << p)
                                                  : static_cast<std::uint8_t>(1u << p);
      ++parts_two;
    }
  }
  const auto c1 = static_cast<std::uint8_t>(one), c2 = static_cast<std::uint8_t>(two);
  if (shows_two == 0) return {0, c1, c1};
  // The background is the colour of more parts; of two as many, of more
  // pixels, then the lower number.
  const int parts = static_cast<int>(used.size());
  const bool two_behind =
      parts_two * 2 > parts ||
      (parts_two * 2 == parts &&
       (cell.total[two] > cell.total[one] || (cell.total[two] == cell.total[one] && two < one)));
  if (two_behind) return {static_cast<std::uint8_t>(shows_two ^ 15u), c1, c2};
  return {shows_two, c2, c1};
}

void AppendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

// SGR parameters of a standard colour as ink or paper on 16 colours or more.
void AppendColour(std::string& out, std::uint8_t standard, bool paper, ColourDepth depth) {
  AppendColourParameters(out, standard, paper, depth);
}

bool Bright(int standard) {
  return (standard & 8) != 0;
}

// What the terminal is asked to show for one cell.
struct Shown {
  std::uint8_t mask;
  int ink;    // standard colour, -1: any (the mask is empty)
  int paper;  // standard colour, -1: any (the mask is full)
};

Shown ShownCell(const BlockCell& cell, const std::array<std::uint8_t, 16>& standard,
                ColourDepth depth) {
  Shown s{cell.mask, standard[cell.fg & 15u], standard[cell.bg & 15u]};
  if (depth == ColourDepth::k8) {
    // Only the ink can be bright (as bold): the bright colour goes in front,
    // or, of two bright ones, the one covering more of the cell.
    const int shown_ink = s.mask == 0 ? s.paper : s.ink;
    const bool swap = Bright(s.paper) && (!Bright(shown_ink) || std::popcount(s.mask) <= 2);
    if (swap) s = {static_cast<std::uint8_t>(s.mask ^ 15u), s.paper, shown_ink};
    s.paper &= 7;
  }
  if (s.mask == 0) s.ink = -1;
  if (s.mask == 15) s.paper = -1;
  return s;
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
  const Census census(page, columns, rows);
  for (int r = 0; r < rows; ++r) {
    const int y0 = r * page.height / rows, y1 = (r + 1) * page.height / rows;
    for (int c = 0; c < columns; ++c) {
      const int x0 = c * page.width / columns, x1 = (c + 1) * page.width / columns;
      const Counts& total = census.Of(c, r);
      BlockCell& out = picture.cells[static_cast<std::size_t>(r * columns + c)];
      const auto colour =
          static_cast<std::uint8_t>(std::max_element(total.begin(), total.end()) - total.begin());
      if (total[colour] == (x1 - x0) * (y1 - y0)) {
        out = {0, colour, colour};
        continue;
      }
      CellPixels cell = CountCell(page, census, c, r, x0, x1, y0, y1);
      out = MakeCell(page, cell, shapes, census, c, r);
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
      const Shown s = ShownCell(cell, standard, depth);
      const int want_ink = s.ink < 0 ? ink : s.ink;
      const int want_paper = s.paper < 0 ? paper : s.paper;
      if (want_ink != ink || want_paper != paper) {
        out += "\x1b[";
        if (depth == ColourDepth::k8) {
          const TermColours now = MapAttribute(
              static_cast<std::uint8_t>((want_ink & 15) | ((want_paper & 7) << 4)), depth);
          bool first = true;
          auto param = [&](int n) {
            if (!first) out += ';';
            AppendNumber(out, n);
            first = false;
          };
          if (want_ink != ink) {
            if (ink < 0 || Bright(ink) != now.bold) param(now.bold ? 1 : 22);
            param(30 + now.ink);
          }
          if (want_paper != paper) param(40 + now.paper);
        } else {
          if (want_ink != ink) AppendColour(out, static_cast<std::uint8_t>(want_ink), false, depth);
          if (want_ink != ink && want_paper != paper) out += ';';
          if (want_paper != paper)
            AppendColour(out, static_cast<std::uint8_t>(want_paper), true, depth);
        }
        out += 'm';
        ink = want_ink;
        paper = want_paper;
      }
      AppendUtf8(out, BlockGlyph(s.mask));
    }
  }
  if (!out.empty()) out += "\x1b[0m";
  return out;
}

}  // namespace pc::term
