// Text video memory (segment B800h) and the video BIOS cursor services.
//
// Offsets count from B800:0000; the cell of column c, row r (1-based) of page
// 0 starts at (r - 1) * 160 + (c - 1) * 2 (character, then attribute). Every
// offset is checked: writes outside the page segment are dropped and reads
// there give 0, so no address a library computes can reach other memory.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace pc {

inline std::uint8_t PeekVideo(std::uint32_t offset) {
  const Hardware& m = TheHardware();
  return offset < kTextMemorySize ? m.video[offset] : 0;
}

inline void PokeVideo(std::uint32_t offset, std::uint8_t value) {
  Hardware& m = TheHardware();
  if (offset >= kTextMemorySize || m.video[offset] == value) return;
  m.video[offset] = value;
  ++m.video_generation;
}

// Offset of a 1-based cell of page 0.
constexpr std::uint32_t CellOffset(int column, int row) {
  return static_cast<std::uint32_t>((row - 1) * 160 + (column - 1) * 2);
}

struct BiosCursor {
  std::uint8_t row;         // 0-based (DH)
  std::uint8_t column;      // 0-based (DL)
  std::uint8_t start_line;  // CH; bit 5 set means hidden
  std::uint8_t end_line;    // CL
};

// Interrupt 10h function 01h: CH = start line (bit 5 hides), CL = end line.
void BiosSetCursorType(std::uint8_t start_line, std::uint8_t end_line);
// Interrupt 10h function 03h for a page (only page 0 exists in our model; other
// pages report the same cursor).
BiosCursor BiosReadCursor(std::uint8_t page);
// Interrupt 10h function 02h for page 0 (0-based position).
void BiosSetCursorPosition(int row, int column);

}  // namespace pc
