/*
 * Derives the graphics form and its wrapping from the terminal's replies, the setting and the
 * environment, with no I/O and no state. The order matters: first comes the best form on offer,
 * then the setting replaces it without a check against the replies, and the passthrough flags
 * follow from the form finally taken.
 */
#include "platform/display/terminal/graphics_form.h"

#include "platform/display/terminal/graphics_inline.h"

namespace pc::term {

GraphicsPresenter::Terminal ChooseGraphicsForm(const GraphicsReplies& replies,
                                               std::optional<GraphicsKind> setting,
                                               const TerminalEnvironment& environment) {
  const bool lists_sixel = replies.answered && replies.sixel;
  const bool inside = environment.in_tmux || environment.in_screen;
  const bool through = inside && replies.through_multiplexer;
  // A multiplexer passes on no inline images of ours and speaks no kitty.
  const InlineImageSupport inline_images =
      inside ? InlineImageSupport{} : InlineImageTerminal(replies.version);
  const bool kitty = replies.kitty && (through || !inside);
  GraphicsKind offered = GraphicsKind::kBlocks;
  if (kitty)
    offered = GraphicsKind::kKitty;
  else if (inline_images.shows)
    offered = GraphicsKind::kInline;
  else if (lists_sixel)
    offered = GraphicsKind::kSixel;
  GraphicsPresenter::Terminal t;
  t.answers_queries = replies.answered;
  t.kind = setting.value_or(offered);
  // What the multiplexer shows itself needs no wrapping: sixel where it
  // listed sixel.
  const bool itself = !through && t.kind == GraphicsKind::kSixel && lists_sixel;
  // Blocks and inline images are never wrapped. For example, in tmux that lists sixel itself, with
  // through_multiplexer false, sixel goes out bare, while a forced kitty sets passthrough.
  const bool wrapped =
      (t.kind == GraphicsKind::kSixel || t.kind == GraphicsKind::kKitty) && !itself;
  t.passthrough = environment.in_tmux && wrapped;
  t.screen_passthrough = !environment.in_tmux && environment.in_screen && wrapped;
  t.inline_keeps_cursor = inline_images.keeps_cursor;
  t.depth = environment.depth;
  t.shapes = environment.term.starts_with("linux") ? BlockShapes::kHalves : BlockShapes::kQuadrants;
  return t;
}

}  // namespace pc::term
