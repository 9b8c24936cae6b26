#include "effects_fixture.h"

#include "graphics/toolkit.h"
#include "platform/graph/graph.h"
#include "tui/screen.h"

namespace effects_test {

void EffectsTest::SetUp() {
  pc::ResetMachine();
  pc::UseVirtualClock(10, 0, 0);
  cwd_.emplace(dir_);
  WriteBytes(dir_ / "EGAVGA.BGI", "driver");
  tui::InitTextUi();
  gfx::InitToolkit();
}

void EffectsTest::StartGraphicsMode() {
  gfx::StartGraphics();
  ASSERT_EQ(pc::GetGraphMode(), 1);
}

void EffectsTest::FillPage(int page, int salt) {
  const std::uint32_t base = pc::PageOffset(page);
  for (int k = 0; k < 4; ++k)
    for (std::uint32_t o = 0; o < 80 * 350; ++o)
      Ega().planes[k][base + o] = PatternByte(k, o, salt);
}

}  // namespace effects_test
