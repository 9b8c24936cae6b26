// The BIOS keyboard: the type-ahead buffer in the BIOS data area and the
// run-time library's KeyPressed / ReadKey on top of it.
//
// The buffer is 16 words (character byte, scan byte) at 0040:001E-003D with
// the head pointer at 0040:001A and the tail at 0040:001C; head = tail means
// empty, so at most 15 keys wait and a full buffer drops the key (with a beep).
#pragma once

#include <cstdint>

namespace pc {

// Front-end side: store a key as the BIOS does. False when the buffer is full.
bool BiosPushKey(std::uint8_t character, std::uint8_t scan);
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
