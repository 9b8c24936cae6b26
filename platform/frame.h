// The frame record: everything a front-end shows, built by the machine
// (FrameOf in platform/machine.h) at each present and input wait and handed
// to the front-end with the input sink (platform/frontend.h). A front-end
// reads nothing else of the machine.
//
// - The text page: page 0 of text video memory, each cell's character
//   (CP866) and attribute, 160 bytes a row, copied.
// - The BIOS cursor of page 0: its cell and its raw shape registers.
// - The mouse driver's pointer: its place in driver units and whether the
//   driver shows it.
// - The mode: text, or graphics, where the visual page shows instead of the
//   text.
// - The visual graphics page: its size, its 16 colours as the palette
//   registers give them, and its pixels, read from the adapter's planes only
//   when a front-end asks (PlanarPage::Read), so a present that shows no
//   graphics costs nothing for them.
// - Generations: numbers that change whenever what they cover changes, so a
//   front-end tells "nothing new" without comparing.
//
// The page views the adapter's planes: a record is valid for the call it is
// handed to, and the next call brings a new one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/pixels.h"

namespace pc {

// The text screen: 80 x 25 cells of two bytes (character, attribute).
inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr std::size_t kBytesPerRow = 160;

struct TextCursor {
  int column = 0, row = 0;  // 0-based; may lie off the screen (a DOS way to hide it)
  std::uint8_t start_line = 6, end_line = 7;  // the shape registers, bit 5 of start: hidden
};

struct MousePointer {
  bool shown = false;  // the driver is installed and shows its pointer
  int x = 0, y = 0;    // driver units: 8 a cell in text mode, pixels in graphics
};

// A page as the graphics adapter holds it: four bit planes, plane k holding
// bit k of each pixel's colour, 80 bytes a line from `offset`, the leftmost
// pixel in a byte's top bit.
struct PlanarPage {
  int width = 0, height = 0;  // pixels: 640 x 350 in mode 1, 640 x 200 in mode 0
  std::array<std::span<const std::uint8_t>, 4> planes{};
  std::uint32_t offset = 0;

  // The colour numbers of its pixels; bytes past a plane's end read 0.
  PageImage Read() const;
  // The same into `image`, whose memory is used again.
  void ReadInto(PageImage& image) const;
  // Those of rows [first, first + count) (within the page) into `out`,
  // count * width bytes.
  void ReadRows(int first, int count, std::span<std::uint8_t> out) const;
};

struct DisplayFrame {
  std::array<std::uint8_t, kRows * kBytesPerRow> text{};
  TextCursor cursor;
  MousePointer pointer;
  bool graphics = false;  // the mode: the visual page shows instead of the text
  PlanarPage page;        // the visual page (its size also while the mode is text)
  std::array<Rgb, 16> palette = kStandardColours;  // the page's colours
  std::uint64_t generation = 0;                    // changes with anything above
  std::uint64_t page_generation = 0;               // changes with the page's pixels and palette

  std::uint8_t Character(int column, int row) const {  // 0-based cell
    return text[static_cast<std::size_t>(row) * kBytesPerRow +
                static_cast<std::size_t>(column) * 2];
  }
  std::uint8_t Attribute(int column, int row) const {
    return text[static_cast<std::size_t>(row) * kBytesPerRow +
                static_cast<std::size_t>(column) * 2 + 1];
  }
};

}  // namespace pc
