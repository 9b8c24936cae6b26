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

// Feeds rows of made-up terminal answers, a forced setting and an environment to
// ChooseGraphicsForm and compares the form it returns with the one each row expects. The first
// test covers the picture kind and tmux, the second the same choice inside screen, the third
// whether an inline image leaves the cursor in place, the last the block shapes and colour depth.
// Nothing reads the real environment or a real terminal, and no state passes between rows, so they
// can be added or reordered freely. Rows are positional: a new field in a Case must keep the order
// of the values below it.
constexpr auto kSixel = GraphicsKind::kSixel;
constexpr auto kKitty = GraphicsKind::kKitty;
constexpr auto kInline = GraphicsKind::kInline;
constexpr auto kBlocks = GraphicsKind::kBlocks;

TEST(GraphicsForm, FromRepliesSettingAndTmux) {
  // Adjacent bools make a swapped pair in a row compile silently, so check a new row against the
  // field order here.
  struct Case {
    const char* what;
    bool answered, lists_sixel, kitty;
    std::string_view version;
    // nullopt leaves the choice to the answers; a value decides the kind even when nothing
    // answered, as in "sixel forced on a silent terminal".
    std::optional<GraphicsKind> setting;
    bool in_tmux;
    GraphicsKind kind;
    // passthrough is expected only for an image kind inside tmux, and blocks never have it since
    // they are not wrapped. answers_queries follows answered in every row, whatever kind was
    // chosen or forced.
    bool passthrough, answers_queries;
    // Decides whose sixel flag it is. With false, sixel listed inside tmux is tmux's own and goes
    // out unwrapped; with true, the same flag belongs to the outer terminal and the image must be
    // wrapped, as in "xterm outside tmux". The default lets the other rows leave it out.
    bool through_tmux = false;  // the answers came through tmux's passthrough
  } cases[] = {
      {"a sixel terminal", true, true, false, "", std::nullopt, false, kSixel, false, true},
      {"a terminal without sixel", true, false, false, "", std::nullopt, false, kBlocks, false,
       true},
      {"a silent terminal", false, false, false, "", std::nullopt, false, kBlocks, false, false},
      // A sixel flag without an answer cannot have come from the terminal.
      {"no answer, sixel flag", false, true, false, "", std::nullopt, false, kBlocks, false, false},
      {"blocks forced on a sixel terminal", true, true, false, "", kBlocks, false, kBlocks, false,
       true},
      {"sixel forced on a silent terminal", false, false, false, "", kSixel, false, kSixel, false,
       false},
      {"sixel forced inside tmux", true, false, false, "", kSixel, true, kSixel, true, true},
      {"sixel forced inside silent tmux", false, false, false, "", kSixel, true, kSixel, true,
       false},
      // tmux that lists sixel shows the image itself: no wrapping.
      {"tmux that lists sixel", true, true, false, "tmux 3.3a", std::nullopt, true, kSixel, false,
       true},
      {"tmux that lists sixel, forced", true, true, false, "", kSixel, true, kSixel, false, true},
      {"blocks inside tmux", true, false, false, "tmux 3.3a", std::nullopt, true, kBlocks, false,
       true},
      // The kitty protocol comes first, whatever else the terminal offers.
      {"kitty", true, false, true, "kitty(0.26.5)", std::nullopt, false, kKitty, false, true},
      {"kitty and sixel (WezTerm)", true, true, true, "WezTerm 20230712", std::nullopt, false,
       kKitty, false, true},
      {"sixel forced on kitty", true, false, true, "", kSixel, false, kSixel, false, true},
      {"blocks forced on kitty", true, false, true, "", kBlocks, false, kBlocks, false, true},
      {"kitty forced on xterm", true, true, false, "XTerm(379)", kKitty, false, kKitty, false,
       true},
      {"kitty forced inside tmux", true, false, false, "tmux 3.3a", kKitty, true, kKitty, true,
       true},
      // Inline images by the terminal's name, before sixel.
      {"iTerm2", true, true, false, "iTerm2 3.5.0", std::nullopt, false, kInline, false, true},
      {"mintty", true, true, false, "mintty 3.6.4", std::nullopt, false, kInline, false, true},
      {"WezTerm without kitty", true, false, false, "WezTerm 20220319", std::nullopt, false,
       kInline, false, true},
      {"a name that only starts alike", true, false, false, "iTerm", std::nullopt, false, kBlocks,
       false, true},
      {"inline forced on xterm", true, true, false, "XTerm(379)", kInline, false, kInline, false,
       true},
      {"sixel forced on iTerm2", true, true, false, "iTerm2 3.5.0", kSixel, false, kSixel, false,
       true},
      // Inside tmux with the outer terminal's answers through its passthrough.
      {"xterm outside tmux", true, true, false, "XTerm(379)", std::nullopt, true, kSixel, true,
       true, true},
      {"kitty outside tmux", true, false, true, "kitty(0.26.5)", std::nullopt, true, kKitty, true,
       true, true},
      {"iTerm2 outside tmux: sixel, not inline", true, true, false, "iTerm2 3.5.0", std::nullopt,
       true, kSixel, true, true, true},
      {"mintty outside tmux without sixel", true, false, false, "mintty 3.6.4", std::nullopt, true,
       kBlocks, false, true, true},
      {"blocks forced with kitty outside tmux", true, false, true, "kitty(0.26.5)", kBlocks, true,
       kBlocks, false, true, true},
      // A kitty answer not through passthrough cannot be tmux's own.
      {"kitty answer inside tmux, not through", true, false, true, "tmux 3.3a", std::nullopt, true,
       kBlocks, false, true},
  };
  for (const Case& c : cases) {
    // The EXPECT lines below do not stop the loop, so this label is what tells failing rows apart.
    SCOPED_TRACE(c.what);
    // The terminal type stays the same for all rows, so in_tmux alone says that a multiplexer is
    // present.
    const auto t = ChooseGraphicsForm({.answered = c.answered,
                                       .sixel = c.lists_sixel,
                                       .kitty = c.kitty,
                                       .version = c.version,
                                       .through_multiplexer = c.through_tmux},
                                      c.setting, {.in_tmux = c.in_tmux, .term = "xterm-256color"});
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.passthrough, c.passthrough);
    EXPECT_EQ(t.answers_queries, c.answers_queries);
  }
}

