/*
 * Builds each tone sample by sample from a phase counter that lives on between calls.
 */
#include "platform/display/window/window_sound.h"

namespace pc::win {

std::vector<std::int16_t> SquareWave::Tone(unsigned frequency_hz, unsigned duration_ms) {
  const auto rate = static_cast<std::uint64_t>(rate_ > 0 ? rate_ : kSampleRate);
  const std::uint64_t count = std::uint64_t{duration_ms} * rate / 1000;
  std::vector<std::int16_t> out(static_cast<std::size_t>(count), 0);
  if (frequency_hz == 0 || 2 * std::uint64_t{frequency_hz} > rate) return out;
  for (std::int16_t& s : out) {
    s = phase_ < rate / 2 ? kToneAmplitude : static_cast<std::int16_t>(-kToneAmplitude);
    // At rate 48000, 1000 Hz wraps every 48 samples: from phase 0, 24 high, then 24 low.
    phase_ = (phase_ + frequency_hz) % rate;
  }
  return out;
}

}  // namespace pc::win
