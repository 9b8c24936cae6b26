// A paste typed as keys: what the window's clipboard text becomes, and a
// paste longer than the type-ahead queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frontend.h"
#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/input/paste.h"
#include "platform/machine.h"
#include "tests/unit/platform/input/typed_keys.h"

namespace {

namespace keys = pc::keys;
using pc::BiosKey;

// Takes every key; refuses them after `room` of them.
class KeyList final : public pc::InputSink {
 public:
  // The default room of about a million keys is far above what the table's texts produce, so a
  // refusal is seen only where a test passes its own room.
  explicit KeyList(std::size_t room = 1 << 20) : room_(room) {}
  bool TypeKey(BiosKey key) override {
    // The check comes before the key is stored, so a refused key leaves no trace: with room 3 the
    // fourth call returns false and the list stays at three.
    if (keys_.size() >= room_) return false;
    keys_.push_back(key);
    return true;
  }
  void MouseChange(int, int, unsigned) override {}
  void MouseChangeAtCell(int, int, unsigned) override {}
  bool MouseInstalled() const override { return false; }
  bool MouseChangesWaiting() const override { return false; }
  bool KeysWaiting() const override { return !keys_.empty(); }
  const std::vector<BiosKey>& keys() const { return keys_; }

 private:
  std::size_t room_;
  std::vector<BiosKey> keys_;
};

// Each use also checks that the count TypePasted returns equals the number of keys the sink took.
std::vector<BiosKey> Pasted(std::string_view utf8) {
  KeyList sink;
  const std::size_t typed = pc::TypePasted(utf8, sink);
  EXPECT_EQ(typed, sink.keys().size());
  return sink.keys();
}

constexpr BiosKey kA{'a', 0x1E}, kB{'b', 0x30}, kC{'c', 0x2E};

TEST(Paste, TextBecomesTheKeysThatTypeIt) {
  struct Case {
    const char* name;
    // A std::string, because one text holds a NUL in its middle, where a plain C string would end.
    std::string text;
    std::vector<BiosKey> keys;
  };
  // Only an LF right after a CR joins it: in "\n\rb\r\n\r\n\n" the LF and the CR before b give two
  // Enters, and the CR LF, CR LF, LF after it give three. Some literals are split before b because
  // b is a hex digit and would be read as part of the escape.
  const Case cases[] = {
      {"a path",
       "c:\\A b/1",
       {{'c', 0x2E},
        {':', 0x27},
        {'\\', 0x2B},
        {'A', 0x1E},
        keys::kSpace,
        {'b', 0x30},
        {'/', 0x35},
        {'1', 0x02}}},
      {"Cyrillic as CP866",
       "ЖжЁё№",
       {keys::Char(0x86), keys::Char(0xA6), keys::Char(0xF0), keys::Char(0xF1), keys::Char(0xFC)}},
      {"CR, LF, CR LF: one Enter each",
       "a\rb\nc\r\n",
       {kA, keys::kEnter, kB, keys::kEnter, kC, keys::kEnter}},
      {"LF CR and blank lines: an Enter for each break",
       "a\n\rb\r\n\r\n\n",
       {kA, keys::kEnter, keys::kEnter, kB, keys::kEnter, keys::kEnter, keys::kEnter}},
      {"a CR's LF only straight after it", "\r\x1b\n", {keys::kEnter, keys::kEnter}},
      {"Tab is Tab", "a\tb", {kA, keys::kTab, kB}},
      {"other control characters dropped",
       std::string("a\x1b[A\x08\x7f\x03") + '\0' + "\x0c\x1a" + "b",
       {kA, {'[', 0x1A}, {'A', 0x1E}, kB}},
      {"characters CP866 lacks and the PC's glyphs of control codes dropped", "a€♪☺→b", {kA, kB}},
      {"broken UTF-8 dropped",
       "a\xd0\xff\xe2\x82"
       "b\xc3",
       {kA, kB}},
      {"an overlong CR or Esc is no key",
       "a\xc0\x8d\xe0\x80\x9b"
       "b",
       {kA, kB}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Pasted(c.text), c.keys) << c.name;
}

TEST(Paste, StopsAtTheFirstKeyTheSinkRefuses) {
  KeyList sink(3);
  // The result counts keys, not bytes: a, b and one Enter for the CR LF make 3, and c is the first
  // key refused.
  EXPECT_EQ(pc::TypePasted("ab\r\ncd", sink), 3u);
  EXPECT_EQ(sink.keys(), (std::vector<BiosKey>{kA, kB, keys::kEnter}));
}

// Past the BIOS buffer's 15 keys the queue behind it holds 4,096: a longer
// paste keeps its first 4,111 keys, in order, and beeps once for the rest.
// (The program reads characters without their scan codes.)
TEST(Paste, APasteLongerThanTheQueueKeepsWhatFitsAndBeepsOnce) {
  // The machine is shared by the tests and this one has no fixture, so keys or beeps left by an
  // earlier test would upset the counts below.
  pc::ResetMachine();
  constexpr std::size_t kHeld = 15 + pc::kPendingKeyLimit;
  std::string text;
  std::vector<BiosKey> expected;
  // Each turn adds one key, though a CR LF or a Я takes two bytes, so i numbers the keys and those
  // from kHeld on are not expected back.
  for (std::size_t i = 0; i < kHeld + 500; ++i) {
    if (i % 100 == 99) {
      text += "\r\n";
      if (i < kHeld) expected.push_back(keys::Char(13));
    } else {
      text += i % 2 ? "Я" : "z";
      // 0x9F is Я in CP866.
      if (i < kHeld) expected.push_back(keys::Char(i % 2 ? 0x9F : 'z'));
    }
  }
  EXPECT_EQ(pc::TypePasted(text, pc::MachineInput()), kHeld);
  EXPECT_EQ(typedkeys::Beeps(), 1u);
  EXPECT_EQ(typedkeys::ReadAll(), expected);
}

}  // namespace
