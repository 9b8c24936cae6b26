// The EGA adapter: plane reads and writes through the registers, latches and
// write mode 1, bounds, the palette.
#include <gtest/gtest.h>

#include "platform/graph/ega.h"
#include "platform/graph/graph.h"
#include "platform/machine.h"

namespace {

using pc::PortOut;
using pc::ReadDisplayMemory;
using pc::WriteDisplayMemory;

// The adapter's state is global to the program. Resetting it before and after each test keeps
// plane bytes, latches and register settings from reaching the next one.
class EgaTest : public ::testing::Test {
 protected:
  void SetUp() override { pc::ResetMachine(); }
  void TearDown() override { pc::ResetMachine(); }
  // Gives direct access to a byte of a plane, past the registers and latches, to prepare memory or
  // inspect it without side effects.
  static std::uint8_t& Plane(int k, std::uint32_t offset) {
    return pc::TheHardware().graph.ega.planes[k][offset];
  }
  // The index must be written first, because the data port serves whichever register was selected
  // last.
  static void Gc(std::uint8_t reg, std::uint8_t value) {
    PortOut(pc::kGcIndexPort, reg);
    PortOut(pc::kGcDataPort, value);
  }
  // Selects register 2 and sets its value with one word: a mask of 0101 gives 0x0502.
  static void MapMask(std::uint8_t mask) {
    pc::PortOutWord(pc::kSeqIndexPort, static_cast<std::uint16_t>(mask << 8 | 2));
  }
};

TEST_F(EgaTest, ReadMapSelectsThePlaneAndEveryReadLoadsAllLatches) {
  // Gives each plane its own byte, 0x11 to 0x44, so a read from the wrong plane shows up.
  for (int k = 0; k < 4; ++k) Plane(k, 1234) = static_cast<std::uint8_t>(0x11 * (k + 1));
  for (std::uint8_t k = 0; k < 4; ++k) {
    Gc(pc::kGcReadMap, k);
    EXPECT_EQ(ReadDisplayMemory(1234), 0x11 * (k + 1));
    // The read map picks the byte the CPU gets, but the latches take all four planes whichever is
    // picked.
    EXPECT_EQ(pc::TheHardware().graph.ega.latches,
              (std::array<std::uint8_t, 4>{0x11, 0x22, 0x33, 0x44}));
  }
}

TEST_F(EgaTest, WriteModeZeroWritesTheCpuByteIntoTheEnabledPlanesOnly) {
  // Bits 0 and 2 enable planes 0 and 2; the other two must keep their zeros.
  MapMask(0b0101);
  WriteDisplayMemory(80, 0xA5);
  EXPECT_EQ(Plane(0, 80), 0xA5);
  EXPECT_EQ(Plane(1, 80), 0x00);
  EXPECT_EQ(Plane(2, 80), 0xA5);
  EXPECT_EQ(Plane(3, 80), 0x00);
}

TEST_F(EgaTest, WriteModeZeroBitMaskKeepsLatchedBitsAndSetResetReplacesData) {
  for (int k = 0; k < 4; ++k) Plane(k, 7) = 0xF0;
  // Loads the latches with 0xF0. The write below takes the bits outside the bit mask from there,
  // not from memory.
  ReadDisplayMemory(7);
  Gc(pc::kGcBitMask, 0x0F);
  // Plane 1 alone takes its data from set/reset, so the same CPU byte has different effects on
  // planes 0 and 1.
  Gc(pc::kGcEnableSetReset, 0b0010);
  Gc(pc::kGcSetReset, 0b0000);
  WriteDisplayMemory(7, 0xFF);
  // Plane 0 becomes (0xFF & 0x0F) | (0xF0 & 0xF0) = 0xFF. Plane 1 has 0 in place of the CPU byte
  // and so remains 0xF0.
  EXPECT_EQ(Plane(0, 7), 0xFF);  // CPU byte under the mask, latch elsewhere
  EXPECT_EQ(Plane(1, 7), 0xF0);  // set/reset 0 under the mask
}

TEST_F(EgaTest, WriteModeOneCopiesAllFourPlanesThroughTheLatches) {
  const std::uint32_t src = 100, dst = 32768 + 100;
  // Cut to a byte, the shifts give 0x81, 0x02, 0x04 and 0x08, different for each plane.
  for (int k = 0; k < 4; ++k) Plane(k, src) = static_cast<std::uint8_t>(0x81 << k);
  Gc(pc::kGcMode, 1);
  // The read is an argument, so it finishes and fills the latches before the write uses them.
  WriteDisplayMemory(dst, ReadDisplayMemory(src) ^ 0xFF);  // the CPU byte does not matter
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Plane(k, dst), Plane(k, src)) << "plane " << k;

