// Internal to the toolkit: where byte columns and lines of a display page lie
// in the planes, for the plane copies of screen images and the idle effect.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/graph/ega.h"
#include "platform/graph/graph.h"

namespace gfx {

// The page layout of the graphics library's current mode (the last one set
// while graphics is not active): 80 byte columns a line, 350 lines and two
// pages of 32768 bytes in mode 1, 200 lines and four pages of 16384 in mode 0.
struct DisplayLayout {
  static constexpr int kColumns = pc::kBytesPerLine;
  int lines = 0;
  int pages = 0;
  std::uint32_t page_bytes = 0;

  static DisplayLayout Current() {
    DisplayLayout d;
    d.lines = pc::GetMaxY() + 1;
    d.page_bytes = pc::PageOffset(1);
    d.pages = static_cast<int>(pc::kPlaneSize / d.page_bytes);
    return d;
  }

  bool HasPage(std::int64_t page) const { return page >= 0 && page < pages; }

  // The offset in every plane of a byte of a page; nullopt when the page does
  // not exist or the byte lies outside it.
  std::optional<std::uint32_t> Offset(std::int64_t page, std::int64_t column,
                                      std::int64_t line) const {
    if (!HasPage(page) || column < 0 || column >= kColumns || line < 0 || line >= lines)
      return std::nullopt;
    return static_cast<std::uint32_t>(page * page_bytes + line * kColumns + column);
  }

  // True when every byte of a width x height rectangle at (column, line) lies
  // inside the page.
  bool Fits(std::int64_t page, std::int64_t column, std::int64_t line, std::int64_t width,
            std::int64_t height) const {
    if (width <= 0 || height <= 0) return HasPage(page);
    return Offset(page, column, line) && Offset(page, column + width - 1, line + height - 1);
  }
};

}  // namespace gfx
