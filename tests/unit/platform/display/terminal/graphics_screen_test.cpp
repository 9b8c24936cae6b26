// The terminal's graphics screen as the front-end sees it: the one of
// programs that show graphics takes its form from the answers and judges a
// sixel terminal's cell from the area it told; the one of programs without
// graphics sends nothing.
#include "platform/display/terminal/graphics_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/display/frontends.h"

namespace {

using namespace pc::term;

TerminalReplies Answered(bool sixel) {
  TerminalReplies r;
  r.device_attributes = 1;
  r.sixel = sixel;
  return r;
}

TEST(GraphicsScreen, TheFormFromTheAnswersOrTheSetting) {
  struct Case {
    const char* name;
    std::string setting;
    TerminalReplies replies;
    bool places_images, sixel, answers;
  } cases[] = {
      {"a sixel terminal", "", Answered(true), true, true, true},
      {"a terminal of text alone", "", Answered(false), false, false, true},
      {"a silent terminal", "", TerminalReplies{}, false, false, false},
      {"kitty forced", "kitty", Answered(false), true, false, true},
      {"blocks forced", "blocks", Answered(true), false, false, true},
  };
  for (const Case& c : cases) {
    const auto screen = pc::MakeTerminalGraphics(c.setting, "");
    EXPECT_FALSE(screen->AnswersQueries()) << c.name << ": before the choice";
    screen->Choose(c.replies, false, {.term = "xterm"});
    EXPECT_EQ(screen->PlacesImages(), c.places_images) << c.name;
    EXPECT_EQ(screen->ShowsSixel(), c.sixel) << c.name;
    EXPECT_EQ(screen->AnswersQueries(), c.answers) << c.name;
  }
}

// A sixel terminal that tells no cell size, but the largest image it shows
// (xterm: its window), gets its cell judged from that over its cells; a
// cell that was told wins.
TEST(GraphicsScreen, ASixelTerminalsCellIsJudgedFromItsArea) {
  TerminalReplies r = Answered(true);
  r.sixel_max_width = 800;
  r.sixel_max_height = 500;
  auto place = [&](std::optional<std::pair<int, int>> cell) {
    const auto screen = pc::MakeTerminalGraphics("", "");
    screen->Choose(r, false, {.term = "xterm"});
    screen->SetWindow(80, 25, cell);
    return screen->PixelAt(41, 13, 640, 350);
  };
  EXPECT_EQ(place(std::nullopt), place(std::pair{10, 20}));
  EXPECT_NE(place(std::nullopt), place(std::pair{0, 0}));
  r.sixel_max_width = r.sixel_max_height = 0;  // nothing told: the page's own cells
  EXPECT_EQ(place(std::nullopt), place(std::pair{0, 0}));
}

TEST(GraphicsScreen, WithoutGraphicsNothingIsSent) {
  const std::unique_ptr<GraphicsScreen> none = NoGraphics();
  none->Choose(Answered(true), false, {.term = "xterm"});
  EXPECT_FALSE(none->PlacesImages());
  EXPECT_FALSE(none->AnswersQueries());
  EXPECT_FALSE(none->Wanted(1));
  pc::DisplayFrame frame;
  frame.graphics = true;
  EXPECT_EQ(none->Frame(frame, GraphicsScreen::Clock::now()), "");
  EXPECT_EQ(none->LeaveBytes(), "");
  EXPECT_EQ(none->RestoreBytes(), "");
  // The pixel under the middle of a cell of 80 x 25, within the page.
  EXPECT_EQ(none->PixelAt(1, 1, 640, 350), (std::pair{4, 7}));
  EXPECT_EQ(none->PixelAt(80, 25, 640, 350), (std::pair{636, 343}));
  EXPECT_EQ(none->PixelAt(200, 90, 640, 350), (std::pair{639, 349}));
}

}  // namespace
