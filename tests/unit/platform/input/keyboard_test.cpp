// Keys typed faster than the program reads them: the BIOS buffer holds 15,
// the rest wait behind it and follow in order; only beyond the queue's 4,096
// keys are keys dropped, with one beep for each burst of drops.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/machine.h"
#include "tests/unit/platform/input/typed_keys.h"

namespace {

namespace keys = pc::keys;
using pc::BiosKey;
using typedkeys::Beeps;
using typedkeys::FortyKeys;
using typedkeys::ReadAll;

class TypeAhead : public ::testing::Test {
 protected:
  void SetUp() override { pc::ResetMachine(); }
};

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

}  // namespace
