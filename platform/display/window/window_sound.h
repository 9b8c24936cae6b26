// The PC speaker as sound samples: a square wave at the tone's frequency for
// its duration, as the timer's square-wave output drives the speaker.
//
// Decisions: 16-bit signed mono samples; the wave keeps its phase from one
// tone to the next one of a run (no click where two tones meet); a frequency
// of 0, or one above half the sample rate (which the samples cannot carry),
// is silence of the same duration.
#pragma once

#include <cstdint>
#include <vector>

namespace pc::win {

inline constexpr int kSampleRate = 48000;
inline constexpr std::int16_t kToneAmplitude = 6000;  // about a fifth of full scale

class SquareWave {
 public:
  explicit SquareWave(int sample_rate = kSampleRate) : rate_(sample_rate) {}
  // The samples of one tone: duration_ms * rate / 1000 of them.
  std::vector<std::int16_t> Tone(unsigned frequency_hz, unsigned duration_ms);

 private:
  int rate_;
  // Position within a period, in units of 1/rate of a period (0 .. rate-1):
  // exact for every whole frequency, so the average frequency never drifts.
  std::uint64_t phase_ = 0;
};

}  // namespace pc::win
