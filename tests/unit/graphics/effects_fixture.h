// A fixture for the toolkit's screen-image, idle-effect, dump-key and
// input-field tests: a fresh machine on the virtual clock, a fresh scratch
// directory as the current directory holding the graphics driver file, the
// text library and the toolkit started.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/cp866.h"
#include "platform/dos/clock.h"
#include "platform/graph/ega.h"
#include "platform/machine.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace effects_test {

namespace fs = std::filesystem;

// Every byte of the planes: a value that depends on plane, page offset and
// a salt, so a lost, shifted or swapped byte shows.
inline std::uint8_t PatternByte(int plane, std::uint32_t offset, int salt = 0) {
  return static_cast<std::uint8_t>((offset * 7 + offset / 80 * 3 + plane * 61 + salt) % 251);
}

inline pc::EgaState& Ega() {
  return pc::TheHardware().graph.ega;
}

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// The header of a screen-image file.
inline std::string ImageHeader(std::uint16_t width, std::uint16_t height) {
  std::string h = "\x13QZ Soft. Scr format";
  h += static_cast<char>(width & 0xFF);
  h += static_cast<char>(width >> 8);
  h += static_cast<char>(height & 0xFF);
  h += static_cast<char>(height >> 8);
  return h;
}

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Switches to graphics mode 1 through the toolkit.
  static void StartGraphicsMode();
  // Fills all four planes of a whole page with PatternByte.
  static void FillPage(int page, int salt = 0);
  static std::size_t HeapInUse() { return pc::TheProcess().heap_in_use; }
  fs::path Path(const std::string& name) const { return dir_ / name; }

  testsupport::ScratchDir scratch_{"kvaliks-effects"};
  fs::path dir_ = scratch_.path();
  std::optional<testsupport::ScopedCwd> cwd_;
};

}  // namespace effects_test
