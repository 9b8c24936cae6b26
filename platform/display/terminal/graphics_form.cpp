#include "platform/display/terminal/graphics_form.h"

namespace pc::term {

GraphicsPresenter::Terminal ChooseGraphicsForm(const GraphicsReplies& replies,
                                               std::optional<GraphicsKind> setting,
                                               const TerminalEnvironment& environment) {
  const bool lists_sixel = replies.answered && replies.sixel;
  GraphicsPresenter::Terminal t;
  t.answers_queries = replies.answered;
  t.kind = setting.value_or(lists_sixel ? GraphicsKind::kSixel : GraphicsKind::kBlocks);
  t.passthrough = environment.in_tmux && t.kind == GraphicsKind::kSixel && !lists_sixel;
  t.depth = environment.depth;
  t.shapes = environment.term.starts_with("linux") ? BlockShapes::kHalves : BlockShapes::kQuadrants;
  return t;
}

}  // namespace pc::term
