#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/dos/clock.h"
#include "platform/dos/system.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/runner/scenario.h"
#include "platform/text/console.h"
#include "platform/text/video.h"

namespace {
using namespace pc;

class Platform : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachine(); }
};

// Nothing makes a machine behind the caller's back: a service used before
// ResetMachine stops the process and says why. The death test runs in a
// fresh process, where no machine has been made yet.
TEST(PlatformDeathTest, UsingTheMachineBeforeItsResetStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(PokeVideo(0, 'x'), "used before ResetMachine");
}

TEST_F(Platform, VideoOffsetsOutsideThePageSegmentAreDropped) {
  PokeVideo(0x7FFF, 0xAB);
  EXPECT_EQ(PeekVideo(0x7FFF), 0xAB);
  PokeVideo(0x8000, 0xCD);
  PokeVideo(0xFFFFFFFF, 0xCD);
  EXPECT_EQ(PeekVideo(0x8000), 0);
}

TEST_F(Platform, ConsoleWrapsAtTheWindowEdgeAndScrollsPastTheLastCell) {
  ConsoleWindow(11, 3, 14, 4);  // 4 x 2
  ConsoleSetAttr(0x1F);
  ConsoleWrite("abcdefgh"_cp);
  // Writing the bottom right cell scrolled the window at once: "abcd" went up
  // out of the window, "efgh" is on its top row and the bottom row is blank.
  Screen s = CaptureScreen();
  EXPECT_EQ(s.Text(11, 3, 4), "efgh");
  EXPECT_EQ(s.Text(11, 4, 4), "    ");
  EXPECT_EQ(s.Attr(11, 4), 0x1F);
  EXPECT_EQ(s.Text(10, 3, 1), " ");  // outside the window nothing moved
  EXPECT_EQ(ConsoleWhereX(), 1);
  EXPECT_EQ(ConsoleWhereY(), 2);
}

TEST_F(Platform, ConsoleControlsAndCursor) {
  ConsoleWrite("ab\rc\nd"_cp);
  Screen s = CaptureScreen();
  EXPECT_EQ(s.Text(1, 1, 2), "cb");
  EXPECT_EQ(s.Text(2, 2, 1), "d");
  ConsoleGotoXY(81, 1);  // outside: ignored
  EXPECT_EQ(ConsoleWhereX(), 3);
  ConsoleWindow(5, 5, 3, 3);  // invalid: ignored
  EXPECT_EQ(ConsoleWindowRect().left, 1);
}

TEST_F(Platform, InkAboveFifteenSetsBlink) {
  ConsoleSetPaper(1);
  ConsoleSetInk(14 + 16);
  EXPECT_EQ(ConsoleAttr(), 0x80 | 0x10 | 14);
  ConsoleSetInk(7);
  EXPECT_EQ(ConsoleAttr(), 0x17);
  ConsoleSetPaper(9);
  EXPECT_EQ(ConsoleAttr(), 0x17);
}

TEST_F(Platform, KeyboardBufferHoldsFifteenKeys) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(TypeKey({static_cast<std::uint8_t>('a' + i), 0}));
  EXPECT_EQ(PendingKeyCount(), 0u);
  TypeKey({'z', 0});  // no room in the buffer: it waits behind it
  EXPECT_EQ(BiosKeysWaiting(), 15);
  EXPECT_EQ(PendingKeyCount(), 1u);
  EXPECT_EQ(ReadKey(), 'a');
  // Head = tail empties the buffer, as a program that flushes it does.
  PokeBiosWord(0x1C, PeekBiosWord(0x1A));
  EXPECT_FALSE(KeyPressed());
}

TEST_F(Platform, ReadKeyGivesZeroThenTheScanCode) {
  TypeKey({0, 72});
  TypeKey({0xE0, 0x22});  // a typed 'р' is a character, not a prefix
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 72);
  EXPECT_EQ(ReadKey(), 0xE0);
  EXPECT_FALSE(KeyPressed());
}

