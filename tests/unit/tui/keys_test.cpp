// The text library over keys typed ahead (the machine's buffer and the keys
// waiting behind it): flushing the type-ahead discards both and ends a burst
// of drops, and a burst that ends a wait for an event is discarded whole.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/machine.h"
#include "platform/runner/scenario.h"
#include "tests/unit/platform/input/typed_keys.h"
#include "tui/events.h"
#include "tui/keys.h"
#include "tui/screen.h"

namespace {

namespace keys = pc::keys;
using pc::BiosKey;
using pc::operator""_cp;

using typedkeys::Beeps;
using typedkeys::FortyKeys;
using typedkeys::ReadAll;

class TypeAhead : public ::testing::Test {
 protected:
  void SetUp() override { pc::ResetMachine(); }
};

TEST_F(TypeAhead, FlushInputDiscardsTheQueueToo) {
  for (BiosKey k : FortyKeys()) pc::TypeKey(k);
  ASSERT_EQ(tui::ReadKeyCode(), tui::KeyF(1));  // taken: a pending key moves in
  tui::FlushInput();
  EXPECT_EQ(pc::BiosKeysWaiting(), 0);
  EXPECT_EQ(pc::PendingKeyCount(), 0u);
  EXPECT_EQ(tui::ReadKeyCode(), tui::kKeyNone);
  pc::TypeKey(keys::Char('z'));  // the next key comes alone
  EXPECT_EQ(ReadAll(), (std::vector<BiosKey>{{'z', 0}}));
}

TEST_F(TypeAhead, FlushEndsABurstOfDrops) {
  for (std::size_t i = 0; i < 15 + pc::kPendingKeyLimit + 1; ++i) pc::TypeKey(keys::Char('k'));
  ASSERT_EQ(Beeps(), 1u);
  tui::FlushInput();
  for (std::size_t i = 0; i < 15 + pc::kPendingKeyLimit + 1; ++i) pc::TypeKey(keys::Char('k'));
  EXPECT_EQ(Beeps(), 2u);
}

// A program that waits for one event and looks at what is left waiting, on
// the headless front-end.
std::size_t g_left = 99;
void WaitOnceThenCount() {
  tui::InitTextUi();
  tui::WaitForEvent();
  g_left = static_cast<std::size_t>(pc::BiosKeysWaiting()) + pc::PendingKeyCount();
  tui::WriteAt("дождались"_cp, 1, 1);
}

TEST(TypeAheadWait, ABurstThatEndsAWaitIsDiscardedWhole) {
  pc::Scenario s;
  s.Pass(std::chrono::milliseconds(50)).TypeAhead(std::vector<BiosKey>(40, keys::kEnter));
  g_left = 99;
  const pc::HeadlessRun run = pc::RunHeadless(WaitOnceThenCount, {"wait"}, s);
  EXPECT_EQ(run.exit_code, 0) << run.error_report;
  EXPECT_TRUE(run.screen.Contains("дождались"));
  EXPECT_EQ(g_left, 0u) << "nothing of the burst is left for the program";
}

}  // namespace
