#include "platform/display/terminal/graphics_blocks.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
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

// The colours of a part's pixels, bit k for colour k.
unsigned Present(const Counts& counts) {
  unsigned present = 0;
  for (std::size_t k = 0; k < kColours; ++k)
    if (counts[k] > 0) present |= 1u << k;
  return present;
}

// The two most frequent colours of a part (`present`: its colours); of two
// as frequent, the one the cell has less of (it gathers here), then the
// lower number. Of a part of one colour the second is any it has none of.
std::pair<std::size_t, std::size_t> FirstTwo(const Counts& counts, const Counts& total,
                                             unsigned present) {
  if (present != 0 && (present & (present - 1)) == 0) {  // one colour
    const auto only = static_cast<std::size_t>(std::countr_zero(present));
    return {only, (only + 1) % kColours};
  }
  if (present == 0) present = (1u << kColours) - 1;  // an empty part
  auto before = [&](std::size_t a, std::size_t b) {
    if (counts[a] != counts[b]) return counts[a] > counts[b];
    if (total[a] != total[b]) return total[a] < total[b];
    return a < b;
  };
  auto next = [&] {
    const auto k = static_cast<std::size_t>(std::countr_zero(present));
    present &= present - 1;
    return k;
  };
  std::size_t first = next(), second = next();
  if (before(second, first)) std::swap(first, second);
  while (present != 0) {
    const std::size_t k = next();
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

const std::uint8_t* Line(const PageImage& page, int y) {
  return page.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width);
}

// Whether all of p[0, n) are of `colour`: eight at a time.
bool AllOf(const std::uint8_t* p, int n, std::size_t colour) {
  const std::uint64_t want = 0x0101010101010101u * colour;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, p + i, sizeof eight);
    if ((eight & 0x0F0F0F0F0F0F0F0Fu) != want) return false;
  }
  for (; i < n; ++i)
    if ((p[i] & 15u) != colour) return false;
  return true;
}

