// The BIOS keyboard: the type-ahead buffer in the BIOS data area and the
// run-time library's KeyPressed / ReadKey on top of it.
//
// The buffer is 16 words (character byte, scan byte) at 0040:001E-003D with
// the head pointer at 0040:001A and the tail at 0040:001C; head = tail means
// empty, so at most 15 keys wait and a full buffer drops the key (with a beep).
//
// A person pasting, or a terminal sending a burst, outruns those 15 keys, so
// the front-ends do not store into the buffer directly: TypeKey keeps what
// finds the buffer full in a pending queue beside it, in order, and the keys
// move into the buffer as the program takes keys out (at every keyboard test
// and read). The program still sees a 15-key BIOS buffer with its pointers;
// it just receives every key. Only beyond kPendingKeyLimit waiting keys are
// keys dropped: the first drop sounds the BIOS's beep once, and no other beep
// follows until the queue has emptied again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/input/keys.h"

namespace pc {

inline constexpr std::size_t kPendingKeyLimit = 4096;
// The beep for a key that no buffer can hold.
inline constexpr unsigned kKeyDropBeepHz = 880, kKeyDropBeepMs = 60;

// Front-end side: a key as the user typed it, into the buffer or the pending
// queue behind it. False when the key was dropped (the queue is full).
bool TypeKey(BiosKey key);
// Keys waiting in the pending queue (not in the BIOS buffer).
std::size_t PendingKeyCount();
// Discards the pending queue, as a program's flush of the type-ahead buffer
// does; the BIOS buffer itself is left to its pointers.
void DiscardPendingKeys();

// Keys in the BIOS buffer.
int BiosKeysWaiting();

// Words of the BIOS data area at segment 0040h (offsets 00h-FEh; others give
// 0 and are not written). Used for the keyboard buffer's head and tail.
std::uint16_t PeekBiosWord(std::uint16_t offset);
void PokeBiosWord(std::uint16_t offset, std::uint16_t value);

// True when a key (or the scan code half of an extended key) is waiting.
// This is an input poll: the screen is presented and new input gathered.
bool KeyPressed();
// The next character code; 0 for an extended key, whose scan code the next
// call returns. Waits for a key.
std::uint8_t ReadKey();

}  // namespace pc
