// The window front-end of the real binaries on an X server of the test's own:
// Xvfb with the 1366 x 768 screen of a school's laptop and a window manager
// (jwm, without a panel), so that full screen is what a desktop makes of it.
// Keys and the mouse come through xdotool as a user's would; the window's
// size, place and state and the screen's pixels are read with Xlib
// (tests/e2e/x_session.h). The pictures are compared with the page scaled by
// the oracle (tests/support/window_oracle.h).
//
// Where the picture lies on this screen (worked out by hand, not by the
// front-end's layout): the window opens at 921 x 691 (the largest 4:3 in
// 90% of 1366 x 768: 1229 x 691); in it the graphics page is 921 x 690 at
// its top left and the text screen 880 x 650 at (20, 20), cells of 11 x 26.
// In full screen the page is 1024 x 768 at (171, 0).
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/x_session.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/support/window_oracle.h"

namespace {

namespace fs = std::filesystem;
using e2e::WaitUntil;
using Rect = e2e::ScreenRect;

constexpr int kScreenWidth = 1366, kScreenHeight = 768;

// Xvfb and jwm, started for each test.
class WindowOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = e2e::MissingTools({"Xvfb", "jwm", "xdotool"});
    ASSERT_TRUE(missing.empty()) << "not installed (scripts/setup.sh installs them): " << missing;
    ASSERT_TRUE(x_.Start({.width = kScreenWidth, .height = kScreenHeight, .window_manager = true},
                         dir_ / "x"));
    testsupport::WriteBytes(dir_ / "EGAVGA.BGI", "marker");
    fs::create_directories(dir_ / "config");
  }

  void TearDown() override { program_.reset(); }

  // A program in a window on this display, in the scratch directory (the
  // settings files there: none of the system's, the user's in config/),
  // without the leak check as every program on X (e2e::XSession::ProgramEnv
  // says why).
  void Start(const std::string& path, std::vector<std::string> args = {}) {
    args.insert(args.begin(), path);
    e2e::EnvChanges env = x_.ProgramEnv();
    env["KVALIKS_DISPLAY"] = "window";
    env["KVALIKS_SYSTEM_SETTINGS"] = (dir_ / "no-system-settings").string();
    env["XDG_CONFIG_HOME"] = (dir_ / "config").string();
    program_.emplace(e2e::ProcessOptions{.argv = args,
                                         .env = env,
                                         .working_directory = dir_,
                                         .out_file = dir_ / "program.out",
                                         .err_file = dir_ / "program.err"});
    ASSERT_TRUE(program_->Started()) << path;
    ASSERT_TRUE(WaitUntil([this] { return x_.FindWindow(program_->pid()) != e2e::kNoWindow; }))
        << "no window: " << testsupport::ReadBytes(dir_ / "program.err");
  }

  // The window's inside on the screen, wherever it is now.
  Rect Geometry() { return x_.Geometry(program_->pid()); }
  bool FullScreen() { return x_.FullScreen(program_->pid()); }
  std::vector<std::uint32_t> Pixels(const Rect& r) { return x_.Pixels(r); }
  ::testing::AssertionResult Xdotool(const std::vector<std::string>& args) {
    return x_.Xdotool(args);
  }

  // The pointer into the window (the focus follows it), then the keys.
  void Keys(const std::string& keys) {
    const Rect g = Geometry();
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(g.x + g.width / 2),
                         std::to_string(g.y + g.height / 2), "sleep", "0.1", "key", keys}));
  }
  // The pointer to the screen's top right corner, off the pictures: outside
  // the window, or in full screen on the black of the last column (the
  // arrow falls off the screen), which the pictures compared leave out.
  void PointerAway() { ASSERT_TRUE(Xdotool({"mousemove", std::to_string(kScreenWidth - 1), "0"})); }
  // Waits until the window is of that size, on screen at `at` (unless
  // nullopt), full screen or not.
  void ExpectWindow(int width, int height, bool full, std::optional<Rect> at = std::nullopt) {
    const bool came = WaitUntil([&] {
      const Rect g = Geometry();
      return g.width == width && g.height == height && FullScreen() == full && (!at || g == *at);
    });
    EXPECT_TRUE(came) << "the window is " << Geometry() << (FullScreen() ? ", full screen" : "")
                      << "; wanted " << width << " x " << height << (full ? ", full screen" : "");
  }

  // Waits until the screen's pixels in `area` (the window's inside where
  // nullopt, wherever it is then) show the page scaled to `place` (within
  // the area) on black; reports the last difference.
  void ExpectPicture(std::optional<Rect> area_given, const testsupport::PicturePlace& place,
                     const std::vector<std::uint32_t>& page, int page_width, int page_height) {
    std::string report;
    int off = -1;
    Rect area;
    const bool came = WaitUntil([&] {
      area = area_given ? *area_given : Geometry();
      const std::vector<std::uint32_t> shot = Pixels(area);
      if (shot.empty()) return false;
      report.clear();
      off = testsupport::PixelsOffTheAreaAverage({page_width, page_height, page}, place,
                                                 {area.width, area.height, shot}, report);
      return off == 0;
    });
    EXPECT_TRUE(came) << off << " pixels differ in " << area << ":\n" << report;
  }

  testsupport::ScratchDir scratch_{"window-x11-e2e"};
  fs::path dir_ = scratch_.path();
  e2e::XSession x_;
  std::optional<e2e::Process> program_;
};