TEST_F(Platform, MouseAppliesOneQueuedChangePerPoll) {
  MouseInstallDriver(true);
  EXPECT_EQ(MouseDriverReset().ax, 0xFFFF);
  EXPECT_FALSE(MousePointerVisible());
  MouseDriverShow();
  MouseDriverShow();
  EXPECT_TRUE(MousePointerVisible());  // never above 0
  MouseDriverHide();
  EXPECT_FALSE(MousePointerVisible());

  MouseQueueChangeAtCell(80, 25, 1);
  MouseQueueChangeAtCell(80, 25, 0);
  KeyPressed();
  EXPECT_EQ(MouseDriverQuery().bx, 1);
  EXPECT_EQ(MouseDriverQuery().bx, 1);  // same poll, same state
  EXPECT_EQ(MouseDriverQuery().cx, 632);
  EXPECT_EQ(MouseDriverQuery().dx, 192);
  KeyPressed();
  EXPECT_EQ(MouseDriverQuery().bx, 0);
}

TEST_F(Platform, NoDriverAnswersZero) {
  EXPECT_EQ(MouseDriverReset().ax, 0);
  MouseQueueChangeAtCell(1, 1, 1);
  KeyPressed();
  EXPECT_EQ(MouseDriverQuery().bx, 0);
}

TEST_F(Platform, HeapOverflowIsRunError203) {
  SetHeapLimit(5000);
  HeapBlock a(4000);
  EXPECT_TRUE(TryAllocate(2000).empty());
  try {
    HeapBlock b(2000);
    FAIL() << "no run-time error";
  } catch (const ProgramHalt& h) {
    EXPECT_EQ(h.exit_code, 203);
    EXPECT_EQ(h.message, "Runtime error 203: heap overflow.");
  }
  a.Release();
  EXPECT_EQ(HeapAvailable(), 5000u);
}

TEST_F(Platform, VirtualClockMovesWithDelaysOnly) {
  UseVirtualClock(23, 59, 59);
  Delay(999);
  EXPECT_EQ(GetTime().second, 59);
  Delay(1);
  TimeOfDay t = GetTime();
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
}

// With no front-end attached the null one stands in: polls show nothing and
// wait for nothing, so on the virtual clock only delays move time, however
// tightly a program polls.
TEST_F(Platform, WithoutAFrontEndPollsPassNoTime) {
  UseVirtualClock(10, 0, 0);
  const std::int64_t start = ClockMs();
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(KeyPressed());
  MouseInstallDriver(true);
  for (int i = 0; i < 10; ++i) MouseDriverQuery();
  EXPECT_EQ(ClockMs(), start);
  TypeKey(keys::kEnter);
  EXPECT_EQ(ReadKey(), keys::kEnter.character);
  Delay(50);
  EXPECT_EQ(ClockMs(), start + 50);
}

// The frame record shows the page the adapter shows, which need not be the
// one drawn on, at its mode's size, in the colours its palette registers
// give.
TEST_F(Platform, FrameRecordShowsTheVisualPageInThePalettesColours) {
  struct Case {
    const char* name;
    int mode, visual_page;
    int height;
    std::uint32_t offset;  // where the visual page starts in the planes
  } cases[] = {
      {"mode 1, page 0", 1, 0, 350, 0},
      {"mode 1, page 1", 1, 1, 350, 32768},
      {"mode 0, page 3", 0, 3, 200, 49152},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMachine();
    Hardware& m = TheHardware();
    m.graphics_active = true;
    m.graph.lib.mode = c.mode;
    m.graph.lib.visual_page = c.visual_page;
    m.graph.lib.active_page = 0;
    auto& planes = m.graph.ega.planes;
    planes[0][c.offset] = 0x80;              // pixel (0, 0): colour 1
    planes[1][c.offset + 1] = 0x01;          // pixel (15, 0): colour 2
    planes[3][c.offset + 80 + 79] = 0x01;    // pixel (639, 1): colour 8
    if (c.offset != 0) planes[2][0] = 0xFF;  // the page drawn on, not shown
    m.graph.ega.palette[2] = 0x3F;           // colour 2 shows white
    const DisplayFrame f = FrameOf(m);
    EXPECT_TRUE(f.graphics);
    const PageImage page = f.page.Read();
    ASSERT_EQ(page.width, 640);
    ASSERT_EQ(page.height, c.height);
    ASSERT_EQ(page.pixels.size(), 640u * static_cast<std::size_t>(c.height));
    EXPECT_EQ(page.pixels[0], 1);
    EXPECT_EQ(page.pixels[1], 0);
    EXPECT_EQ(page.pixels[15], 2);
    EXPECT_EQ(page.pixels[640 + 639], 8);
    EXPECT_EQ(std::count(page.pixels.begin(), page.pixels.end(), 0), page.pixels.size() - 3);
    std::vector<std::uint8_t> rows(640 * 2, 0xEE);
    f.page.ReadRows(1, 2, rows);
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), page.pixels.begin() + 640)) << "rows alone";
    const Rgb white = f.palette[2], brown = f.palette[6], blue = f.palette[1];
    EXPECT_EQ((std::array{white.r, white.g, white.b}),
              (std::array<std::uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ((std::array{brown.r, brown.g, brown.b}),
              (std::array<std::uint8_t, 3>{0xAA, 0x55, 0}));
    EXPECT_EQ((std::array{blue.r, blue.g, blue.b}), (std::array<std::uint8_t, 3>{0, 0, 0xAA}));
  }
}

