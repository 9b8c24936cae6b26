/*
 * Keeps a record of what the terminal shows and makes the bytes that take it from there to the
 * next page, in the form terminal_.kind names. Wanted and Ready are for the caller to ask first:
 * Frame checks neither. The forms share invalid_, which changed settings, Invalidate and
 * LeaveBytes set and which Frame clears once it has drawn with it. Frame records the picture as
 * shown when it returns, so its bytes have to reach the terminal, or Invalidate must be called.
 */
#include "platform/display/terminal/graphics_presenter.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/display/terminal/graphics_sharp.h"

namespace pc::term {

namespace {

bool SamePalette(const std::array<Rgb, 16>& a, const std::array<Rgb, 16>& b) {
  for (std::size_t i = 0; i < 16; ++i)
    if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
  return true;
}

}  // namespace

// An unset variable and an unknown word give the same nullopt. The match is exact, so "Sixel" is
// an unknown word.
std::optional<GraphicsKind> GraphicsSetting(const char* value) {
  if (value == nullptr) return std::nullopt;
  const std::string_view v(value);
  if (v == "sixel") return GraphicsKind::kSixel;
  if (v == "kitty") return GraphicsKind::kKitty;
  if (v == "inline") return GraphicsKind::kInline;
  if (v == "blocks") return GraphicsKind::kBlocks;
  return std::nullopt;
}

GraphicsScale GraphicsScaleSetting(std::string_view value) {
  if (value == "smooth") return GraphicsScale::kSmooth;
  if (value == "exact") return GraphicsScale::kExact;
  return GraphicsScale::kSharp;
}

// LeaveBytes goes by the kind held at the time, so the old form's picture has to be taken away
// before another kind is set here.
void GraphicsPresenter::SetTerminal(const Terminal& terminal) {
  terminal_ = terminal;
  Invalidate();
}

void GraphicsPresenter::SetSixelLimits(int registers, int max_width, int max_height) {
  // The same limits told again must not cost a whole redraw.
  if (registers == terminal_.sixel_registers && max_width == terminal_.sixel_max_width &&
      max_height == terminal_.sixel_max_height)
    return;
  terminal_.sixel_registers = registers;
  terminal_.sixel_max_width = max_width;
  terminal_.sixel_max_height = max_height;
  Invalidate();
}

void GraphicsPresenter::SetWindow(int columns, int rows, int cell_width, int cell_height) {
  if (columns == columns_ && rows == rows_ && cell_width == cell_width_ &&
      cell_height == cell_height_)
    return;
  columns_ = columns;
  rows_ = rows;
  cell_width_ = cell_width;
  cell_height_ = cell_height;
  Invalidate();
}

void GraphicsPresenter::Invalidate() {
  invalid_ = true;
}

bool GraphicsPresenter::Wanted(std::uint64_t generation) const {
  // Any other generation counts, not only a higher one. invalid_ starts out true, so a first page
  // of generation 0 is wanted although shown_generation_ is 0 too.
  return invalid_ || generation != shown_generation_;
}

bool GraphicsPresenter::Ready(Clock::time_point now) const {
  return UntilReady(now) <= Clock::duration::zero();
}

GraphicsPresenter::Clock::duration GraphicsPresenter::UntilReady(Clock::time_point now) const {
  // sent_at_ means nothing before the first frame.
  if (frames_sent_ == 0) return Clock::duration::zero();
  Clock::time_point at = sent_at_ + kFrameInterval;
  // A frame sent at 0 ms and not answered holds the next one back until 1000 ms. Answered at 10
  // ms, it holds it until 33 ms, so 13 ms are left at 20 ms; answered at 50 ms, the next may go at
  // once.
  if (awaiting_reply_) at = std::max(at, sent_at_ + kReplyTimeout);
  return std::max(Clock::duration::zero(), at - now);
}

std::pair<int, int> GraphicsPresenter::CoveredCells() const {
  if (terminal_.kind == GraphicsKind::kBlocks || terminal_.kind == GraphicsKind::kKitty ||
      terminal_.kind == GraphicsKind::kSixel ||
      (terminal_.kind == GraphicsKind::kInline && terminal_.inline_keeps_cursor))
    return {kPictureColumns, kPictureRows};
  // An image reaching the window's bottom row would scroll the screen.
  return {kPictureColumns, std::clamp(rows_ - 1, 1, kPictureRows)};
}

PictureGeometry GraphicsPresenter::Geometry(int page_width, int page_height) const {
  // Both limits must be known: one alone leaves both at the defaults.
  const bool told = terminal_.sixel_max_width > 0 && terminal_.sixel_max_height > 0;
  int max_bottom = told ? terminal_.sixel_max_height : kSixelMaxHeight;
  if (rows_ <= kPictureRows) {
    // The area's last row is the window's: the image shows only its top.
    const int cell_height =
        CellOrPagesOwn(cell_width_, cell_height_, page_width, page_height).second;
    // With 16-pixel cells the picture's bottom stays within 24 * 16 = 384 pixels plus
    // kSixelLastRowReach, or within the sixel limit where that is less.
    max_bottom = std::min(max_bottom, (kPictureRows - 1) * cell_height + kSixelLastRowReach);
  }
  return FitPicture(page_width, page_height, cell_width_, cell_height_, terminal_.scale,
                    told ? terminal_.sixel_max_width : kSixelMaxWidth, max_bottom);
}

// Has to mirror how Frame places the page in each form, or the pixel found is not the one seen
// under the cell.
std::pair<int, int> GraphicsPresenter::PixelAt(int column, int row, int page_width,
                                               int page_height) const {
  if (terminal_.kind == GraphicsKind::kSixel) {
    const PictureGeometry g = Geometry(page_width, page_height);
    // Taken from the geometry's area, not from cell_width_ and cell_height_, which are 0 when
    // unknown.
    const int cw = g.area_width / kPictureColumns, ch = g.area_height / kPictureRows;
    return PagePixelAt(g, (column - 1) * cw + cw / 2, (row - 1) * ch + ch / 2, page_width,
                       page_height);
  }
  if (terminal_.kind == GraphicsKind::kKitty || terminal_.kind == GraphicsKind::kInline) {
    const ImagePlan plan = PlanImage(page_width, page_height, cell_width_, cell_height_,
                                     terminal_.scale, CoveredCells().second);
    return PagePixelUnder(plan, column, row, cell_width_, cell_height_, page_width, page_height);
  }
  const auto [columns, rows] = CoveredCells();
  // The cell's middle, doubled to stay in whole numbers: for a page 320 wide over 80 columns,
  // column 1 gives 1 * 320 / 160 = 2 and column 80 gives 159 * 320 / 160 = 318. The page must be
  // at least 1 x 1 here, as clamp needs an upper bound no lower than 0.
  const int x = static_cast<int>((2LL * (column - 1) + 1) * page_width / (2LL * columns));
  const int y = static_cast<int>((2LL * (row - 1) + 1) * page_height / (2LL * rows));
  return {std::clamp(x, 0, page_width - 1), std::clamp(y, 0, page_height - 1)};
}

Multiplexer GraphicsPresenter::Wrapping() const {
  // tmux wins where both flags are set.
  return terminal_.passthrough          ? Multiplexer::kTmux
         : terminal_.screen_passthrough ? Multiplexer::kScreen
                                        : Multiplexer::kNone;
}

std::string GraphicsPresenter::RestoreBytes() const {
  if (terminal_.kind == GraphicsKind::kSixel) {
    // The mode bytes are wrapped for tmux by the sixel layer, for screen here.
    std::string out;
    AppendWrapped(terminal_.screen_passthrough ? Multiplexer::kScreen : Multiplexer::kNone,
                  SixelModeLeaveBytes(terminal_.passthrough), out);
    return out;
  }
  if (terminal_.kind == GraphicsKind::kKitty) return KittyDeleteBytes(Wrapping());
  return {};
}

std::string GraphicsPresenter::LeaveBytes() {
  Invalidate();
  if (terminal_.kind == GraphicsKind::kSixel) {
    if (!sixel_mode_set_) return {};
    // Makes a second call return nothing, and the next sixel frame enter the mode anew and send
    // all its rows.
    sixel_mode_set_ = false;
    return RestoreBytes();
  }
  if (terminal_.kind != GraphicsKind::kKitty || kitty_.ShownId() == 0) return {};
  kitty_.Forget();
  return RestoreBytes();
}

std::string GraphicsPresenter::SixelFrame(PageRows& page, const std::array<Rgb, 16>& palette) {
  const PictureGeometry g = Geometry(page.Width(), page.Height());
  // 0 registers means the terminal did not say, which does not count as few.
  const bool few_registers =
      terminal_.sixel_registers > 0 && terminal_.sixel_registers < kSmoothColours;
  bool smooth = terminal_.scale == GraphicsScale::kSmooth;
  std::optional<SharpRows> sharp;
  std::optional<SmoothRows> smoothed;
  std::optional<NearestRows> nearest;
  std::optional<PageColourMap> page_colours;
  // Points into whichever optional is filled below; they are declared out here so that the scaler
  // outlives its branch.
  PictureRows* picture = nullptr;
  if (terminal_.scale == GraphicsScale::kSharp) {
    picture = &sharp.emplace(page, palette, g,
                             few_registers ? SharpColours::kPageColours : SharpColours::kBlended);
    // From here on smooth tells which palette the pixel numbers index: SmoothPalette's blends when
    // true, the page's 16 colours when false.
    smooth = !few_registers;  // the registers of the blends
  } else if (smooth) {
    picture = &smoothed.emplace(page, palette, g);
    if (few_registers) {
      // The scaler still makes blends here; the row loop maps them to page colours one row at a
      // time.
      page_colours.emplace(palette);
      smooth = false;  // the image is in the page's colours now
    }
  } else {
    picture = &nearest.emplace(page, g);
  }
  // The picture made row by row over the image the terminal shows: only the
  // rows that differ from it are sent (all of them where it shows none).
  const int width = picture->Width(), height = picture->Height();
  // The stored rows can be compared only if their numbers still mean the same colours and the size
  // is the same; a new palette changes the look of equal numbers.
  const bool over_shown = !invalid_ && sixel_mode_set_ && SamePalette(palette, shown_palette_) &&
                          shown_.width == width && shown_.height == height;
  if (!over_shown) {
    shown_.width = width;
    shown_.height = height;
    shown_.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  }
  row_.resize(static_cast<std::size_t>(width));
  // Over a shown image the range starts out empty (from = height, end = 0) and grows with the rows
  // that differ: rows 120 and 131 give 120 to 132, the equal rows between them included. With no
  // difference from stays above end and nothing is sent.
  int from = over_shown ? height : 0, end = over_shown ? 0 : height;
  for (int y = 0; y < height; ++y) {
    picture->Row(y, row_);
    // Before the comparison, because shown_ holds the mapped numbers.
    if (page_colours) page_colours->Apply(row_);
    const auto shown_row =
        shown_.pixels.begin() + static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(width);
    if (over_shown && std::equal(row_.begin(), row_.end(), shown_row)) continue;
    std::copy(row_.begin(), row_.end(), shown_row);
    from = std::min(from, y);
    end = std::max(end, y + 1);
  }
  std::string out;
  if (from < end) {
    // Declared outside the choice of palette because colours is only a view of it.
    std::array<Rgb, kSmoothColours> registers{};
    if (smooth) registers = SmoothPalette(palette);
    const std::span<const Rgb> colours =
        smooth ? std::span<const Rgb>(registers) : std::span<const Rgb>(palette);
    // The mode set with every frame (a terminal reset between frames loses
    // it), the image written straight after it.
    out = sixel_mode_set_ ? SixelModeSetBytes(terminal_.passthrough)
                          : SixelModeEnterBytes(terminal_.passthrough);
    out += "\x1b[H";
    const std::size_t before = out.size();
    sixel_.EncodeInto(shown_, colours, terminal_.passthrough, out, from, end);
    // When the encoder adds nothing, the mode bytes are dropped too and sixel_mode_set_ stays as
    // it was, since the terminal gets neither.
    if (out.size() == before)
      out.clear();
    else
      sixel_mode_set_ = true;
  }
  return out;
}

std::string GraphicsPresenter::Frame(const PageImage& page, const std::array<Rgb, 16>& palette,
                                     std::uint64_t generation, Clock::time_point now) {
  PageRows rows(page);
  return Frame(rows, palette, generation, now);
}

std::string GraphicsPresenter::Frame(PageRows& page, const std::array<Rgb, 16>& palette,
                                     std::uint64_t generation, Clock::time_point now) {
  // Noted even if no bytes come out, so that Wanted stops asking for a page that looks the same.
  shown_generation_ = generation;
  // An unchanged page comes out as no bytes: each form compares what it
  // keeps of the picture shown anyway (the scaled image, the cells, the PNG)
  // rather than a copy of the page.
  std::string out;
  if (terminal_.kind == GraphicsKind::kKitty || terminal_.kind == GraphicsKind::kInline) {
    const ImagePlan plan = PlanImage(page.Width(), page.Height(), cell_width_, cell_height_,
                                     terminal_.scale, CoveredCells().second);
    out = terminal_.kind == GraphicsKind::kKitty
              ? kitty_.Frame(page, palette, plan, Wrapping(), !invalid_)
              : inline_.Frame(page, palette, plan, !invalid_);
  } else if (terminal_.kind == GraphicsKind::kSixel) {
    out = SixelFrame(page, palette);
    // An empty frame stays empty, as the wrapper must not turn it into something to send. For tmux
    // the sixel layer wraps by itself, from the passthrough flag.
    if (terminal_.screen_passthrough && !out.empty()) {
      std::string wrapped;
      AppendWrapped(Multiplexer::kScreen, out, wrapped);
      out = std::move(wrapped);
    }
  } else {
    // The maker redoes only the cells whose pixels changed since the page it
    // made last (blocks_drawn_, unless invalid_); both pages' memory is kept
    // from frame to frame.
    page.ReadInto(blocks_page_);
    const BlockPicture& blocks = blocks_.Make(blocks_page_, invalid_ ? nullptr : &blocks_drawn_,
                                              kPictureColumns, kPictureRows, terminal_.shapes);
    const std::array<std::uint8_t, 16> standard = StandardColours(palette);
    // The cells on screen were drawn with the previous standard colours, so a change there makes a
    // comparison of cells worthless.
    const bool whole = invalid_ || standard != shown_standard_;
    out = BlockBytes(blocks, whole ? nullptr : &shown_blocks_, standard, terminal_.depth);
    shown_blocks_ = blocks;
    shown_standard_ = standard;
    // The page just drawn becomes the one to compare with, and the older buffer is filled anew by
    // the next ReadInto.
    std::swap(blocks_page_, blocks_drawn_);
  }
  // Only after the form has run: SixelFrame compares with the palette of the previous frame, and
  // the forms read invalid_.
  shown_palette_ = palette;
  invalid_ = false;
  // Leaves sent_at_ and awaiting_reply_ alone, so an unchanged page does not delay the next frame.
  if (out.empty()) return out;
  if (terminal_.answers_queries) {
    // Added last and outside any wrapping, so the answer follows the work on the image before it.
    out += kDeviceAttributesQuery;
    awaiting_reply_ = true;
  }
  sent_at_ = now;
  ++frames_sent_;
  bytes_sent_ += out.size();
  return out;
}

}  // namespace pc::term