  MapMask(0b1000);             // the map mask still limits the planes written
  ReadDisplayMemory(src + 1);  // zero everywhere
  // Only plane 3 takes the zero from the latches; plane 0 keeps the 0x81 copied before.
  WriteDisplayMemory(dst, 0);
  EXPECT_EQ(Plane(0, dst), 0x81);
  EXPECT_EQ(Plane(3, dst), 0x00);
}

TEST_F(EgaTest, WholePageCopyInWriteModeOneAsThePlaneCopiesDoIt) {
  // Fills the 28000 bytes of page 1. The term k * 31 makes the planes differ, so a copy that mixed
  // them up would fail.
  for (std::uint32_t i = 0; i < 80 * 350; ++i)
    for (int k = 0; k < 4; ++k) Plane(k, 32768 + i) = static_cast<std::uint8_t>(i * 7 + k * 31);
  Gc(pc::kGcMode, 1);
  for (std::uint32_t i = 0; i < 80 * 350; ++i) WriteDisplayMemory(i, ReadDisplayMemory(32768 + i));
  const auto& planes = pc::TheHardware().graph.ega.planes;
  for (int k = 0; k < 4; ++k)
    EXPECT_TRUE(
        std::equal(planes[k].begin(), planes[k].begin() + 80 * 350, planes[k].begin() + 32768));
}

TEST_F(EgaTest, OffsetsOutsideTheSegmentTouchNothing) {
  // 0xFFFF is the last valid offset and is checked first, to show where the limit lies.
  for (int k = 0; k < 4; ++k) Plane(k, 0xFFFF) = 0x5A;
  EXPECT_EQ(ReadDisplayMemory(0xFFFF), 0x5A);
  EXPECT_EQ(ReadDisplayMemory(0x10000), 0);
  EXPECT_EQ(pc::TheHardware().graph.ega.latches[0], 0x5A);  // the failed read loaded nothing
  WriteDisplayMemory(0x10000, 0xFF);
  WriteDisplayMemory(0xFFFFFFFF, 0xFF);
  // An offset cut to 16 bits would turn 0x10000 into 0 and change this byte.
  EXPECT_EQ(Plane(0, 0), 0);
}

TEST_F(EgaTest, RegistersReadBackAndUnknownOnesAreIgnored) {
  Gc(pc::kGcMode, 1);
  EXPECT_EQ(pc::PortIn(pc::kGcDataPort), 1);
  Gc(200, 7);         // no such register
  PortOut(0x3D4, 1);  // not ours
  // Selects the mode register again after the unknown index, so the read shows whether its value
  // survived.
  PortOut(pc::kGcIndexPort, pc::kGcMode);
  EXPECT_EQ(pc::PortIn(pc::kGcDataPort), 1);
}

TEST_F(EgaTest, DefaultPaletteGivesThePcColours) {
  const std::uint32_t rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int c = 0; c < 16; ++c) {
    const pc::Rgb v = pc::PaletteRgb(c);
    // Packs the parts as 0xRRGGBB to match the table. Colour 6 is the odd one: its green is halved
    // to 0x55, giving brown.
    EXPECT_EQ(static_cast<std::uint32_t>(v.r << 16 | v.g << 8 | v.b), rgb[c]) << "colour " << c;
  }
}

}  // namespace
