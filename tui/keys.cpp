/*
 * Reads the keyboard without waiting and folds characters and extended keys into one signed code,
 * so that the two ranges cannot collide: characters come out negative, extended keys positive.
 */
#include "tui/keys.h"

#include "platform/input/keyboard.h"

namespace tui {

namespace {

constexpr std::uint16_t kBufferHead = 0x1A;
constexpr std::uint16_t kBufferTail = 0x1C;

KeyCode FromScanCode(std::uint8_t scan) {
  switch (scan) {
    case 72:
      return kKeyUp;
    case 77:
      return kKeyRight;
    case 80:
      return kKeyDown;
    case 75:
      return kKeyLeft;
    case 73:
      return kKeyPgUp;
    case 81:
      return kKeyPgDn;
    case 71:
      return kKeyHome;
    case 82:
      return kKeyIns;
    case 83:
      return kKeyDel;
    case 79:
      return kKeyEnd;
    case 133:
      return KeyF(11);
    case 134:
      return KeyF(12);
    case 115:
      return kKeyCtrlLeft;
    case 116:
      return kKeyCtrlRight;
    default:
      break;
  }
  // Scan code 59 gives 11 (F1) and 68 gives 20 (F10), the same values as KeyF.
  if (scan > 58 && scan < 69) return static_cast<KeyCode>(scan - 48);  // F1..F10
  return kKeyNone;
}

}  // namespace

KeyCode ReadKeyCode() {
  if (!pc::KeyPressed()) return kKeyNone;
  const std::uint8_t c = pc::ReadKey();
  if (c != 0) return CharKey(c);
  // A zero byte announces an extended key; the second read fetches its scan code, which would
  // otherwise arrive as a character next time.
  return FromScanCode(pc::ReadKey());
}

void FlushInput() {
  pc::PokeBiosWord(kBufferTail, pc::PeekBiosWord(kBufferHead));
  pc::DiscardPendingKeys();
}

}  // namespace tui