// Here screen is always present and the terminal always answers; what varies is whether the
// answers came through and whether tmux is set as well.
TEST(GraphicsForm, InsideScreenTheOuterTerminalThroughItsPassthrough) {
  struct Case {
    const char* what;
    bool lists_sixel, kitty, through;
    // A forced sixel is wrapped for screen even when no answer came through, while a forced inline
    // image is sent bare.
    std::optional<GraphicsKind> setting;
    bool in_tmux;
    GraphicsKind kind;
    // At most one of the two is true in a row: an image wrapped for both would carry two
    // envelopes.
    bool screen_passthrough, tmux_passthrough;
  } cases[] = {
      {"xterm outside screen", true, false, true, std::nullopt, false, kSixel, true, false},
      {"kitty outside screen", false, true, true, std::nullopt, false, kKitty, true, false},
      {"screen's own answer", false, false, false, std::nullopt, false, kBlocks, false, false},
      {"sixel forced, no answer through", false, false, false, kSixel, false, kSixel, true, false},
      {"blocks forced", true, true, true, kBlocks, false, kBlocks, false, false},
      {"inline forced: not wrapped", false, false, true, kInline, false, kInline, false, false},
      // Both set: tmux's passthrough.
      {"tmux and screen", true, false, true, std::nullopt, true, kSixel, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The empty version keeps the choice by name out of play, so inline appears only where the
    // setting forces it.
    const auto t =
        ChooseGraphicsForm({.answered = true,
                            .sixel = c.lists_sixel,
                            .kitty = c.kitty,
                            .version = "",
                            .through_multiplexer = c.through},
                           c.setting, {.in_tmux = c.in_tmux, .in_screen = true, .term = "screen"});
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.screen_passthrough, c.screen_passthrough);
    // The plain passthrough field means tmux's; screen has a field of its own, checked just above.
    EXPECT_EQ(t.passthrough, c.tmux_passthrough);
  }
}

// Of the terminals that get inline images by name, only WezTerm is expected to hold the cursor
// still. An empty version counts as moving it, the cautious answer, since a cursor that moves past
// the bottom row scrolls the page.
TEST(GraphicsForm, InlineImagesKeepTheCursorWhereDocumented) {
  struct Case {
    std::string_view version;
    bool keeps_cursor;
  } cases[] = {{"WezTerm 20230712-072601-f4abf8fd", true},
               {"iTerm2 3.5.0", false},
               {"mintty 3.6.4", false},
               {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Only the version varies and the kind is not checked, so the flag has to be right even for
    // the empty name, where no inline image would be chosen.
    const auto t = ChooseGraphicsForm({.answered = true, .version = c.version}, std::nullopt,
                                      {.term = "xterm-256color"});
    EXPECT_EQ(t.inline_keeps_cursor, c.keeps_cursor);
  }
}

// The type must start with "linux" to get halves: "linux-16color" does, while "screen.linux" only
// contains it and gets quadrants, as does an empty type.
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
    // No image protocol is offered and nothing is forced, which leaves blocks, the kind that
    // shapes and depth matter to.
    const auto t =
        ChooseGraphicsForm({.answered = true, .sixel = false, .kitty = false, .version = {}},
                           std::nullopt, {.term = c.term, .depth = ColourDepth::k8});
    EXPECT_EQ(t.shapes, c.shapes);
    EXPECT_EQ(t.depth, ColourDepth::k8);
  }
}

}  // namespace