// graph_show's graphics page: black, the top left quarter red, the bottom
// right one yellow, a white line across at y = 100.
std::vector<std::uint32_t> GraphShowPage() {
  std::vector<std::uint32_t> page(640 * 350, 0);
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      std::uint32_t c = 0;
      if (x < 320 && y < 175) c = 0xAA0000;
      if (x >= 320 && y >= 175) c = 0xFFFF55;
      if (y == 100) c = 0xFFFFFF;
      page[static_cast<std::size_t>(y * 640 + x)] = c;
    }
  return page;
}

TEST_F(WindowOnX, OnTheLaptopsScreenTheWindowOpensAtTheLargestFourByThree) {
  Start(GRAPH_SHOW_PATH);
  ExpectWindow(921, 691, false);
  // The text screen: its cells of 11 x 26 from (20, 20). Row 2's coloured
  // line starts at column 3 (cell (2, 1)) on green; row 1 ends in black.
  const auto pixel = [this](int x, int y) {
    const Rect g = Geometry();
    return Pixels({g.x + x, g.y + y, 1, 1}).at(0);
  };
  ASSERT_TRUE(WaitUntil([&] {
    return pixel(20 + 2 * 11, 20 + 1 * 26) == 0x00AA00 &&
           pixel(20 + 2 * 11 - 1, 20 + 1 * 26) == 0 && pixel(20 + 2 * 11, 20 + 1 * 26 - 1) == 0 &&
           pixel(19, 20 + 5 * 26) == 0 && pixel(20 + 880, 20 + 5 * 26) == 0;
  })) << "green from (22, 46), black left of it, above it and beside the text";
  // The graphics page fills the window's width, one line of black below.
  Keys("g");
  PointerAway();
  ExpectPicture(std::nullopt, {0, 0, 921, 690}, GraphShowPage(), 640, 350);
}

TEST_F(WindowOnX, AltEnterSwitchesToFullScreenAndBack) {
  Start(GRAPH_SHOW_PATH);
  ExpectWindow(921, 691, false);
  Keys("g");
  PointerAway();
  ExpectPicture(std::nullopt, {0, 0, 921, 690}, GraphShowPage(), 640, 350);
  Keys("alt+Return");
  ExpectWindow(kScreenWidth, kScreenHeight, true, Rect{0, 0, kScreenWidth, kScreenHeight});
  PointerAway();
  ExpectPicture(Rect{0, 0, kScreenWidth - 1, kScreenHeight}, {171, 0, 1024, 768}, GraphShowPage(),
                640, 350);
  Keys("alt+Return");
  ExpectWindow(921, 691, false);
  PointerAway();
  ExpectPicture(std::nullopt, {0, 0, 921, 690}, GraphShowPage(), 640, 350);
  // The program saw none of it: t takes it back to text, q ends it.
  Keys("t");
  Keys("q");
  const std::optional<int> status = program_->Wait();
  ASSERT_TRUE(status && WIFEXITED(*status)) << "graph_show did not end";
  EXPECT_EQ(WEXITSTATUS(*status), 0) << testsupport::ReadBytes(dir_ / "program.err");
  const std::string out = testsupport::ReadBytes(dir_ / "program.out");
  EXPECT_NE(out.find("keys:\n"), std::string::npos) << out;
}

