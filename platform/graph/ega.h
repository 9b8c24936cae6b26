// The EGA adapter as the programs see it: four bit planes of 64 KB at segment
// A000h, the graphics controller (ports 3CEh index, 3CFh data), the sequencer
// (3C4h index, 3C5h data), the four latches and the 16-colour palette.
//
// Display memory: offset o of A000h is byte o of every plane; plane k holds
// bit k of each pixel's colour; a line of the 640-pixel modes is 80 bytes,
// the leftmost pixel in the most significant bit. Mode 1 (640 x 350) has two
// pages, page 1 at byte 32768; mode 0 (640 x 200) has four of 16384 bytes.
//
// CPU access, as the plane copies use it:
//   PortOut(0x3CE, 4); PortOut(0x3CF, k);   // a read returns plane k
//   PortOut(0x3CE, 5); PortOut(0x3CF, 1);   // write mode 1
//   PortOut(0x3C4, 2); PortOut(0x3C5, 0x0F); // map mask: planes enabled for writes
//   std::uint8_t b = ReadDisplayMemory(src);  // also loads all four latches
//   WriteDisplayMemory(dst, b);               // mode 1: the latches, CPU byte ignored
//
// Write mode 0 writes the CPU byte through rotate, set/reset, logic function
// and bit mask (registers 3, 0, 1, 8) into every plane the map mask enables;
// write mode 1 writes the latches; write mode 2 spreads bit k of the CPU byte
// over plane k (through function and bit mask). Mode 3 does not exist on the
// EGA: writes in it are dropped. Reads are always read mode 0 (the colour
// compare of read mode 1 is not modelled). Offsets outside the 64 KB segment
// read 0, leave the latches alone and are not written: nothing outside the
// planes is ever touched.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/pixels.h"

namespace pc {

inline constexpr std::size_t kPlaneSize = 0x10000;
inline constexpr int kPlaneCount = 4;
inline constexpr int kBytesPerLine = 80;

inline constexpr std::uint16_t kGcIndexPort = 0x3CE;
inline constexpr std::uint16_t kGcDataPort = 0x3CF;
inline constexpr std::uint16_t kSeqIndexPort = 0x3C4;
inline constexpr std::uint16_t kSeqDataPort = 0x3C5;

// Graphics controller registers.
inline constexpr std::uint8_t kGcSetReset = 0;
inline constexpr std::uint8_t kGcEnableSetReset = 1;
inline constexpr std::uint8_t kGcDataRotate = 3;  // bits 0-2 rotate, 3-4 function
inline constexpr std::uint8_t kGcReadMap = 4;
inline constexpr std::uint8_t kGcMode = 5;  // bits 0-1 write mode
inline constexpr std::uint8_t kGcBitMask = 8;
// Sequencer registers.
inline constexpr std::uint8_t kSeqMapMask = 2;

// The four planes of display memory, zero when the machine starts. Their
// 256 KB are taken from the heap (zeroed) at the first access to a plane, so
// a program that never draws never has them; Bytes() looks without taking
// them (what was never taken is all zero).
class DisplayPlanes {
 public:
  using Plane = std::array<std::uint8_t, kPlaneSize>;
  using Planes = std::array<Plane, kPlaneCount>;

  DisplayPlanes() = default;
  DisplayPlanes(const DisplayPlanes& other);
  DisplayPlanes& operator=(const DisplayPlanes& other);
  DisplayPlanes(DisplayPlanes&&) noexcept = default;
  DisplayPlanes& operator=(DisplayPlanes&&) noexcept = default;
  ~DisplayPlanes() = default;

  Plane& operator[](std::size_t k) { return Taken()[k]; }
  const Plane& operator[](std::size_t k) const { return Taken()[k]; }
  // All four at once, taken: for loops over many bytes.
  Planes& All() { return Taken(); }
  const Planes& All() const { return Taken(); }
  Plane* begin() { return Taken().data(); }
  Plane* end() { return begin() + kPlaneCount; }
  const Plane* begin() const { return Taken().data(); }
  const Plane* end() const { return begin() + kPlaneCount; }

  // Plane k's bytes once taken; empty before (all of it reads 0).
  std::span<const std::uint8_t> Bytes(std::size_t k) const {
    return planes_ ? std::span<const std::uint8_t>((*planes_)[k]) : std::span<const std::uint8_t>();
  }
  bool IsTaken() const { return planes_ != nullptr; }

  bool operator==(const DisplayPlanes& other) const;

 private:
  Planes& Taken() const {
    if (!planes_) [[unlikely]]
      Take();
    return *planes_;
  }
  void Take() const;

  mutable std::unique_ptr<Planes> planes_;
};

struct EgaState {
  DisplayPlanes planes;
  std::array<std::uint8_t, kPlaneCount> latches{};
  std::uint8_t gc_index = 0;
  std::uint8_t seq_index = 0;
  std::array<std::uint8_t, 9> gc{0, 0, 0, 0, 0, 0, 0, 0, 0xFF};  // bit mask FFh
  std::array<std::uint8_t, 5> seq{0, 0, 0x0F, 0, 0};             // all planes enabled
  // Attribute controller palette: colour number -> 6-bit rgbRGB colour.
  std::array<std::uint8_t, 16> palette{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  // Bumped by every change of display memory or palette; front-ends compare it.
  std::uint64_t generation = 0;
};

// Port writes: index and data ports of the graphics controller and the
// sequencer. Unknown ports and register numbers are ignored.
void PortOut(std::uint16_t port, std::uint8_t value);
// A 16-bit OUT to an index port: the low byte to the index port, the high byte
// to the data port that follows it.
void PortOutWord(std::uint16_t port, std::uint16_t value);
// Reads back the data port of the selected register (0 for other ports).
std::uint8_t PortIn(std::uint16_t port);

// CPU access to display memory at A000:offset.
std::uint8_t ReadDisplayMemory(std::uint32_t offset);
void WriteDisplayMemory(std::uint32_t offset, std::uint8_t value);

// Palette register (0..15) to a 6-bit colour; RGB of a colour number.
void SetPaletteRegister(int colour, std::uint8_t value);
// The colour of a palette register's 6-bit value (rgbRGB: bits 2, 1, 0 the
// strong red, green and blue, bits 5, 4, 3 the weak ones), and of a colour
// number through the palette.
Rgb PaletteColour(std::uint8_t value);
Rgb PaletteRgb(int colour);

// The adapter's registers back at the values the graphics driver leaves them
// in (write mode 0, no set/reset, replace, bit mask FFh, map mask 0Fh, read
// map 0). Every drawing call of the graphics library does this first, as the
// driver programs the adapter for each of its operations.
void RestoreDriverRegisters();

}  // namespace pc
