// Internal to the idle effect: the random generator, the star table, the
// sparkle and the drawing of one frame on the drawing page.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace gfx::idle {

// A linear congruential generator (seed x 134775813 + 1, 32 bits); Random(n)
// takes the high part of seed x n, so it gives 0..n - 1 (0 when n <= 0).
void Randomize();  // seed from the time of day
void SetRandomSeed(std::uint32_t seed);
int Random(int n);

struct Star {
  std::int16_t x = 0, y = 0;
  std::int16_t colour = 0;
};

struct Sparkle {
  std::int16_t x = 0, y = 0;
  std::uint16_t rings = 0;  // 0: no sparkle
};

inline constexpr std::uint16_t kSparkleRings = 14;

// A new random place inside the screen and a colour 8, 15 or 7; the pixel
// there is set to 7 whatever the colour.
void PlaceStar(Star& star);

// One frame on the drawing page: cleared, each star placed anew when it has
// left the screen or else moved away from the centre and drawn, perhaps a new
// sparkle, and the sparkle's rings.
void DrawFrame(std::span<Star> stars, Sparkle& sparkle);

}  // namespace gfx::idle
