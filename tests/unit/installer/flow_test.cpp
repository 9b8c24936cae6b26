// Start-up, the opening picture, the confirmation window and the way out.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <optional>

#include "fixture.h"
#include "platform/dos/clock.h"
#include "platform/dos/system.h"
#include "platform/graph/graph.h"
#include "platform/machine.h"
#include "platform/runner/scenario.h"
#include "tests/support/screen_golden.h"

namespace installer_test {
namespace {

using pc::Scenario;
using testsupport::MatchesGolden;
namespace keys = pc::keys;
using Ms = std::chrono::milliseconds;

constexpr std::int64_t kTen = 10LL * 3600 * 1000;  // the virtual clock starts at 10:00:00

bool PageHasDrawing(int page) {
  const auto& planes = pc::TheHardware().graph.ega.planes;
  const std::size_t start = page == 1 ? 32768 : 0;
  for (const auto& plane : planes)
    for (std::size_t i = start; i < start + 28000; ++i)
      if (plane[i] != 0) return true;
  return false;
}

struct SplashCase {
  const char* name;
  std::optional<pc::BiosKey> key;  // pressed 1.5 s into the picture
  bool click;                      // a left click instead
  std::int64_t min_ms, max_ms;     // when the confirmation window stands
};

TEST_F(Installer, OpeningPictureWaitsTenSecondsOrUntilAKey) {
  const SplashCase cases[] = {
      {"no key", std::nullopt, false, 10000, 11500},
      {"a click does nothing", std::nullopt, true, 10000, 11500},
      // Esc: were it passed on, the confirmation would end at once.
      {"Esc", keys::kEsc, false, 1500, 1800},
  };
  for (const SplashCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool graphics = false, shown = false, drawn = false;
    std::int64_t at = 0;
    Scenario s;
    s.Pass(Ms(1500)).Do([&] {
      graphics = pc::TheHardware().graphics_active;
      shown = pc::GetVisualPage() == 1;
      drawn = PageHasDrawing(1);
    });
    if (c.key) s.Press(*c.key);
    if (c.click) s.Click(40, 12);
    s.WaitFor(" ПРЕДУПРЕЖДЕНИЕ ").Do([&] { at = pc::ClockMs() - kTen; });
    pc::HeadlessRun run = Run(s);
    EXPECT_TRUE(graphics);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(drawn);
    EXPECT_GE(at, c.min_ms);
    EXPECT_LE(at, c.max_ms);
    // Still in the confirmation window, waiting for input.
    EXPECT_EQ(run.exit_code, pc::kScenarioEnded) << run.error_report;
    EXPECT_TRUE(run.screen.Contains(" Продолжить "));
    EXPECT_FALSE(pc::TheHardware().graphics_active);
  }
}

struct PictureCase {
  const char* name;
  const char* contents;  // nullptr: no file
};

TEST_F(Installer, UnreadablePictureEndsWithTheMessage) {
  const PictureCase cases[] = {
      {"missing", nullptr},
      {"not a picture", "This is not a picture file at all, not even close to one."},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path pic = dist / "inst_01.pic";
    fs::permissions(pic, fs::perms::owner_all, fs::perm_options::add);
    if (c.contents) {
      WriteBytes(pic, c.contents);
    } else {
      fs::remove(pic);
    }
    Scenario s;
    pc::HeadlessRun run = Run(UntilTheEnd(s));
    EXPECT_EQ(run.exit_code, 0) << run.error_report;
    EXPECT_TRUE(MatchesGolden(run.screen, "installer_unreadable_picture"));
    EXPECT_FALSE(run.screen.Contains(kStartLine));  // the start screen is not put back
    EXPECT_FALSE(pc::TheHardware().graphics_active);
    EXPECT_EQ(pc::TheProcess().heap_in_use, 0u);
    EXPECT_TRUE(fs::is_empty(drive_c));
    if (!c.contents) fs::copy_file(INSTALLER_TEST_PICTURE, pic);
  }
}

TEST_F(Installer, ConfirmationWindowOverTheBackground) {
  pc::Screen w;
  bool break_check = true;
  Scenario s;
  // Left on the first button changes nothing; by then the clock is drawn.
  ToConfirmation(s).Press(keys::kLeft).Do([&] {
    w = pc::CaptureScreen();
    break_check = pc::CtrlBreakCheck();
  });
  Run(s);
  EXPECT_FALSE(break_check);
  // The title row over the background, the notice in grey with one word
  // blinking light blue; the window with its double frame, white on red, the
  // title centred, a shadow; the buttons at 26..37 and 46..55, the first
  // highlighted; the clock black on grey from column 73 of row 25.
  EXPECT_TRUE(MatchesGolden(w, "installer_confirmation"));
  EXPECT_FALSE(w.cursor_visible);
}

struct RefusalCase {
  const char* name;
  std::function<void(Scenario&)> refuse;
};

TEST_F(Installer, RefusedConfirmationRestoresTheStartScreen) {
  const RefusalCase cases[] = {
      {"Esc", [](Scenario& s) { s.Press(keys::kEsc); }},
      {"Enter on Прервать", [](Scenario& s) { s.Press(keys::kRight).Press(keys::kEnter); }},
      {"right click", [](Scenario& s) { s.Click(30, 13, pc::MouseButton::kRight); }},
      {"click, click again on Прервать", [](Scenario& s) { s.Click(48, 13).Click(48, 13); }},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    ToConfirmation(s);
    c.refuse(s);
    pc::HeadlessRun run = Run(s);
    EXPECT_EQ(run.exit_code, 0) << run.error_report;
    EXPECT_TRUE(run.all_steps_done);
    EXPECT_EQ(run.screen.Dump(), std::string(kStartLine) + std::string(25, '\n'));
    EXPECT_TRUE(run.screen.cursor_visible);
    EXPECT_TRUE(fs::is_empty(drive_c));
    EXPECT_EQ(pc::TheProcess().heap_in_use, 0u);
  }
}

TEST_F(Installer, ContinueLeadsToTheOptionsScreenAndF10OrEscLeave) {
  for (pc::BiosKey leave : {keys::F(10), keys::kEsc}) {
    pc::Screen options;
    Scenario s;
    ToOptions(s).Do([&] { options = pc::CaptureScreen(); }).Press(keys::F(1)).Press(leave);
    pc::HeadlessRun run = Run(s);
    EXPECT_EQ(run.exit_code, 0) << run.error_report;
    EXPECT_TRUE(run.all_steps_done);
    // The keys on row 25 in white, what they do in grey.
    EXPECT_TRUE(MatchesGolden(options, "installer_options"));
    EXPECT_EQ(run.screen.Dump(), std::string(kStartLine) + std::string(25, '\n'));
    EXPECT_TRUE(run.screen.cursor_visible);
    EXPECT_TRUE(fs::is_empty(drive_c));
  }
}

}  // namespace
}  // namespace installer_test