// The planes are taken at the first touch of one: frame records of the text
// screen look at them without taking them and show a page of colour 0, and
// planes never taken equal planes taken and still zero, copies included.
TEST_F(Platform, DisplayMemoryIsTakenAtTheFirstTouchOfAPlane) {
  Hardware& m = TheHardware();
  ConsoleWrite("text"_cp);
  const PageImage page = FrameOf(m).page.Read();
  ASSERT_EQ(page.pixels.size(), 640u * 350);
  EXPECT_EQ(std::count(page.pixels.begin(), page.pixels.end(), 0), page.pixels.size());
  DisplayPlanes& planes = m.graph.ega.planes;
  EXPECT_FALSE(planes.IsTaken());
  EXPECT_TRUE(planes.Bytes(0).empty());

  const DisplayPlanes never;
  EXPECT_EQ(planes[3][kPlaneSize - 1], 0);
  EXPECT_TRUE(planes.IsTaken());
  EXPECT_EQ(planes.Bytes(3).size(), kPlaneSize);
  EXPECT_TRUE(planes == never && never == planes);
  planes[3][kPlaneSize - 1] = 0x01;
  EXPECT_FALSE(planes == never || never == planes);
  const DisplayPlanes copy = planes;
  EXPECT_TRUE(copy == planes);
  EXPECT_EQ(copy[3][kPlaneSize - 1], 0x01);
  planes[0][0] = 0x80;
  EXPECT_EQ(FrameOf(m).page.Read().pixels[0], 1);
}

// A page read into the buffer of another: every pixel is the page's, those
// past a plane's end and past the 640 pixels a line holds read 0.
TEST(PlanarPages, APageReadIntoAnotherPagesBufferKeepsNothingOfIt) {
  std::array<std::vector<std::uint8_t>, 4> planes;
  for (std::size_t k = 0; k < planes.size(); ++k) planes[k].assign(80 * 3, 0);
  planes[0][0] = 0x80;             // pixel (0, 0): colour 1
  planes[3][80 + 79] = 0x01;       // pixel (639, 1): colour 8
  planes[2].resize(80 * 2 + 40);   // colour 4 reads 0 from pixel (320, 2) on
  planes[2][80 * 2 + 39] = 0xFF;   // pixels (312..319, 2)
  planes[1].assign(80 * 3, 0xFF);  // colour 2 everywhere
  struct Case {
    const char* name;
    int width, height;
  } cases[] = {{"640 x 3", 640, 3}, {"648 x 2: eight more a line", 648, 2}, {"8 x 1", 8, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlanarPage page;
    page.width = c.width;
    page.height = c.height;
    for (std::size_t k = 0; k < planes.size(); ++k) page.planes[k] = planes[k];
    PageImage image{700, 5, std::vector<std::uint8_t>(700 * 5, 9)};
    page.ReadInto(image);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(c.width * c.height));
    auto at = [&](int x, int y) { return image.pixels[static_cast<std::size_t>(y * c.width + x)]; };
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        int want = x < 640 ? 2 : 0;
        if (x == 0 && y == 0) want |= 1;
        if (x == 639 && y == 1) want |= 8;
        if (y == 2 && x >= 312 && x < 320) want |= 4;
        ASSERT_EQ(at(x, y), want) << x << "," << y;
      }
    EXPECT_EQ(page.Read().pixels, image.pixels);
  }
}

