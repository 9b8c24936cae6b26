// Keys as a test types them ahead and reads them back, for the tests of the
// machine's type-ahead and of the text library's reading over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/machine.h"

namespace typedkeys {

// Every key the program can read now, as pairs (an extended key as its two
// halves joined again).
inline std::vector<pc::BiosKey> ReadAll() {
  std::vector<pc::BiosKey> out;
  while (pc::KeyPressed()) {
    const std::uint8_t c = pc::ReadKey();
    out.push_back(c == 0 ? pc::BiosKey{0, pc::ReadKey()} : pc::BiosKey{c, 0});
  }
  return out;
}

// Forty keys of both kinds: characters and extended keys.
inline std::vector<pc::BiosKey> FortyKeys() {
  std::vector<pc::BiosKey> ks;
  for (int i = 0; i < 40; ++i)
    ks.push_back(i % 3 == 0 ? pc::keys::F(1 + i % 10)
                            : pc::BiosKey{static_cast<std::uint8_t>('A' + i), 0});
  return ks;
}

// The beeps sounded so far.
inline std::size_t Beeps() {
  return pc::TheHardware().tone_log.size();
}

}  // namespace typedkeys
