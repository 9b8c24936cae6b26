#include "platform/input/keyboard.h"

#include "platform/machine.h"
#include "platform/poll.h"

namespace pc {

namespace {
constexpr std::uint16_t kHead = 0x1A;
constexpr std::uint16_t kTail = 0x1C;
constexpr std::uint16_t kBufferStart = 0x1E;
constexpr std::uint16_t kBufferEnd = 0x3E;

// A head or tail pointer that a program set to nonsense is brought back into
// the buffer, so that the buffer never reads outside its 32 bytes.
std::uint16_t Sane(std::uint16_t p) {
  if (p < kBufferStart || p >= kBufferEnd) return kBufferStart;
  return static_cast<std::uint16_t>(kBufferStart + ((p - kBufferStart) & ~1u));
}

std::uint16_t Next(std::uint16_t p) {
  p = static_cast<std::uint16_t>(p + 2);
  return p >= kBufferEnd ? kBufferStart : p;
}

bool BufferEmpty() {
  return Sane(PeekBiosWord(kHead)) == Sane(PeekBiosWord(kTail));
}
bool BufferFull() {
  return Next(Sane(PeekBiosWord(kTail))) == Sane(PeekBiosWord(kHead));
}

void StoreInBuffer(std::uint16_t word) {
  Hardware& m = TheHardware();
  const std::uint16_t tail = Sane(PeekBiosWord(kTail));
  m.bios_data[tail] = static_cast<std::uint8_t>(word & 0xFF);
  m.bios_data[tail + 1] = static_cast<std::uint8_t>(word >> 8);
  PokeBiosWord(kTail, Next(tail));
}

// Moves pending keys into the buffer while it has room.
void Refill() {
  Hardware& m = TheHardware();
  while (!m.pending_keys.empty() && !BufferFull()) {
    StoreInBuffer(m.pending_keys.front());
    m.pending_keys.pop_front();
  }
  if (m.pending_keys.empty()) m.pending_keys_overflowed = false;
}

// The speaker sounds while the program goes on: the beep belongs to the
// keyboard, not to the program, so nothing waits for it.
void DropBeep() {
  Hardware& m = TheHardware();
  m.tone_log.push_back({kKeyDropBeepHz, kKeyDropBeepMs});
  SpeakerTone(kKeyDropBeepHz, kKeyDropBeepMs);
}
}  // namespace

std::uint16_t PeekBiosWord(std::uint16_t offset) {
  const auto& d = TheHardware().bios_data;
  if (offset >= d.size() - 1) return 0;
  return static_cast<std::uint16_t>(d[offset] | (d[offset + 1] << 8));
}

void PokeBiosWord(std::uint16_t offset, std::uint16_t value) {
  auto& d = TheHardware().bios_data;
  if (offset >= d.size() - 1) return;
  d[offset] = static_cast<std::uint8_t>(value & 0xFF);
  d[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

bool TypeKey(BiosKey key) {
  Hardware& m = TheHardware();
  Refill();
  const auto word = static_cast<std::uint16_t>(key.character | key.scan << 8);
  if (m.pending_keys.empty() && !BufferFull()) {
    StoreInBuffer(word);
    return true;
  }
  if (m.pending_keys.size() < kPendingKeyLimit) {
    m.pending_keys.push_back(word);
    return true;
  }
  if (!m.pending_keys_overflowed) {
    m.pending_keys_overflowed = true;
    DropBeep();
  }
  return false;
}

std::size_t PendingKeyCount() {
  return TheHardware().pending_keys.size();
}

void DiscardPendingKeys() {
  Hardware& m = TheHardware();
  m.pending_keys.clear();
  m.pending_keys_overflowed = false;
}

int BiosKeysWaiting() {
  int head = Sane(PeekBiosWord(kHead));
  int tail = Sane(PeekBiosWord(kTail));
  int n = (tail - head) / 2;
  return n < 0 ? n + 16 : n;
}

bool KeyPressed() {
  Hardware& m = TheHardware();
  if (m.pending_scan >= 0) return true;
  Refill();
  PollInput(PollKind::kKeyTest, BufferEmpty());
  return !BufferEmpty();
}

std::uint8_t ReadKey() {
  Hardware& m = TheHardware();
  if (m.pending_scan >= 0) {
    auto s = static_cast<std::uint8_t>(m.pending_scan);
    m.pending_scan = -1;
    return s;
  }
  Refill();
  while (BufferEmpty()) PollInput(PollKind::kKeyWait, true);
  std::uint16_t head = Sane(PeekBiosWord(kHead));
  std::uint8_t ch = m.bios_data[head];
  std::uint8_t scan = m.bios_data[head + 1];
  PokeBiosWord(kHead, Next(head));
  Refill();  // the slot just freed takes the next pending key
  if (ch == 0) {
    // Extended key: 0 now, the scan code next time.
    m.pending_scan = scan;
    return 0;
  }
  return ch;
}

}  // namespace pc
