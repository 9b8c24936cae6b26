// Keys typed faster than the program reads them: the BIOS buffer holds 15,
// the rest wait behind it and follow in order; flushing the type-ahead
// discards both; only beyond the queue's 4,096 keys are keys dropped, with
// one beep for each burst of drops.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/machine.h"
#include "platform/runner/scenario.h"
#include "tui/events.h"
#include "tui/keys.h"
#include "tui/screen.h"

namespace {

namespace keys = pc::keys;
using pc::BiosKey;
using pc::operator""_cp;

class TypeAhead : public ::testing::Test {
 protected:
  void SetUp() override { pc::ResetMachine(); }

  // Every key the program can read now, as pairs (an extended key as its two
  // halves joined again).
  static std::vector<BiosKey> ReadAll() {
    std::vector<BiosKey> out;
    while (pc::KeyPressed()) {
      const std::uint8_t c = pc::ReadKey();
      out.push_back(c == 0 ? BiosKey{0, pc::ReadKey()} : BiosKey{c, 0});
    }
    return out;
  }
  static std::size_t Beeps() { return pc::TheHardware().tone_log.size(); }
};

// Forty keys of both kinds: characters and extended keys.
std::vector<BiosKey> FortyKeys() {
  std::vector<BiosKey> ks;
  for (int i = 0; i < 40; ++i)
    ks.push_back(i % 3 == 0 ? keys::F(1 + i % 10) : BiosKey{static_cast<std::uint8_t>('A' + i), 0});
  return ks;
}

TEST_F(TypeAhead, EveryKeyArrivesInOrderThroughTheFifteenKeyBuffer) {
  const std::vector<BiosKey> typed = FortyKeys();
  for (BiosKey k : typed) EXPECT_TRUE(pc::TypeKey(k));
  // The program still sees the PC's buffer, full.
  EXPECT_EQ(pc::BiosKeysWaiting(), 15);
  EXPECT_EQ(pc::PendingKeyCount(), 25u);
  EXPECT_EQ(ReadAll(), typed);
  EXPECT_EQ(pc::PendingKeyCount(), 0u);
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(TypeAhead, AKeyTypedLaterWaitsBehindTheQueuedOnes) {
  for (char c = 'a'; c <= 't'; ++c) pc::TypeKey(keys::Char(static_cast<std::uint8_t>(c)));
  // The program takes the buffer's keys by moving the head pointer itself:
  // the buffer has room, yet the next key typed must not overtake p..t.
  pc::PokeBiosWord(0x1A, pc::PeekBiosWord(0x1C));
  pc::TypeKey(keys::Char('u'));
  std::vector<BiosKey> expected;
  for (char c = 'p'; c <= 'u'; ++c) expected.push_back({static_cast<std::uint8_t>(c), 0});
  EXPECT_EQ(ReadAll(), expected);
}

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

TEST_F(TypeAhead, BeyondTheQueueKeysAreDroppedWithOneBeepPerBurst) {
  constexpr std::size_t kHeld = 15 + pc::kPendingKeyLimit;
  std::vector<BiosKey> typed;
  std::size_t dropped = 0;
  for (std::size_t i = 0; i < kHeld + 100; ++i) {
    const BiosKey k{static_cast<std::uint8_t>(1 + i % 251), static_cast<std::uint8_t>(i / 251)};
    if (pc::TypeKey(k))
      typed.push_back(k);
    else
      ++dropped;
  }
  EXPECT_EQ(typed.size(), kHeld);
  EXPECT_EQ(dropped, 100u);
  ASSERT_EQ(Beeps(), 1u);
  EXPECT_EQ(pc::TheHardware().tone_log[0].frequency_hz, pc::kKeyDropBeepHz);
  EXPECT_EQ(pc::TheHardware().tone_log[0].duration_ms, pc::kKeyDropBeepMs);

  // One key read makes room for one; the burst goes on without a new beep.
  ASSERT_EQ(pc::ReadKey(), 1);
  EXPECT_TRUE(pc::TypeKey(keys::Char('x')));
  EXPECT_FALSE(pc::TypeKey(keys::Char('y')));
  EXPECT_EQ(Beeps(), 1u);

  // Once the program has caught up, a new burst of drops beeps again.
  std::size_t read = 0;
  while (pc::KeyPressed()) {
    pc::ReadKey();
    ++read;
  }
  EXPECT_EQ(read, kHeld);  // kHeld - 1 typed ones and the 'x'
  for (std::size_t i = 0; i < kHeld; ++i) ASSERT_TRUE(pc::TypeKey(keys::Char('k')));
  EXPECT_FALSE(pc::TypeKey(keys::Char('k')));
  EXPECT_EQ(Beeps(), 2u);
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