// Whether p[0, n) are all 0: eight at a time.
bool AllZero(const std::uint8_t* p, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, p + i, sizeof eight);
    if (eight != 0) return false;
  }
  for (; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

// The colour of a cell that has only one, else kMixed.
constexpr std::uint8_t kMixed = 0xFF;

// The pixels of each colour under a cell into `total`, and its only colour
// (else kMixed; black for a cell without pixels); a line of the colour of
// its first pixel at once, as most lines of a page are.
std::uint8_t CountTotal(const PageImage& page, const Rect& r, Counts& total) {
  total = {};
  if (r.x0 >= r.x1 || r.y0 >= r.y1) return 0;  // no pixel falls in it: black
  const std::size_t first = Line(page, r.y0)[r.x0] & 15u;
  const int width = r.x1 - r.x0;
  bool only_first = true;
  for (int y = r.y0; y < r.y1; ++y) {
    const std::uint8_t* line = Line(page, y) + r.x0;
    if (AllOf(line, width, first)) {
      total[first] += width;
      continue;
    }
    only_first = false;
    for (int x = 0; x < width; ++x) ++total[line[x] & 15u];
  }
  return only_first ? static_cast<std::uint8_t>(first) : kMixed;
}

// The pixels of each colour under each cell, as the maker keeps them.
class Totals {
 public:
  Totals(std::span<const Counts> totals, int columns, int rows)
      : totals_(totals), columns_(columns), rows_(rows) {}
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
  std::span<const Counts> totals_;
  int columns_, rows_;
};

// A cell's counts by part; the joined pixels only of the colours that cover
// at most a quarter of it (no other colour is asked about).
CellPixels CountCell(const PageImage& page, const Counts& total, const Rect& r) {
  CellPixels cell;
  cell.total = total;
  cell.pixels = (r.x1 - r.x0) * (r.y1 - r.y0);
  const int xm = (r.x0 + r.x1) / 2, ym = (r.y0 + r.y1) / 2;
  cell.rect = {Rect{r.x0, xm, r.y0, ym}, Rect{xm, r.x1, r.y0, ym}, Rect{r.x0, xm, ym, r.y1},
               Rect{xm, r.x1, ym, r.y1}};
  for (std::size_t p = 0; p < 4; ++p)
    cell.area[p] = (cell.rect[p].x1 - cell.rect[p].x0) * (cell.rect[p].y1 - cell.rect[p].y0);
  unsigned few = 0;  // bit k: colour k covers at most a quarter of the cell
  for (std::size_t k = 0; k < kColours; ++k)
    if (cell.total[k] > 0 && cell.total[k] * 4 <= cell.pixels) few |= 1u << k;
  // A line of the cell's most frequent colour at once, unless the joined
  // pixels of that colour are counted.
  const auto usual =
      static_cast<std::size_t>(std::max_element(total.begin(), total.end()) - total.begin());
  const bool skip_usual = ((few >> usual) & 1u) == 0;
  for (int y = r.y0; y < r.y1; ++y) {
    const std::uint8_t* line = Line(page, y);
    const std::size_t half = y < ym ? 0u : 2u;
    if (skip_usual && AllOf(line + r.x0, r.x1 - r.x0, usual)) {
      cell.all[half][usual] += xm - r.x0;
      cell.all[half + 1][usual] += r.x1 - xm;
      continue;
    }
    for (int x = r.x0; x < r.x1; ++x) {
      const unsigned c = line[x] & 15u;
      const std::size_t part = half + (x < xm ? 0u : 1u);
      ++cell.all[part][c];
      if ((few >> c) & 1u && Joined(page, x, y)) ++cell.joined[part][c];
    }
  }
  return cell;
}

BlockCell MakeCell(const PageImage& page, CellPixels& cell, BlockShapes shapes,
                   const Totals& totals, int column, int row) {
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
    const unsigned present = Present(n);
    const auto [first, second] = FirstTwo(n, cell.total, present);
    wish[p].colour = first;
    if (Even(n[first], n[second], cell.area[p]) && Spread(page, cell.rect[p], first)) {
      const std::size_t low = std::min(first, second), high = std::max(first, second);
      // Quadrants: a checker in the cell; halves: a checker across cells.
      const bool diagonal = shapes == BlockShapes::kHalves ? ((column & 1) == 0) == (p == 0)
                                                           : ((kDiagonal >> p) & 1u) != 0;
      wish[p].colour = diagonal ? low : high;
    }
    int most = 0;
    for (unsigned others = present; others != 0; others &= others - 1) {
      const auto k = static_cast<std::size_t>(std::countr_zero(others));
      if (k == first || cell.total[k] * 4 > cell.pixels) continue;
      const bool lone = cell.total[k] <= kLoneDots && totals.Around(column, row, k) <= kLoneAround;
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

const BlockPicture& BlockPictureMaker::Make(const PageImage& page, const PageImage* drawn,
                                            int columns, int rows, BlockShapes shapes) {
  const auto pixels = static_cast<std::size_t>(std::max(page.width, 0)) *
                      static_cast<std::size_t>(std::max(page.height, 0));
  const bool readable = page.width > 0 && page.height > 0 && page.pixels.size() >= pixels;
  const bool again = drawn != nullptr && readable && made_ && columns == picture_.columns &&
                     rows == picture_.rows && shapes == shapes_ && page.width == width_ &&
                     page.height == height_ && drawn->width == page.width &&
                     drawn->height == page.height && drawn->pixels.size() >= pixels;
  made_ = false;
  if (columns <= 0 || rows <= 0) {
    picture_ = {};
    return picture_;
  }
  const auto cells = static_cast<std::size_t>(columns * rows);
  if (!again) {
    picture_.columns = columns;
    picture_.rows = rows;
    picture_.cells.assign(cells, {});
    totals_.assign(cells, {});
    only_.assign(cells, kMixed);
  }
  if (!readable) return picture_;
  made_ = true;
  shapes_ = shapes;
  width_ = page.width;
  height_ = page.height;
  // Where the cells' pixels begin, and the last's end.
  xs_.resize(static_cast<std::size_t>(columns) + 1);
  ys_.resize(static_cast<std::size_t>(rows) + 1);
  for (int c = 0; c <= columns; ++c) xs_[static_cast<std::size_t>(c)] = c * page.width / columns;
  for (int r = 0; r <= rows; ++r) ys_[static_cast<std::size_t>(r)] = r * page.height / rows;
  auto rect = [&](int c, int r) {
    const auto uc = static_cast<std::size_t>(c), ur = static_cast<std::size_t>(r);
    return Rect{xs_[uc], xs_[uc + 1], ys_[ur], ys_[ur + 1]};
  };
  auto index = [&](int c, int r) { return static_cast<std::size_t>(r * columns + c); };
  // Row by row of cells, while its pixels are at hand: the cells whose
  // pixels changed and their counts anew, then the row above made, whose
  // neighbours are all counted by then.
  changed_.assign(cells, again ? 0 : 1);
  near_.assign(cells, 0);  // the cell or one of its eight neighbours changed
  const auto width = static_cast<std::size_t>(page.width);
  diff_.resize(width);
  auto count_row = [&](int r) {
    if (again) {
      // The bits of each pixel column that differ on any of the row's lines.
      std::fill(diff_.begin(), diff_.end(), std::uint8_t{0});
      std::uint8_t* diff = diff_.data();
      for (int y = ys_[static_cast<std::size_t>(r)]; y < ys_[static_cast<std::size_t>(r) + 1];
           ++y) {
        const std::uint8_t* now = Line(page, y);
        const std::uint8_t* before = Line(*drawn, y);
        for (std::size_t x = 0; x < width; ++x) diff[x] |= now[x] ^ before[x];
      }
      for (int c = 0; c < columns; ++c) {
        const int x0 = xs_[static_cast<std::size_t>(c)], x1 = xs_[static_cast<std::size_t>(c) + 1];
        changed_[index(c, r)] = !AllZero(diff + x0, x1 - x0);
      }
    }
    for (int c = 0; c < columns; ++c) {
      if (!changed_[index(c, r)]) continue;
      const Rect& cell = rect(c, r);
      only_[index(c, r)] = CountTotal(page, cell, totals_[index(c, r)]);
      for (int rr = std::max(0, r - 1); rr <= std::min(rows - 1, r + 1); ++rr)
        for (int cc = std::max(0, c - 1); cc <= std::min(columns - 1, c + 1); ++cc)
          near_[index(cc, rr)] = 1;
    }
  };
  // A cell of one colour shows it whatever lies around; one of more looks at
  // the pixels beside it and the counts of the cells around: it is made
  // again when it or a cell around it changed.
  const Totals totals(totals_, columns, rows);
  auto make_row = [&](int r) {
    for (int c = 0; c < columns; ++c) {
      const std::size_t i = index(c, r);
      if (!changed_[i] && (!near_[i] || only_[i] != kMixed)) continue;
      BlockCell& out = picture_.cells[i];
      if (only_[i] != kMixed) {
        out = {0, only_[i], only_[i]};
        continue;
      }
      CellPixels cell = CountCell(page, totals_[i], rect(c, r));
      out = MakeCell(page, cell, shapes, totals, c, r);
    }
  };
  for (int r = 0; r < rows; ++r) {
    count_row(r);
    if (r > 0) make_row(r - 1);
  }
  make_row(rows - 1);
  return picture_;
}

BlockPicture MakeBlockPicture(const PageImage& page, int columns, int rows, BlockShapes shapes) {
  BlockPictureMaker maker;
  return maker.Make(page, nullptr, columns, rows, shapes);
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
