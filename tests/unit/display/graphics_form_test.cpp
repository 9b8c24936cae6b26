// The terminal's form of the graphics screen, from what the terminal
// answered, KVALIKS_GRAPHICS and the environment.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/display/terminal/graphics_form.h"

namespace {

using pc::term::BlockShapes;
using pc::term::ChooseGraphicsForm;
using pc::term::ColourDepth;
using pc::term::GraphicsKind;

constexpr auto kSixel = GraphicsKind::kSixel;
constexpr auto kBlocks = GraphicsKind::kBlocks;

TEST(GraphicsForm, FromRepliesSettingAndTmux) {
  struct Case {
    const char* what;
    bool answered, lists_sixel;
    std::optional<GraphicsKind> setting;
    bool in_tmux;
    GraphicsKind kind;
    bool passthrough, answers_queries;
  } cases[] = {
      {"a sixel terminal", true, true, std::nullopt, false, kSixel, false, true},
      {"a terminal without sixel", true, false, std::nullopt, false, kBlocks, false, true},
      {"a silent terminal", false, false, std::nullopt, false, kBlocks, false, false},
      // A sixel flag without an answer cannot have come from the terminal.
      {"no answer, sixel flag", false, true, std::nullopt, false, kBlocks, false, false},
      {"blocks forced on a sixel terminal", true, true, kBlocks, false, kBlocks, false, true},
      {"sixel forced on a silent terminal", false, false, kSixel, false, kSixel, false, false},
      {"sixel forced inside tmux", true, false, kSixel, true, kSixel, true, true},
      {"sixel forced inside silent tmux", false, false, kSixel, true, kSixel, true, false},
      // tmux that lists sixel shows the image itself: no wrapping.
      {"tmux that lists sixel", true, true, std::nullopt, true, kSixel, false, true},
      {"tmux that lists sixel, forced", true, true, kSixel, true, kSixel, false, true},
      {"blocks inside tmux", true, false, std::nullopt, true, kBlocks, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto t = ChooseGraphicsForm({.answered = c.answered, .sixel = c.lists_sixel}, c.setting,
                                      {.in_tmux = c.in_tmux, .term = "xterm-256color"});
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.passthrough, c.passthrough);
    EXPECT_EQ(t.answers_queries, c.answers_queries);
  }
}

TEST(GraphicsForm, BlockShapesFollowTheTerminalTypeAndDepthIsPassedOn) {
  struct Case {
    std::string_view term;
    BlockShapes shapes;
  } cases[] = {{"linux", BlockShapes::kHalves},
               {"linux-16color", BlockShapes::kHalves},
               {"xterm-256color", BlockShapes::kQuadrants},
               {"screen.linux", BlockShapes::kQuadrants},
               {"", BlockShapes::kQuadrants}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    const auto t = ChooseGraphicsForm({.answered = true, .sixel = false}, std::nullopt,
                                      {.term = c.term, .depth = ColourDepth::k8});
    EXPECT_EQ(t.shapes, c.shapes);
    EXPECT_EQ(t.depth, ColourDepth::k8);
  }
}

}  // namespace
