/*
 * Supplies a graphics screen that ignores what it is told and wants no page, so a caller can drive
 * it through the same interface as a real one; placing a mouse cell on the page is the only thing
 * it calculates.
 */
#include "platform/display/terminal/graphics_screen.h"

#include <algorithm>

namespace pc::term {

namespace {

class Nothing final : public GraphicsScreen {
 public:
  void Choose(const TerminalReplies&, bool, const TerminalEnvironment&) override {}
  bool PlacesImages() const override { return false; }
  bool ShowsSixel() const override { return false; }
  bool AnswersQueries() const override { return false; }
  void SetWindow(int, int, std::optional<std::pair<int, int>>) override {}
  void SetSixelLimits(int, int, int) override {}
  void OnReply() override {}
  void Invalidate() override {}
  bool Wanted(std::uint64_t) const override { return false; }
  Clock::duration UntilReady(Clock::time_point) const override { return Clock::duration::zero(); }
  std::string Frame(const DisplayFrame&, Clock::time_point) override { return {}; }
  std::string LeaveBytes() override { return {}; }
  std::string RestoreBytes() const override { return {}; }
  std::pair<int, int> PixelAt(int column, int row, int page_width, int page_height) const override {
    // Doubling both sides keeps the half cell in whole numbers: on a page 640 wide, column 1 gives
    // 1 * 640 / 160 = 4 and column 80 gives 636.
    const int x = static_cast<int>((2LL * (column - 1) + 1) * page_width / (2LL * kColumns));
    const int y = static_cast<int>((2LL * (row - 1) + 1) * page_height / (2LL * kRows));
    // Cells outside the grid land on the nearest page edge; the inner max keeps the upper bound
    // from falling below 0 on an empty page.
    return {std::clamp(x, 0, std::max(page_width - 1, 0)),
            std::clamp(y, 0, std::max(page_height - 1, 0))};
  }
};

}  // namespace

std::unique_ptr<GraphicsScreen> NoGraphics() {
  return std::make_unique<Nothing>();
}

}  // namespace pc::term
