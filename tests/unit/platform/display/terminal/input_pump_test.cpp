// The input pump with the time handed in: the Esc timeout against Alt, what
// reaches the input sink (keys, mouse changes at cells or page pixels), what
// reaches the capabilities, and a device that hangs up.
#include "platform/display/terminal/input_pump.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "platform/poll.h"

namespace {

using namespace pc::term;
using pc::BiosKey;
using Clock = InputPump::Clock;
using std::chrono::milliseconds;
namespace keys = pc::keys;

// A sink that keeps what it is given.
class RecordingSink final : public pc::InputSink {
 public:
  struct Change {
    int x, y;
    unsigned buttons;
    bool at_cell;
    bool operator==(const Change&) const = default;
  };
  bool TypeKey(BiosKey key) override {
    keys.push_back(key);
    return true;
  }
  void MouseChange(int x, int y, unsigned buttons) override {
    changes.push_back({x, y, buttons, false});
  }
  void MouseChangeAtCell(int column, int row, unsigned buttons) override {
    changes.push_back({column, row, buttons, true});
  }
  bool MouseInstalled() const override { return installed; }
  bool MouseChangesWaiting() const override { return changes_waiting; }
  bool KeysWaiting() const override { return !keys.empty(); }

  std::vector<BiosKey> keys;
  std::vector<Change> changes;
  bool installed = true;
  bool changes_waiting = false;
};

// The page pixel of a cell: ten times its column, a hundred times its row.
class TenByHundred final : public PagePointer {
 public:
  std::pair<int, int> PixelAt(int column, int row) const override {
    return {column * 10, row * 100};
  }
};

std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class InputPumpTest : public ::testing::Test {
 protected:
  Capabilities capabilities_;
  InputPump pump_{capabilities_};
  RecordingSink sink_;
  const Clock::time_point t0_ = Clock::time_point{} + std::chrono::hours(1);
};

// An Esc and the letter after it: Alt with the letter while the letter
// comes within the Esc timeout of 25 ms, the Esc key and the letter once
// the timeout has passed, as the clock handed in says.
TEST_F(InputPumpTest, EscAgainstAltAt24And25Milliseconds) {
  struct Case {
    int gap_ms;
    std::vector<BiosKey> keys;
  } cases[] = {
      {0, {keys::kAltX}},
      {24, {keys::kAltX}},
      {25, {keys::kEsc, {'x', 0x2D}}},
      {200, {keys::kEsc, {'x', 0x2D}}},
  };
  for (const Case& c : cases) {
    Capabilities capabilities;
    InputPump pump(capabilities);
    RecordingSink sink;
    const InputPump::Target target{sink};
    EXPECT_FALSE(pump.Take(Bytes("\x1b"), t0_, target));
    EXPECT_EQ(pump.FlushDue(), t0_ + milliseconds(25));
    const auto then = t0_ + milliseconds(c.gap_ms);
    pump.Tick(then, target);  // the front-end's wait ends at the due time
    pump.Take(Bytes("x"), then, target);
    pump.Tick(then + milliseconds(1000), target);
    EXPECT_EQ(sink.keys, c.keys) << c.gap_ms << " ms";
    EXPECT_EQ(pump.FlushDue(), std::nullopt);
  }
}

// The pause is counted from the last byte that came, not the first.
TEST_F(InputPumpTest, TheTimeoutRunsFromTheLastByte) {
  const InputPump::Target target{sink_};
  pump_.Take(Bytes("\x1b["), t0_, target);
  pump_.Take(Bytes("1;5"), t0_ + milliseconds(20), target);
  EXPECT_EQ(pump_.FlushDue(), t0_ + milliseconds(45));
  EXPECT_FALSE(pump_.Tick(t0_ + milliseconds(44), target));
  EXPECT_TRUE(pump_.Take(Bytes("D"), t0_ + milliseconds(44), target));
  EXPECT_EQ(sink_.keys, (std::vector<BiosKey>{keys::kCtrlLeft}));
  // Half a sequence at a pause is dropped; a lone Esc is the Esc key.
  pump_.Take(Bytes("\x1b[1;"), t0_ + milliseconds(100), target);
  pump_.Tick(t0_ + milliseconds(125), target);
  pump_.Take(Bytes("\x1b"), t0_ + milliseconds(200), target);
  EXPECT_TRUE(pump_.Tick(t0_ + milliseconds(225), target));
  EXPECT_EQ(sink_.keys, (std::vector<BiosKey>{keys::kCtrlLeft, keys::kEsc}));
}

TEST_F(InputPumpTest, MouseReportsLandAtCellsOrPagePixels) {
  const TenByHundred page;
  struct Case {
    const char* name;
    bool installed, graphics, waiting;
    std::string bytes;
    std::vector<RecordingSink::Change> changes;
  } cases[] = {
      {"text: the cell",
       true,
       false,
       false,
       "\x1b[<0;10;5M\x1b[<0;10;5m",
       {{10, 5, 1, true}, {10, 5, 0, true}}},
      {"graphics: the page pixel", true, true, false, "\x1b[<2;3;4M", {{30, 400, 2, false}}},
      {"no driver: nothing", false, false, false, "\x1b[<0;10;5M", {}},
      // Motion while changes wait is left out; button changes are not.
      {"motion behind waiting changes",
       true,
       false,
       true,
       "\x1b[<0;1;1M\x1b[<32;2;2M\x1b[<32;3;3M\x1b[<0;3;3m",
       {{1, 1, 1, true}, {3, 3, 0, true}}},
  };
  for (const Case& c : cases) {
    Capabilities capabilities;
    InputPump pump(capabilities);
    RecordingSink sink;
    sink.installed = c.installed;
    sink.changes_waiting = c.waiting;
    const bool any = pump.Take(Bytes(c.bytes), t0_, {sink, c.graphics ? &page : nullptr});
    EXPECT_EQ(sink.changes, c.changes) << c.name;
    EXPECT_EQ(any, !c.changes.empty()) << c.name;
  }
}

// Over graphics the driver got the page pixel; when the text comes back it
// gets the cell the mouse is on, once.
TEST_F(InputPumpTest, AfterGraphicsThePointerGoesToTheCellOfTheMouse) {
  const TenByHundred page;
  pump_.Take(Bytes("\x1b[<35;7;8M"), t0_, {sink_, &page});
  ASSERT_EQ(sink_.changes, (std::vector<RecordingSink::Change>{{70, 800, 0, false}}));
  pump_.PlacePointerAfterGraphics(sink_);
  pump_.PlacePointerAfterGraphics(sink_);
  EXPECT_EQ(sink_.changes,
            (std::vector<RecordingSink::Change>{{70, 800, 0, false}, {7, 8, 0, true}}));
  // Reports over text leave nothing to place.
  pump_.Take(Bytes("\x1b[<35;9;9M"), t0_, {sink_});
  pump_.PlacePointerAfterGraphics(sink_);
  EXPECT_EQ(sink_.changes.size(), 3u);
}

TEST_F(InputPumpTest, RepliesReachTheCapabilitiesAndTypeNothing) {
  const InputPump::Target target{sink_};
  EXPECT_TRUE(pump_.Take(Bytes("a\x1b[?62;4c"), t0_, target));
  pump_.Take(Bytes("\x1b_Gi=31;O"), t0_, target);
  pump_.Take(Bytes("K\x1b\\b"), t0_, target);
  EXPECT_EQ(sink_.keys, (std::vector<BiosKey>{{'a', 0x1E}, {'b', 0x30}}));
  EXPECT_EQ(capabilities_.Replies().device_attributes, 1);
  EXPECT_TRUE(capabilities_.Replies().sixel);
  EXPECT_TRUE(capabilities_.Replies().kitty);
}

// The terminal's description names keys of its own, before the built-in forms.
TEST_F(InputPumpTest, TheTerminalsKeysComeFirst) {
  pump_.UseKeys({{"\x1b[99z", keys::F(5)}});
  pump_.Take(Bytes("\x1b[99z\x1b[A"), t0_, {sink_});
  EXPECT_EQ(sink_.keys, (std::vector<BiosKey>{keys::F(5), keys::kUp}));
}

// A device that hangs up stops the program as SIGHUP does; nothing more is
// read from it.
TEST_F(InputPumpTest, ADeviceThatHangsUpStopsTheProgram) {
  pc::RequestStop(0);
  std::array<int, 2> fds{};
  ASSERT_EQ(pipe(fds.data()), 0);
  ASSERT_EQ(write(fds[1], "ab", 2), 2);
  EXPECT_TRUE(pump_.Read(fds[0], t0_, {sink_}));
  EXPECT_EQ(sink_.keys.size(), 2u);
  EXPECT_FALSE(pump_.InputGone());
  close(fds[1]);
  EXPECT_TRUE(pump_.Read(fds[0], t0_, {sink_}));
  EXPECT_TRUE(pump_.InputGone());
  EXPECT_EQ(pc::StopRequested(), SIGHUP);
  EXPECT_FALSE(pump_.Read(fds[0], t0_, {sink_}));
  close(fds[0]);
  pc::RequestStop(0);
}

}  // namespace
