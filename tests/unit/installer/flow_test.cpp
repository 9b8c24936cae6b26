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

namespace installer_test {
namespace {

using pc::Scenario;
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
  bool read_only;
};

TEST_F(Installer, UnreadablePictureEndsWithTheMessage) {
  const PictureCase cases[] = {
      {"missing", nullptr, false},
      {"not a picture", "This is not a picture file at all, not even close to one.", false},
      {"read-only", "", true},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path pic = dist / "inst_01.pic";
    fs::permissions(pic, fs::perms::owner_all, fs::perm_options::add);
    if (c.read_only) {
      // The real picture, but it cannot be opened for reading and writing.
      fs::permissions(pic,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    } else if (c.contents) {
      WriteBytes(pic, c.contents);
    } else {
      fs::remove(pic);
    }
    Scenario s;
    pc::HeadlessRun run = Run(UntilTheEnd(s));
    EXPECT_EQ(run.exit_code, 0) << run.error_report;
    EXPECT_EQ(run.screen.Row(1), " Ошибка при чтении файла Inst_01.pic !" + std::string(42, ' '));
    EXPECT_FALSE(run.screen.Contains(kStartLine));  // the start screen is not put back
    EXPECT_FALSE(pc::TheHardware().graphics_active);
    EXPECT_EQ(pc::TheProcess().heap_in_use, 0u);
    EXPECT_TRUE(fs::is_empty(drive_c));
    if (!c.contents && !c.read_only) fs::copy_file(INSTALLER_TEST_PICTURE, pic);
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
  // Background and title row.
  EXPECT_EQ(w.Text(1, 1, 39), " Программа установки пакета \"КВАЛИКС\". ");
  EXPECT_EQ(w.Attr(1, 1), 0x07);
  EXPECT_EQ(w.Text(1, 2, 3), "░░░");
  EXPECT_EQ(w.Attr(1, 2), 0x0F);
  EXPECT_EQ(w.Text(80, 24, 1), "░");
  // The notice: grey, one word blinking light blue.
  const std::string notice = w.Text(40, 1, 41);
  EXPECT_NE(notice.find("Linux"), std::string::npos);
  EXPECT_EQ(w.Attr(40, 1), 0x07);
  EXPECT_EQ(w.Attr(80, 1), 0x89);
  // The window: double frame, white on red, title centred, shadow.
  EXPECT_EQ(w.Text(19, 5, 1), "╔");
  EXPECT_EQ(w.Text(61, 15, 1), "╝");
  EXPECT_EQ(w.Text(32, 5, 16), " ПРЕДУПРЕЖДЕНИЕ ");
  EXPECT_EQ(w.Attr(19, 5), 0x4F);
  EXPECT_EQ(w.Attr(62, 6), 0x08);
  EXPECT_EQ(w.Attr(21, 16), 0x08);
  EXPECT_EQ(w.Text(20, 8, 41), " Далее следуйте всем указаниям программы.");
  EXPECT_EQ(w.Attr(20, 8), 0x4A);
  EXPECT_EQ(w.Text(20, 10, 40), "    Для отказа  от  установки  \"КВАЛИКС\"");
  EXPECT_EQ(w.Attr(20, 10), 0x47);
  EXPECT_EQ(w.Text(20, 11, 21), " выберите \"Прервать\".");
  // Buttons at 26..37 and 46..55, the first highlighted.
  EXPECT_EQ(w.Text(26, 13, 12), " Продолжить ");
  EXPECT_EQ(w.Text(46, 13, 10), " Прервать ");
  EXPECT_EQ(w.Attr(26, 13), 0x1E);
  EXPECT_EQ(w.Attr(46, 13), 0x4F);
  // The clock, black on grey, from column 73 of row 25; the cursor hidden.
  EXPECT_EQ(w.Text(73, 25, 8), "10:0:0  ");
  EXPECT_EQ(w.Attr(73, 25), 0x70);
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
    EXPECT_EQ(options.Text(1, 25, 62),
              "F2-Начать уст. Enter-Измен. опции ESC-Прервать уст. F10-Выход ");
    EXPECT_EQ(options.Attr(1, 25), 0x0F);
    EXPECT_EQ(options.Attr(4, 25), 0x07);
    EXPECT_EQ(options.Attr(16, 25), 0x0F);
    EXPECT_EQ(options.Attr(22, 25), 0x07);
    EXPECT_EQ(run.screen.Dump(), std::string(kStartLine) + std::string(25, '\n'));
    EXPECT_TRUE(run.screen.cursor_visible);
    EXPECT_TRUE(fs::is_empty(drive_c));
  }
}

}  // namespace
}  // namespace installer_test
