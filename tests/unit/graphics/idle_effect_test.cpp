#include "graphics/idle_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "effects_fixture.h"
#include "graphics/state.h"
#include "graphics/toolkit.h"
#include "platform/display/terminal/text_frame.h"
#include "platform/graph/graph.h"
#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/input/mouse.h"
#include "platform/runner/scenario.h"
#include "platform/text/video.h"
#include "tui/events.h"
#include "tui/keys.h"
#include "tui/screen.h"

namespace {
using namespace effects_test;
using pc::operator""_cp;

void PushKey(std::uint8_t c) {
  ASSERT_TRUE(pc::TypeKey({c, 0}));
}

// Pixels of page 0 that are not black.
int LitPixels() {
  const pc::PageImage page = pc::ReadPageImage(0);
  return static_cast<int>(
      std::count_if(page.pixels.begin(), page.pixels.end(), [](std::uint8_t p) { return p != 0; }));
}

std::array<std::uint8_t, 4000> TextPage() {
  std::array<std::uint8_t, 4000> cells{};
  for (std::uint32_t i = 0; i < cells.size(); ++i) cells[i] = pc::PeekVideo(i);
  return cells;
}

void FillTextPage() {
  for (std::uint32_t i = 0; i < 4000; ++i)
    pc::PokeVideo(i, static_cast<std::uint8_t>(i % 2 ? (i * 13) % 256 : 'A' + i % 50));
}

class IdleTimer : public EffectsTest {
 protected:
  // One tick at a time of day; true when it ran the effect. A key waits in
  // the buffer: the effect ends on it at once and discards it.
  static bool TickAt(int hour, int minute, int second, std::int16_t activity) {
    pc::UseVirtualClock(hour, minute, second);
    pc::TypeKey({'k', 0});
    gfx::IdleSaverTick(activity);
    const bool ran = pc::BiosKeysWaiting() == 0;
    tui::FlushInput();
    return ran;
  }
  struct Tick {
    int hour, minute, second;
    std::int16_t activity;
    bool runs;
  };
  static void Expect(const char* what, std::initializer_list<Tick> ticks) {
    for (const Tick& t : ticks)
      EXPECT_EQ(TickAt(t.hour, t.minute, t.second, t.activity), t.runs)
          << what << " at " << t.hour << ":" << t.minute << ":" << t.second;
  }
};

TEST_F(IdleTimer, StartValuesAreOneHundredStarsAndOff) {
  gfx::SetIdleSaver(7, 9);
  gfx::InitToolkit();
  EXPECT_EQ(gfx::TheToolkit().idle_saver.star_count, 100);
  EXPECT_EQ(gfx::TheToolkit().idle_saver.timeout, 0);
  EXPECT_EQ(gfx::TheToolkit().idle_saver.last_activity, 0);
  Expect("off", {{10, 0, 0, -13, false}, {23, 0, 0, 0, false}, {23, 59, 59, 5, false}});
}

TEST_F(IdleTimer, RunsAfterTheTimeoutWithoutActivity) {
  gfx::SetIdleSaver(100, 120);
  Expect("timeout 120", {
                            {10, 0, 0, -13, false},
                            {10, 1, 0, 0, false},
                            {10, 1, 59, 0, false},
                            {10, 2, 0, 0, true},
                            // The timing starts again when the effect ends.
                            {10, 3, 59, 0, false},
                            {10, 4, 0, 0, true},
                            // Every event starts it again.
                            {10, 5, 0, 301, false},
                            {10, 6, 30, 2, false},
                            {10, 8, 29, 0, false},
                            {10, 8, 30, 0, true},
                        });
}

TEST_F(IdleTimer, TheFirstTickAfterArmingStartsTheTiming) {
  gfx::SetIdleSaver(100, 120);
  Expect("armed", {{10, 0, 30, 0, false}, {10, 2, 29, 0, false}, {10, 2, 30, 0, true}});
  // Arming again starts over.
  gfx::SetIdleSaver(100, 60);
  Expect("re-armed", {{11, 0, 0, 0, false}, {11, 0, 59, 0, false}, {11, 1, 0, 0, true}});
}

TEST_F(IdleTimer, MidnightDoesNotShortenTheTimeout) {
  gfx::SetIdleSaver(100, 120);
  Expect("across midnight", {
                                {23, 59, 50, -13, false},
                                {0, 0, 0, 0, false},
                                {0, 1, 49, 0, false},
                                {0, 1, 50, 0, true},
                            });
  Expect("ending at midnight",
         {{23, 58, 0, -13, false}, {23, 59, 59, 0, false}, {0, 0, 0, 0, true}});
}

class IdleEffect : public EffectsTest {};

TEST_F(IdleEffect, OnATextScreenOneFrameAtLeastThenTheScreenComesBackByteForByte) {
  FillTextPage();
  tui::SetCursorShape(6, 7);
  const auto before = TextPage();
  PushKey('x');
  PushKey('y');  // typed after the key that ends the effect: discarded too
  gfx::RunIdleEffect(100);

  EXPECT_TRUE(TextPage() == before);
  EXPECT_LT(pc::GetGraphMode(), 0);
  EXPECT_EQ(pc::BiosKeysWaiting(), 0);
  EXPECT_NE(pc::TheHardware().cursor_start & 0x20, 0) << "the text cursor stays hidden";
  EXPECT_EQ(HeapInUse(), 0u);
  EXPECT_TRUE(pc::TheHardware().tone_log.empty());
  // The frame reached page 0: the stars (and perhaps a sparkle) and nothing else.
  const int lit = LitPixels();
  EXPECT_GT(lit, 50);
  EXPECT_LE(lit, 100 + 14 * 8);
}

TEST_F(IdleEffect, AStarCountAbove500Is500) {
  PushKey('x');
  gfx::RunIdleEffect(2000);
  const int lit = LitPixels();
  EXPECT_GT(lit, 300);
  EXPECT_LE(lit, 500 + 14 * 8);
}

TEST_F(IdleEffect, WithoutAGraphicsScreenItIsLeftOut) {
  fs::remove(Path("EGAVGA.BGI"));
  FillTextPage();
  const auto before = TextPage();
  PushKey('x');
  gfx::RunIdleEffect(100);
  EXPECT_TRUE(TextPage() == before);
  EXPECT_EQ(pc::BiosKeysWaiting(), 1) << "the key is left for the program";
  EXPECT_EQ(HeapInUse(), 0u);
}

TEST_F(IdleEffect, OnAGraphicsScreenPageZeroComesBackThroughTheImageFile) {
  StartGraphicsMode();
  FillPage(0);
  const auto before = Ega().planes;
  PushKey('x');
  gfx::RunIdleEffect(100);

  for (int k = 0; k < 4; ++k)
    EXPECT_TRUE(std::equal(before[k].begin(), before[k].begin() + 28000, Ega().planes[k].begin()))
        << "plane " << k;
  EXPECT_EQ(pc::GetGraphMode(), 1);
  EXPECT_EQ(pc::GetActivePage(), 0);
  EXPECT_EQ(pc::GetVisualPage(), 0);
  EXPECT_EQ(ReadBytes(Path("$$$.$$$")).size(), 24u + 4 * 28000);
  EXPECT_TRUE(pc::TheHardware().tone_log.empty());
  EXPECT_EQ(pc::BiosKeysWaiting(), 0);
  EXPECT_EQ(HeapInUse(), 0u);
}

TEST_F(IdleEffect, OnAGraphicsScreenAFailedSaveAndRestoreAreShortTones) {
  StartGraphicsMode();
  fs::permissions(Path(""), fs::perms::owner_read | fs::perms::owner_exec);
  PushKey('x');
  gfx::RunIdleEffect(100);
  const auto& tones = pc::TheHardware().tone_log;
  ASSERT_EQ(tones.size(), 2u);
  for (const pc::ToneEvent& t : tones) {
    EXPECT_EQ(t.frequency_hz, 1000u);
    EXPECT_EQ(t.duration_ms, 10u);
  }
  EXPECT_GT(LitPixels(), 0) << "page 0 shows the last frame";
  EXPECT_EQ(pc::GetVisualPage(), 0);
}

// In a running program: the frames go on until a key, whatever the mouse does.
std::vector<std::uint8_t> g_page_seen;
bool g_graphics_seen = false;
int g_keys_left = -1;
std::vector<tui::KeyCode> g_events_after;
std::size_t g_mouse_changes_left = 0;
void ShowEffect() {
  tui::InitTextUi();
  gfx::InitToolkit();
  tui::WriteAt("under the stars"_cp, 30, 12);
  gfx::RunIdleEffect(100);
  g_keys_left = pc::BiosKeysWaiting();
  g_mouse_changes_left = pc::TheHardware().mouse.queue.size();
  // The run ends at the first of these polls that finds nothing left to do.
  for (int i = 0; i < 10; ++i) g_events_after.push_back(tui::GetEvent());
}

TEST_F(IdleEffect, OnlyAKeyEndsItAndTheFramesGoOnUntilThen) {
  g_page_seen.clear();
  g_events_after.clear();
  g_graphics_seen = false;
  bool still_running = false;
  bool frames_changed = false;
  pc::Scenario s;
  s.Pass(std::chrono::milliseconds(40))
      .Do([] {
        g_graphics_seen = pc::GetGraphMode() >= 0;
        g_page_seen = pc::ReadPageImage(0).pixels;
      })
      .Do([] {  // a left and a right click, queued at once
        pc::MouseQueueChangeAtCell(10, 10, 1);
        pc::MouseQueueChangeAtCell(10, 10, 0);
        pc::MouseQueueChangeAtCell(20, 10, 2);
        pc::MouseQueueChangeAtCell(20, 10, 0);
      })
      .Pass(std::chrono::milliseconds(40))
      .Do([&] {
        still_running = pc::GetGraphMode() >= 0;
        frames_changed = pc::ReadPageImage(0).pixels != g_page_seen;
      })
      .TypeAhead({pc::keys::Char('q'), pc::keys::Char('w'), pc::keys::kEnter});
  pc::HeadlessRun run = pc::RunHeadless(ShowEffect, {"test"}, s);
  EXPECT_TRUE(run.all_steps_done);
  EXPECT_TRUE(g_graphics_seen);
  EXPECT_TRUE(still_running) << "a click does not end the effect";
  EXPECT_TRUE(frames_changed);
  EXPECT_EQ(g_keys_left, 0);
  EXPECT_EQ(g_mouse_changes_left, 0u);
  ASSERT_FALSE(g_events_after.empty());
  for (tui::KeyCode code : g_events_after) EXPECT_EQ(code, 0) << "a key or click left over";
  EXPECT_TRUE(run.screen.Contains("under the stars"));
}

// The first text frame once the stars are gone, before the mouse moves
// again: the pointer's cell is where the mouse went while they ran.
pc::term::TextFrame g_first_frame;
void EffectUnderThePointer() {
  tui::InitTextUi();
  gfx::InitToolkit();  // the pointer shown
  tui::WriteAt("under the stars"_cp, 30, 12);
  gfx::RunIdleEffect(100);
  g_first_frame = pc::term::ComposeTextFrame(pc::FrameOf(pc::TheHardware()));
}

TEST_F(IdleEffect, ThePointerComesBackOverTheCellTheMouseWentTo) {
  struct Case {
    const char* name;
    std::function<void(pc::Scenario&)> move;  // while the stars run
    int column, row;                          // where the pointer is then
  };
  const Case cases[] = {
      {"not moved: the centre, where the reset put it", [](pc::Scenario&) {}, 41, 13},
      {"to a cell", [](pc::Scenario& s) { s.MouseDown(10, 20, 0); }, 10, 20},
      // As the terminal reports it: the page pixel under the cell's middle.
      {"to a pixel of cell (10, 20)",
       [](pc::Scenario& s) { s.Do([] { pc::MouseQueueChange(76, 273, 0); }); }, 10, 20},
      {"to the far corner",
       [](pc::Scenario& s) { s.Do([] { pc::MouseQueueChange(639, 349, 0); }); }, 80, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool graphics = false;
    pc::Scenario s;
    s.Pass(std::chrono::milliseconds(40));
    c.move(s);
    s.Do([&] { graphics = pc::GetGraphMode() >= 0; })
        .Pass(std::chrono::milliseconds(40))
        .TypeAhead({pc::keys::Char('q')});
    pc::HeadlessRun run = pc::RunHeadless(EffectUnderThePointer, {"test"}, s);
    ASSERT_TRUE(run.all_steps_done);
    EXPECT_TRUE(graphics) << "the mouse moved over the stars";
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        const std::uint32_t at = pc::CellOffset(column, row) + 1;
        const bool pointer = column == c.column && row == c.row;
        ASSERT_EQ(g_first_frame.At(column - 1, row - 1).attr,
                  pc::PeekVideo(at) ^ (pointer ? 0x77 : 0))
            << "cell " << column << "," << row;
      }
  }
}

class PageCopy : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    StartGraphicsMode();
    FillPage(1);
  }
  // Page 0 holds exactly page 1's bytes (sc, sl).. moved to (dc, dl), w x h,
  // in all four planes, and zeros elsewhere.
  static void ExpectCopied(int sc, int sl, int dc, int dl, int w, int h) {
    for (int k = 0; k < 4; ++k)
      for (int line = 0; line < 350; ++line)
        for (int col = 0; col < 80; ++col) {
          const bool inside = col >= dc && col < dc + w && line >= dl && line < dl + h;
          const auto from = static_cast<std::uint32_t>((line - dl + sl) * 80 + col - dc + sc);
          const std::uint8_t expected = inside ? PatternByte(k, from) : 0;
          ASSERT_EQ(Ega().planes[k][line * 80 + col], expected)
              << "plane " << k << " column " << col << " line " << line;
        }
  }
};

TEST_F(PageCopy, EveryPlaneIsCopiedInWriteModeOne) {
  gfx::CopyPageRect(2, 10, 5, 13, 1, 70, 300, 0);
  ExpectCopied(2, 10, 70, 300, 4, 4);
  EXPECT_EQ(Ega().gc[pc::kGcMode] & 3, 0) << "the graphics library's pixel puts write mode 0 back";
}

TEST_F(PageCopy, CornersInAnyOrder) {
  gfx::CopyPageRect(5, 13, 2, 10, 1, 70, 300, 0);
  ExpectCopied(2, 10, 70, 300, 4, 4);
}

TEST_F(PageCopy, NothingLandsOutsideTheDestinationPage) {
  const auto page1 = Ega().planes;
  gfx::CopyPageRect(0, 0, 79, 349, 1, 75, 340, 0);
  ExpectCopied(0, 0, 75, 340, 5, 10);
  for (int k = 0; k < 4; ++k)
    EXPECT_TRUE(
        std::equal(page1[k].begin() + 32768, page1[k].end(), Ega().planes[k].begin() + 32768))
        << "page 1 changed in plane " << k;
}

}  // namespace
