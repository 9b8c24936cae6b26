#include "tui/windows.h"

#include <cstddef>

#include "platform/text/console.h"
#include "platform/text/video.h"
#include "tui/mouse.h"
#include "tui/screen.h"
#include "tui/state.h"

namespace tui {

namespace {

constexpr std::int64_t kPageBytes = 0x1000;

std::size_t RegionBytes(int left, int top, int right, int bottom) {
  if (left > right || top > bottom) return 0;
  return static_cast<std::size_t>(bottom - top + 1) * static_cast<std::size_t>(right - left + 1) *
         2;
}

// Offset of a cell of the current page. Negative for cells left of or above
// the page; the callers skip those. Columns past 80 run on into the next row,
// as they do in video memory; the platform drops what lies beyond the segment.
std::int64_t PageOffset(int column, int row) {
  return TheTextUi().video_page * kPageBytes + (static_cast<std::int64_t>(row) - 1) * 160 +
         (static_cast<std::int64_t>(column) - 1) * 2;
}

std::uint8_t PeekPage(std::int64_t offset) {
  return offset < 0 ? 0 : pc::PeekVideo(static_cast<std::uint32_t>(offset));
}

void PokePage(std::int64_t offset, std::uint8_t value) {
  if (offset >= 0) pc::PokeVideo(static_cast<std::uint32_t>(offset), value);
}

// (d / 2) rounded to the nearest integer, a half going to the even neighbour.
int HalfToEven(int d) {
  int k = d >= 0 ? d / 2 : -((-d + 1) / 2);  // d / 2 rounded down
  if (d % 2 != 0 && k % 2 != 0) ++k;
  return k;
}

bool IsNoTitle(const ShortString& title) {
  return title.size() == 1 && title[0] == 'N';
}

}  // namespace

void SaveRegion(int left, int top, int right, int bottom, ScreenRegion& region) {
  MouseHide();
  const std::size_t size = RegionBytes(left, top, right, bottom);
  region.block = size > 0 ? pc::HeapBlock(size) : pc::HeapBlock();
  std::span<std::uint8_t> out = region.block.bytes();
  std::size_t next = 0;
  for (int row = top; row <= bottom && next < out.size(); ++row) {
    const std::int64_t first = PageOffset(left, row);
    for (std::int64_t i = 0; i < (right - left + 1) * 2; ++i) out[next++] = PeekPage(first + i);
  }
  MouseShow();
}

void RestoreRegion(const ScreenRegion& region, int left, int top, int right, int bottom) {
  MouseHide();
  std::span<const std::uint8_t> in = region.block.bytes();
  std::size_t next = 0;
  if (left <= right) {
    for (int row = top; row <= bottom; ++row) {
      const std::int64_t first = PageOffset(left, row);
      for (std::int64_t i = 0; i < (right - left + 1) * 2 && next < in.size(); ++i)
        PokePage(first + i, in[next++]);
    }
  }
  MouseShow();
}

void FreeRegion(ScreenRegion& region, int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) {
  // The block knows its own size; the rectangle is part of the contract only.
  region.block.Release();
}

void SetTextViewport(int left, int top, int right, int bottom) {
  pc::ConsoleWindow(left, top, right, bottom);
}

void DrawWindow(int style, int left, int top, int right, int bottom, const WindowColours& colours,
                const ShortString& title) {
  SetInk(colours.frame_ink);
  SetPaper(colours.frame_paper);
  if (style == 1 || style == 2) {
    DrawLineFrame(style, left, top, right, bottom);
  } else {
    DrawCharFrame(static_cast<std::uint8_t>(style), left, top, right, bottom);
  }
  if (!IsNoTitle(title)) {
    const int offset = HalfToEven(right - left - static_cast<int>(title.size()));
    // A title wider than the frame starts at its left corner and is cut at
    // its right one, so it never runs outside the window.
    if (offset < 0) {
      WriteAt(title.Substr(0, static_cast<std::size_t>(right - left + 1)), left, top);
    } else {
      WriteAt(title, left + offset, top);
    }
  }
  SetInk(colours.inner_ink);
  SetPaper(colours.inner_paper);
  // A frame without inside (narrower or lower than 3 cells) clears nothing:
  // the console would ignore the empty output window and the whole screen
  // would be cleared.
  if (right - left < 2 || bottom - top < 2) return;
  SetTextViewport(left + 1, top + 1, right - 1, bottom - 1);
  pc::ConsoleClear();
}

void DrawShadow(int left, int top, int right, int bottom, const WindowColours& colours) {
  PaintAttrRun(1, left + 2, bottom + 1, right - left, colours.shadow_ink, colours.shadow_paper);
  PaintAttrRect(right + 1, top + 1, right + 2, bottom + 1, colours.shadow_ink,
                colours.shadow_paper);
}

void OpenWindow(ScreenRegion& region, int style, int left, int top, int right, int bottom,
                const WindowColours& colours, const ShortString& title) {
  MouseHide();
  TheTextUi().video_page = 0;
  SaveRegion(left, top, right + 2, bottom + 1, region);
  DrawWindow(style, left, top, right, bottom, colours, title);
  DrawShadow(left, top, right, bottom, colours);
  MouseShow();
}

void CloseWindow(ScreenRegion& region, int left, int top, int right, int bottom) {
  MouseHide();
  TheTextUi().video_page = 0;
  RestoreRegion(region, left, top, right + 2, bottom + 1);
  FreeRegion(region, left, top, right + 2, bottom + 1);
  MouseShow();
}

}  // namespace tui
