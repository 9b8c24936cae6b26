/*
 * Draws successive frames of a moving star field on the drawing page and makes the random numbers
 * they use. The seed sits in the toolkit's state, so star places, drift and colours come from one
 * sequence that the seed fixes. The caller seeds it, places its stars once, then asks for frame
 * after frame, keeping stars and sparkle in between because each frame works from the positions
 * the last one left.
 */
#include "graphics/idle_effect_frame.h"

#include "graphics/state.h"
#include "platform/dos/clock.h"
#include "platform/graph/graph.h"

namespace gfx::idle {

namespace {

void MoveStar(Star& star) {
  // Speed grows with distance from the centre: with GetMaxX 639, x = 469 is 150 from 319 and moves
  // 10 plus 0..3. A result off the screen is kept for DrawFrame to notice.
  const int x = star.x + (star.x - pc::GetMaxX() / 2) / 15 + Random(4);
  const int y = star.y + (star.y - pc::GetMaxY() / 2) / 15 + Random(4);
  star.x = static_cast<std::int16_t>(x);
  star.y = static_cast<std::int16_t>(y);
  pc::PutPixel(x, y, star.colour);
}

void DrawSparkle(Sparkle& s) {
  if (s.rings == 0) return;
  s.x = static_cast<std::int16_t>(s.x - (s.x - pc::GetMaxX() / 2) / 30);
  s.y = static_cast<std::int16_t>(s.y + (s.y - pc::GetMaxY() / 2) / 30);
  for (int k = 1; k <= s.rings; ++k) {
    const int colour = Random(14) + 1;
    const int d = 4 * k;
    const int x = s.x, y = s.y;
    pc::PutPixel(x + d, y + d, colour);
    pc::PutPixel(x, y + d, colour);
    pc::PutPixel(x + d, y, colour);
    pc::PutPixel(x, y - d, colour);
    pc::PutPixel(x - d, y, colour);
    pc::PutPixel(x - d, y - d, colour);
    pc::PutPixel(x - d, y + d, colour);
    pc::PutPixel(x + d, y - d, colour);
  }
  // One ring more each frame: 1 to 14 rings are drawn, then 0 ends the sparkle.
  s.rings = s.rings >= kSparkleRings ? 0 : static_cast<std::uint16_t>(s.rings + 1);
}

}  // namespace

void SetRandomSeed(std::uint32_t seed) {
  TheToolkit().star_seed = seed;
}

void Randomize() {
  const pc::TimeOfDay t = pc::GetTime();
  SetRandomSeed(static_cast<std::uint32_t>(((t.hour * 60u + t.minute) * 60u + t.second) * 100u +
                                           t.hundredths));
}

int Random(int n) {
  std::uint32_t& seed = TheToolkit().star_seed;
  seed = seed * 134775813u + 1u;
  if (n <= 0) return 0;
  return static_cast<int>((std::uint64_t{seed} * static_cast<std::uint32_t>(n)) >> 32);
}

void PlaceStar(Star& star) {
  star.x = static_cast<std::int16_t>(Random(pc::GetMaxX()));
  star.y = static_cast<std::int16_t>(Random(pc::GetMaxY()));
  static constexpr std::array<std::int16_t, 3> kColours = {8, 15, 7};
  star.colour = kColours[static_cast<std::size_t>(Random(3))];
  pc::PutPixel(star.x, star.y, 7);
}

void DrawFrame(std::span<Star> stars, Sparkle& sparkle) {
  pc::ClearDevice();
  for (Star& star : stars) {
    if (star.x > pc::GetMaxX() || star.x < 0 || star.y > pc::GetMaxY() || star.y < 0)
      PlaceStar(star);
    else
      MoveStar(star);
  }
  // One frame in ten on average starts a sparkle, cutting short one still growing.
  if (Random(10) == 2) {
    sparkle.rings = 1;
    sparkle.x = static_cast<std::int16_t>(Random(pc::GetMaxX()));
    sparkle.y = static_cast<std::int16_t>(Random(pc::GetMaxY()));
  }
  DrawSparkle(sparkle);
}

}  // namespace gfx::idle