// The text page, the cursor and the driver's pointer as the machine holds
// them; the pointer shows only while the driver is installed and shows it.
TEST_F(Platform, FrameRecordHoldsTheTextPageCursorAndPointer) {
  Hardware& m = TheHardware();
  PokeVideo(CellOffset(80, 25), 'z');
  PokeVideo(CellOffset(80, 25) + 1, 0x4E);
  PokeVideo(kRows * kBytesPerRow, 'p');  // page 1: not shown
  m.cursor_col = 79;
  m.cursor_row = 24;
  m.cursor_start = 0x20;
  m.mouse.x = 16;
  m.mouse.y = 24;
  DisplayFrame f = FrameOf(m);
  EXPECT_EQ(f.Character(79, 24), 'z');
  EXPECT_EQ(f.Attribute(79, 24), 0x4E);
  EXPECT_EQ(f.Character(0, 0), ' ');
  EXPECT_EQ(f.text.size(), 4000u);
  EXPECT_EQ(f.cursor.column, 79);
  EXPECT_EQ(f.cursor.row, 24);
  EXPECT_EQ(f.cursor.start_line, 0x20);
  EXPECT_FALSE(f.graphics);
  struct Case {
    bool installed;
    int show_counter;
    bool shown;
  } cases[] = {{false, 0, false}, {true, -1, false}, {true, 0, true}, {true, 1, false}};
  for (const Case& c : cases) {
    m.mouse.installed = c.installed;
    m.mouse.show_counter = c.show_counter;
    f = FrameOf(m);
    EXPECT_EQ(f.pointer.shown, c.shown) << c.installed << " " << c.show_counter;
    EXPECT_EQ(f.pointer.x, 16);
    EXPECT_EQ(f.pointer.y, 24);
  }
  const std::uint64_t before = f.generation;
  PokeVideo(0, 'a');
  EXPECT_NE(FrameOf(m).generation, before);
  EXPECT_EQ(FrameOf(m).page_generation, f.page_generation);
}

void WriteAndWaitForKey() {
  ConsoleWrite(ParamStr(1));
  ConsoleWrite(ShortString::Char(static_cast<std::uint8_t>('0' + ParamCount())));
  std::uint8_t k = ReadKey();
  ConsoleWrite(ShortString::Char(k));
  Tone(500, 200);
  if (k == 'x') RunError(101);
}

TEST(Headless, RunsAProgramOnAScenario) {
  Scenario s;
  s.WaitFor("Тест1").Type("ж");
  HeadlessRun run = RunHeadless(WriteAndWaitForKey, {"prog", "Тест"}, s);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.screen.Text(1, 1, 6), "Тест1ж");
  ASSERT_EQ(run.tones.size(), 1u);
  EXPECT_EQ(run.tones[0].frequency_hz, 500u);
  EXPECT_TRUE(run.all_steps_done);
}

TEST(Headless, RunErrorEndsTheProgramWithItsReport) {
  Scenario s;
  s.Type("x");
  HeadlessRun run = RunHeadless(WriteAndWaitForKey, {"prog"}, s);
  EXPECT_EQ(run.exit_code, 101);
  EXPECT_EQ(run.error_report, "Runtime error 101: disk write error.");
}

TEST(Headless, EndsWhenTheScenarioIsUsedUp) {
  HeadlessRun run = RunHeadless(WriteAndWaitForKey, {"prog"}, Scenario{});
  EXPECT_EQ(run.exit_code, kScenarioEnded);
  EXPECT_EQ(run.screen.Text(1, 1, 1), "0");
}

TEST(Headless, WaitForTimesOutOnTheVirtualClock) {
  Scenario s;
  s.WaitFor("never", std::chrono::seconds(5));
  HeadlessRun run = RunHeadless(WriteAndWaitForKey, {"prog"}, s);
  EXPECT_EQ(run.exit_code, kScenarioFailed);
  EXPECT_NE(run.error_report.find("never"), std::string::npos);
}

TEST(Headless, SignalStopsAtTheNextPoll) {
  Scenario s;
  s.Signal(15);
  HeadlessRun run = RunHeadless(WriteAndWaitForKey, {"prog"}, s);
  EXPECT_EQ(run.exit_code, 128 + 15);
}

}  // namespace
