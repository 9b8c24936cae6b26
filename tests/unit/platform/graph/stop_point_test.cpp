// Drawing passes stop points: a stop or a close asked for from outside halts
// the program inside a drawing call within a stop point's worth of work,
// however long the call would run; a front-end is given a present there, so
// that it can see a window being closed.
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/dos/system.h"
#include "platform/frontend.h"
#include "platform/poll.h"
#include "tests/support/costly_font.h"

namespace {

using pc::operator""_cp;

class StopPointTest : public graphtest::GraphTest {
 protected:
  void SetUp() override {
    graphtest::GraphTest::SetUp();
    pc::RequestStop(0);
    const auto bytes = testfonts::CostlyFontBytes(4095);
    Touch("Costly.Chr", std::string(bytes.begin(), bytes.end()));
    costly_font_ = pc::InstallUserFont("Costly"_cp);
  }
  void TearDown() override {
    pc::TheProcess().frontend = &pc::NullFrontend();
    pc::RequestStop(0);
    graphtest::GraphTest::TearDown();
  }

  // Drawing that runs through many stop points.
  struct LongDrawing {
    const char* what;
    std::function<void()> draw;
  };
  std::vector<LongDrawing> LongDrawings() const {
    const int font = costly_font_;
    return {
        {"a text of 12 characters of 4,095 strokes",
         [font] {
           pc::SetTextStyle(font, pc::kHorizDir, 4);
           pc::OutTextXY(0, 100, pc::ShortString(std::string(12, 'W')));
         }},
        {"lines across the screen",
         [] {
           for (int i = 0; i < 2000; ++i) pc::Line(0, i % 350, 639, 349 - i % 350);
         }},
        {"sectors over the screen",
         [] {
           for (int i = 0; i < 20; ++i) pc::Sector(320, 175, i % 360, i % 360 + 200, 900, 700);
         }},
        {"flood fills of the page",
         [] {
           pc::ClearDevice();
           for (int i = 0; i < 20; ++i) {
             pc::SetFillStyle(pc::kSolidFill, 1 + i % 2);
             pc::FloodFill(320, 175, 15);
           }
         }},
        {"texts of the built-in font at size 10",
         [] {
           pc::SetTextStyle(pc::kDefaultFont, pc::kHorizDir, 10);
           for (int i = 0; i < 25; ++i) pc::OutTextXY(0, 100, "Установка"_cp);
         }},
        {"pixels",
         [] {
           for (int i = 0; i < 600000; ++i) pc::PutPixel(i % 640, i % 350, 4);
         }},
    };
  }

  int costly_font_ = 0;
};

// Gives the stop code of a drawing that halted, -1 for one that ran to its end.
int HaltCode(const std::function<void()>& draw) {
  try {
    draw();
  } catch (const pc::ProgramHalt& h) {
    return h.exit_code;
  }
  return -1;
}

TEST_F(StopPointTest, AStopHaltsLongDrawingAtTheNextStopPoint) {
  for (const LongDrawing& d : LongDrawings()) {
    SCOPED_TRACE(d.what);
    std::uint64_t before = pc::DrawingWork();
    ASSERT_EQ(HaltCode(d.draw), -1) << "nothing asked for: drawn to the end";
    const std::uint64_t whole = pc::DrawingWork() - before;
    EXPECT_GT(whole, 8 * pc::kStopPointWork);

    pc::RequestStop(SIGTERM);
    before = pc::DrawingWork();
    EXPECT_EQ(HaltCode(d.draw), 128 + SIGTERM);
    EXPECT_LE(pc::DrawingWork() - before, 2 * pc::kStopPointWork);
    EXPECT_EQ(pc::StopRequested(), 0) << "the request is taken";
    pc::RequestStop(0);
  }
}

TEST_F(StopPointTest, AClosedWindowEndsLongDrawingWithExitCodeZero) {
  pc::RequestClose();
  EXPECT_EQ(HaltCode(LongDrawings().front().draw), 0);
}

// A front-end that sees its window closed when it is given a present, as the
// window front-end gathers its events there.
class ClosingFrontend final : public pc::Frontend {
 public:
  bool Start(const pc::DisplayFrame&, pc::InputSink&, std::string&) override { return true; }
  void Stop() override {}
  void Present(const pc::DisplayFrame&, pc::InputSink&) override {
    ++presents;
    pc::RequestClose();
  }
  void WaitInput(const pc::DisplayFrame&, pc::InputSink&, std::chrono::milliseconds) override {}
  void Tone(unsigned, unsigned) override {}
  int presents = 0;
};

TEST_F(StopPointTest, LongDrawingPresentsSoThatAFrontEndSeesItsWindowClosed) {
  ClosingFrontend frontend;
  pc::TheProcess().frontend = &frontend;
  EXPECT_EQ(HaltCode(LongDrawings().front().draw), 0);
  EXPECT_EQ(frontend.presents, 1);
}

}  // namespace
