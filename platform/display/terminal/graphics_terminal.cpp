// The graphics screen of programs that show graphics (graphics_screen.h):
// the form chosen from the terminal's answers (graphics_form.h) and the
// presenter that sends its frames (graphics_presenter.h).
#include <tuple>

#include "platform/display/frontends.h"
#include "platform/display/terminal/graphics_form.h"
#include "platform/display/terminal/graphics_geometry.h"
#include "platform/display/terminal/graphics_presenter.h"
#include "platform/display/terminal/graphics_screen.h"

namespace pc {

namespace term {

namespace {

class TerminalGraphics final : public GraphicsScreen {
 public:
  TerminalGraphics(std::optional<GraphicsKind> setting, GraphicsScale scale)
      : setting_(setting), scale_(scale) {}

  void Choose(const TerminalReplies& r, bool through_multiplexer,
              const TerminalEnvironment& environment) override {
    GraphicsPresenter::Terminal t = ChooseGraphicsForm({.answered = r.device_attributes > 0,
                                                        .sixel = r.sixel,
                                                        .kitty = r.kitty,
                                                        .version = r.version,
                                                        .through_multiplexer = through_multiplexer},
                                                       setting_, environment);
    t.scale = scale_;
    t.sixel_registers = r.sixel_registers;
    t.sixel_max_width = r.sixel_max_width;
    t.sixel_max_height = r.sixel_max_height;
    presenter_.SetTerminal(t);
  }
  bool PlacesImages() const override { return Kind() != GraphicsKind::kBlocks; }
  bool ShowsSixel() const override { return Kind() == GraphicsKind::kSixel; }
  bool AnswersQueries() const override { return presenter_.GetTerminal().answers_queries; }

  void SetWindow(int columns, int rows, std::optional<std::pair<int, int>> cell) override {
    int w = 0, h = 0;
    if (cell) {
      std::tie(w, h) = *cell;
    } else if (ShowsSixel()) {
      // xterm tells no cell size, but the sixel image as big as its window.
      const GraphicsPresenter::Terminal& t = presenter_.GetTerminal();
      if (auto judged = CellFromSixelArea(t.sixel_max_width, t.sixel_max_height, columns, rows))
        std::tie(w, h) = *judged;
    }
    presenter_.SetWindow(columns, rows, w, h);
  }
  void SetSixelLimits(int registers, int max_width, int max_height) override {
    presenter_.SetSixelLimits(registers, max_width, max_height);
  }
  void OnReply() override { presenter_.OnReply(); }

  void Invalidate() override { presenter_.Invalidate(); }
  bool Wanted(std::uint64_t page_generation) const override {
    return presenter_.Wanted(page_generation);
  }
  Clock::duration UntilReady(Clock::time_point now) const override {
    return presenter_.UntilReady(now);
  }
  std::string Frame(const DisplayFrame& frame, Clock::time_point now) override {
    frame.page.ReadInto(page_);
    return presenter_.Frame(page_, frame.palette, frame.page_generation, now);
  }
  std::string LeaveBytes() override { return presenter_.LeaveBytes(); }
  std::string RestoreBytes() const override { return presenter_.RestoreBytes(); }
  std::pair<int, int> PixelAt(int column, int row, int page_width, int page_height) const override {
    return presenter_.PixelAt(column, row, page_width, page_height);
  }

 private:
  GraphicsKind Kind() const { return presenter_.GetTerminal().kind; }

  std::optional<GraphicsKind> setting_;
  GraphicsScale scale_;
  GraphicsPresenter presenter_;
  PageImage page_;  // the page of the last frame, its memory kept for the next
};

}  // namespace

}  // namespace term

std::unique_ptr<term::GraphicsScreen> MakeTerminalGraphics(const std::string& graphics_setting,
                                                           const std::string& scale_setting) {
  return std::make_unique<term::TerminalGraphics>(term::GraphicsSetting(graphics_setting.c_str()),
                                                  term::GraphicsScaleSetting(scale_setting));
}

}  // namespace pc
