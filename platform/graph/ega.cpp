/*
 * Port writes only store values in small register arrays; reads and writes of display memory are
 * then interpreted through them, so a caller programs the registers first. A read also fills the
 * four latches, which later writes merge with or copy, so a plane copy needs its read before its
 * write. Everything lives in the machine's single EgaState, whose generation rises with memory
 * writes and palette changes.
 */
#include "platform/graph/ega.h"

#include <algorithm>

#include "platform/machine.h"

namespace pc {

namespace {
EgaState& Ega() {
  return TheHardware().graph.ega;
}

std::uint8_t Rotate(std::uint8_t v, unsigned count) {
  // The caller passes register 3 whole; this drops its function bits. Rotation is to the right:
  // 81h by 1 gives C0h.
  count &= 7;
  if (count == 0) return v;
  return static_cast<std::uint8_t>((v >> count) | (v << (8 - count)));
}

// The mask applies after the logic function, and its clear bits keep the latch. Data FFh, latch
// 3Ch, XOR and mask 0Fh: C3h, then 03h | 30h = 33h.
std::uint8_t Combine(const EgaState& e, std::uint8_t data, std::uint8_t latch) {
  std::uint8_t f = data;
  switch ((e.gc[kGcDataRotate] >> 3) & 3) {
    case 1:
      f = data & latch;
      break;
    case 2:
      f = data | latch;
      break;
    case 3:
      f = data ^ latch;
      break;
    default:
      break;
  }
  const std::uint8_t mask = e.gc[kGcBitMask];
  return static_cast<std::uint8_t>((f & mask) | (latch & ~mask));
}
}  // namespace

DisplayPlanes::DisplayPlanes(const DisplayPlanes& other)
    : planes_(other.planes_ ? std::make_unique<Planes>(*other.planes_) : nullptr) {}

DisplayPlanes& DisplayPlanes::operator=(const DisplayPlanes& other) {
  if (this != &other) planes_ = other.planes_ ? std::make_unique<Planes>(*other.planes_) : nullptr;
  return *this;
}

// Const because reads may be the first access. make_unique zeroes the arrays, which operator==
// relies on when only one side is taken.
void DisplayPlanes::Take() const {
  planes_ = std::make_unique<Planes>();
}

bool DisplayPlanes::operator==(const DisplayPlanes& other) const {
  if (planes_ && other.planes_) return *planes_ == *other.planes_;
  const DisplayPlanes& taken = planes_ ? *this : other;
  if (!taken.planes_) return true;
  for (const Plane& plane : *taken.planes_)
    if (std::ranges::any_of(plane, [](std::uint8_t b) { return b != 0; })) return false;
  return true;
}

void PortOut(std::uint16_t port, std::uint8_t value) {
  EgaState& e = Ega();
  switch (port) {
    case kGcIndexPort:
      e.gc_index = value;
      break;
    case kGcDataPort:
      // The index port accepts any byte, so the bound is checked here, at use.
      if (e.gc_index < e.gc.size()) e.gc[e.gc_index] = value;
      break;
    case kSeqIndexPort:
      e.seq_index = value;
      break;
    case kSeqDataPort:
      if (e.seq_index < e.seq.size()) e.seq[e.seq_index] = value;
      break;
    default:
      break;
  }
}

void PortOutWord(std::uint16_t port, std::uint16_t value) {
  // The index must go first, as it selects the register for the high byte: 0205h to 3CEh puts 2 in
  // register 5.
  PortOut(port, static_cast<std::uint8_t>(value & 0xFF));
  PortOut(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

std::uint8_t PortIn(std::uint16_t port) {
  const EgaState& e = Ega();
  switch (port) {
    case kGcIndexPort:
      return e.gc_index;
    case kGcDataPort:
      return e.gc_index < e.gc.size() ? e.gc[e.gc_index] : 0;
    case kSeqIndexPort:
      return e.seq_index;
    case kSeqDataPort:
      return e.seq_index < e.seq.size() ? e.seq[e.seq_index] : 0;
    default:
      return 0;
  }
}

std::uint8_t ReadDisplayMemory(std::uint32_t offset) {
  if (offset >= kPlaneSize) return 0;
  EgaState& e = Ega();
  const DisplayPlanes::Planes& planes = e.planes.All();
  for (int k = 0; k < kPlaneCount; ++k) e.latches[k] = planes[k][offset];
  return planes[e.gc[kGcReadMap] & 3][offset];
}

void WriteDisplayMemory(std::uint32_t offset, std::uint8_t value) {
  if (offset >= kPlaneSize) return;
  EgaState& e = Ega();
  const unsigned mode = e.gc[kGcMode] & 3;
  if (mode == 3) return;
  const std::uint8_t map_mask = e.seq[kSeqMapMask];
  const std::uint8_t rotated = Rotate(value, e.gc[kGcDataRotate]);
  DisplayPlanes::Planes& planes = e.planes.All();
  for (int k = 0; k < kPlaneCount; ++k) {
    if (!(map_mask & (1u << k))) continue;
    const std::uint8_t latch = e.latches[k];
    // Mode 1 keeps this value, so neither function nor bit mask touches it.
    std::uint8_t out = latch;
    if (mode == 0) {
      std::uint8_t data = rotated;
      if (e.gc[kGcEnableSetReset] & (1u << k)) data = (e.gc[kGcSetReset] & (1u << k)) ? 0xFF : 0x00;
      out = Combine(e, data, latch);
    } else if (mode == 2) {
      // Uses the unrotated byte: value 5 gives FFh for planes 0 and 2, 00h for 1 and 3.
      out = Combine(e, (value & (1u << k)) ? 0xFF : 0x00, latch);
    }
    planes[k][offset] = out;
  }
  ++e.generation;
}

void SetPaletteRegister(int colour, std::uint8_t value) {
  if (colour < 0 || colour > 15) return;
  Ega().palette[colour] = value & 0x3F;
  ++Ega().generation;
}

Rgb PaletteColour(std::uint8_t value) {
  auto level = [value](int strong, int weak) {
    // Both bits add up to FFh. Value 20 (010100b) has strong red and weak green: AAh, 55h, 00h.
    return static_cast<std::uint8_t>(((value >> strong) & 1) * 0xAA + ((value >> weak) & 1) * 0x55);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

Rgb PaletteRgb(int colour) {
  return PaletteColour(Ega().palette[colour & 15]);
}

void RestoreDriverRegisters() {
  // The index registers, latches, palette and planes keep their contents.
  EgaState& e = Ega();
  e.gc = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
  e.seq[kSeqMapMask] = 0x0F;
}

}  // namespace pc
