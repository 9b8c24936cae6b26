// The idle timer and the effect's run: saving the screen, the frames until a
// key, and putting the screen back.
#include "graphics/idle_effect.h"

#include <algorithm>
#include <vector>

#include "graphics/idle_effect_frame.h"
#include "graphics/screen_image.h"
#include "graphics/state.h"
#include "graphics/toolkit.h"
#include "platform/dos/clock.h"
#include "platform/graph/graph.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/text/console.h"
#include "tui/keys.h"
#include "tui/screen.h"
#include "tui/windows.h"

namespace gfx {

using pc::operator""_cp;

namespace {

constexpr std::int32_t kSecondsPerDay = 24 * 3600;

std::int32_t SecondsSinceMidnight() {
  const pc::TimeOfDay t = pc::GetTime();
  return t.hour * 3600 + t.minute * 60 + t.second;
}

// Seconds from `since` to `now` on a clock that wraps at midnight.
std::int32_t Elapsed(std::int32_t since, std::int32_t now) {
  return ((now - since) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
}

constexpr ShortString kSavedScreenFile = "$$$.$$$"_cp;

void FailureTone() {
  tui::Tone(1000, 10);
}

void Animate(std::uint16_t star_count) {
  idle::Randomize();
  SetDrawPage(1);
  std::vector<idle::Star> stars(std::min(star_count, kMaxStars));
  for (idle::Star& star : stars) idle::PlaceStar(star);
  idle::Sparkle sparkle;
  do {
    idle::DrawFrame(stars, sparkle);
    CopyPageRect(0, 0, 79, pc::GetMaxY(), 1, 0, 0, 0);
    // The driver follows the mouse while the effect runs, so a click made
    // meanwhile is over when it ends instead of waiting for the program.
    pc::MouseDriverQuery();
  } while (!pc::KeyPressed());
  tui::FlushInput();
  pc::PutPixel(0, 0, 0);
}

void RunOnTextScreen(std::uint16_t star_count) {
  tui::ScreenRegion saved;
  tui::SaveRegion(1, 1, 80, 25, saved);
  StartGraphics();
  if (pc::GetGraphMode() < 0) {
    tui::FreeRegion(saved, 1, 1, 80, 25);
    return;
  }
  Animate(star_count);
  pc::CloseGraph();
  pc::ConsoleTextMode();
  tui::RestoreRegion(saved, 1, 1, 80, 25);
  tui::FreeRegion(saved, 1, 1, 80, 25);
  tui::ShowCursor(false);
}

void RunOnGraphicsScreen(std::uint16_t star_count) {
  if (SaveScreenImage(0, 0, 79, pc::GetMaxY(), 0, kSavedScreenFile) != kImageOk) FailureTone();
  pc::SetGraphMode(1);
  Animate(star_count);
  if (LoadScreenImage(kSavedScreenFile, 0, 0, 0, 1) != kImageOk) FailureTone();
  SetShownPage(0);
  SetDrawPage(0);
}

}  // namespace

void SetIdleSaver(std::uint16_t star_count, std::uint16_t timeout_seconds) {
  IdleSaverState& saver = TheToolkit().idle_saver;
  saver.star_count = star_count;
  saver.timeout = timeout_seconds;
  saver.last_activity = 0;
}

void IdleSaverTick(std::int16_t activity) {
  IdleSaverState& saver = TheToolkit().idle_saver;
  if (saver.timeout == 0) return;
  const std::int32_t now = SecondsSinceMidnight();
  if (activity != 0 || saver.last_activity == 0) saver.last_activity = now;
  if (Elapsed(saver.last_activity, now) >= saver.timeout) {
    RunIdleEffect(saver.star_count);
    saver.last_activity = SecondsSinceMidnight();
  }
}

void RunIdleEffect(std::uint16_t star_count) {
  if (pc::GetGraphMode() < 0)
    RunOnTextScreen(star_count);
  else
    RunOnGraphicsScreen(star_count);
}

}  // namespace gfx
