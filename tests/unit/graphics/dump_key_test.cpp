#include "graphics/dump_key.h"

#include <gtest/gtest.h>

#include <string>

#include "effects_fixture.h"
#include "platform/graph/graph.h"
#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/text/video.h"
#include "tui/keys.h"

namespace {
using namespace effects_test;

class DumpKey : public EffectsTest {
 protected:
  static tui::KeyCode Press(pc::BiosKey key) {
    pc::TypeKey(key);
    return gfx::GetEventOrDump();
  }
  static const std::vector<pc::ToneEvent>& Tones() { return pc::TheHardware().tone_log; }
};

TEST_F(DumpKey, OnATextScreenTheDumpIsWrittenTwiceWithTwoTones) {
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      pc::PokeVideo(pc::CellOffset(col, row), static_cast<std::uint8_t>(0x80 + (row + col) % 64));
      pc::PokeVideo(pc::CellOffset(col, row) + 1, 0x1F);
    }
  EXPECT_EQ(Press(pc::keys::kCtrlS), tui::kKeyCtrlS);
  ASSERT_EQ(Tones().size(), 2u);
  for (const pc::ToneEvent& t : Tones()) {
    EXPECT_EQ(t.frequency_hz, 500u);
    EXPECT_EQ(t.duration_ms, 200u);
  }
  std::string expected;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) expected += static_cast<char>(0x80 + (row + col) % 64);
    expected += "\r\n";
  }
  const std::string dump = ReadBytes(Path("scr"));
  EXPECT_EQ(dump.size(), 2050u);
  EXPECT_EQ(dump, expected);
}

TEST_F(DumpKey, OnAGraphicsScreenPageZeroGoesToAnImageFile) {
  StartGraphicsMode();
  FillPage(0);
  FillPage(1, 5);
  EXPECT_EQ(Press(pc::keys::kCtrlS), tui::kKeyCtrlS);
  ASSERT_EQ(Tones().size(), 1u);
  EXPECT_EQ(Tones()[0].frequency_hz, 200u);
  EXPECT_EQ(Tones()[0].duration_ms, 100u);
  const std::string file = ReadBytes(Path("scr"));
  ASSERT_EQ(file.size(), 24u + 4 * 28000);
  EXPECT_EQ(file.substr(0, 24), ImageHeader(80, 350));
  for (int k = 0; k < 4; ++k)
    for (std::uint32_t o = 0; o < 28000; o += 997)
      EXPECT_EQ(static_cast<std::uint8_t>(file[24 + k * 28000 + o]), PatternByte(k, o));
}

TEST_F(DumpKey, AFailedImageIsSilent) {
  StartGraphicsMode();
  WriteBytes(Path("scr"), "old");
  fs::permissions(Path("scr"), fs::perms::owner_read);
  EXPECT_EQ(Press(pc::keys::kCtrlS), tui::kKeyCtrlS);
  EXPECT_TRUE(Tones().empty());
  EXPECT_EQ(ReadBytes(Path("scr")), "old");
}

TEST_F(DumpKey, OtherEventsPassUnchanged) {
  EXPECT_EQ(gfx::GetEventOrDump(), tui::kKeyNone);
  EXPECT_EQ(Press(pc::keys::Char('a')), tui::CharKey('a'));
  EXPECT_EQ(Press(pc::keys::kF12), tui::KeyF(12));
  StartGraphicsMode();
  EXPECT_EQ(Press(pc::keys::kEsc), tui::kKeyEsc);
  EXPECT_TRUE(Tones().empty());
  EXPECT_FALSE(fs::exists(Path("scr")));
}

}  // namespace