// Clicks in full screen land on the page pixel under them; one in the black
// beside the page on the nearest pixel of its edge.
TEST_F(WindowOnX, InFullScreenClicksLandOnThePagePixelUnderThem) {
  Start(GRAPH_SHOW_PATH);
  ExpectWindow(921, 691, false);
  Keys("alt+Return");
  ExpectWindow(kScreenWidth, kScreenHeight, true);
  Keys("g");
  PointerAway();
  ExpectPicture(Rect{0, 0, kScreenWidth - 1, kScreenHeight}, {171, 0, 1024, 768}, GraphShowPage(),
                640, 350);
  // Page pixel (x, y) starts at screen pixel 171 + ceil(x * 1024 / 640),
  // ceil(y * 768 / 350).
  struct Click {
    int x, y;
  } clicks[] = {{171, 0}, {171 + 160, 55}, {171 + 1023, 767}, {0, 384}, {1365, 0}};
  for (const Click c : clicks) {
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(c.x), std::to_string(c.y), "sleep", "0.1",
                         "click", "1", "sleep", "0.1"}));
  }
  Keys("t");
  Keys("q");
  const std::optional<int> status = program_->Wait();
  ASSERT_TRUE(status && WIFEXITED(*status)) << "graph_show did not end";
  const std::string out = testsupport::ReadBytes(dir_ / "program.out");
  EXPECT_NE(out.find("mouse: 0,0 100,25 639,349 0,175 639,0\n"), std::string::npos) << out;
}

TEST_F(WindowOnX, KarveloStartsInFullScreenWhereTheSettingsSaySo) {
  fs::create_directories(dir_ / "config" / "kvaliks");
  testsupport::WriteBytes(dir_ / "config" / "kvaliks" / "settings",
                          "KVALIKS_WINDOW = fullscreen\n");
  Start(KARVELO_PATH);  // its help screen, until a key
  ExpectWindow(kScreenWidth, kScreenHeight, true, Rect{0, 0, kScreenWidth, kScreenHeight});
  // The text screen is 960 x 725 in cells of 12 x 29, at (203, 21): the
  // help screen's text lies within it, across most of it, black around.
  PointerAway();
  Rect inked;
  const bool inside = WaitUntil([&] {
    const std::vector<std::uint32_t> shot = Pixels({0, 0, kScreenWidth - 1, kScreenHeight});
    int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth - 1; ++x) {
        if (shot[static_cast<std::size_t>(y * (kScreenWidth - 1) + x)] == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    inked = {left, top, right - left + 1, bottom - top + 1};
    return left >= 203 && top >= 21 && right < 203 + 960 && bottom < 21 + 725 &&
           inked.width > 960 / 2;
  });
  EXPECT_TRUE(inside) << "what is not black: " << inked;
  Keys("alt+Return");
  ExpectWindow(921, 691, false);
  // Alt+Enter is no key for the program: it still waits for one.
  EXPECT_TRUE(program_->Running()) << "Karvelo ended";
  Keys("space");
  const std::optional<int> status = program_->Wait();
  ASSERT_TRUE(status && WIFEXITED(*status)) << "Karvelo did not end";
  EXPECT_EQ(WEXITSTATUS(*status), 0) << testsupport::ReadBytes(dir_ / "program.err");
}

}  // namespace
