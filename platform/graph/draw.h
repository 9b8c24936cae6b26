// Internal to platform/graph: what the library's files share. The active
// page's pixels, pattern spans, the checks every drawing call makes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/graph/graph.h"
#include "platform/graph/state.h"
#include "platform/machine.h"

namespace pc::graph {

inline GraphLibState& Lib() {
  return TheHardware().graph.lib;
}
inline EgaState& Ega() {
  return TheHardware().graph.ega;
}

// Start of a drawing call: false (and kGrNoInitGraph) outside graphics;
// otherwise puts the adapter's registers back to the driver's values.
bool BeginDrawing();

// Drawing work, in the units of DrawingWork (graph.h). A loop adds up what it
// did and counts it once, at its end or every so often. Every
// kStopPointWork units the work passes a stop point (platform/poll.h), where
// a stop request halts the program.
void PassStopPoint();
inline void Work(std::uint64_t units) {
  GraphLibState& g = Lib();
  g.work += units;
  if (g.work >= g.next_stop_point) PassStopPoint();
}
// What the steps of drawing cost in those units, besides the pixels put on a
// line and the bytes of a span.
inline constexpr std::uint64_t kLineWork = 32;   // a line's set-up, unless wholly beyond an edge
inline constexpr std::uint64_t kStrokeWork = 4;  // a stroke of a character placed
inline constexpr std::uint64_t kSpanWork = 8;    // a span's set-up
inline constexpr std::uint64_t kOutlineStepWork = 2;  // a point of an arc's outline walked
inline constexpr std::uint64_t kAngleWork = 16;  // an angle taken (a point on the screen, a cut)
inline constexpr std::uint64_t kRowWork = 80;    // a page row read or painted by a flood fill
inline constexpr std::uint64_t kSeedWork = 16;   // a flood fill's seed taken

// A 16-bit Integer argument: the value modulo 65536, as -32768..32767.
constexpr int Wrap16(int v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}
// A 16-bit Word argument: 0..65535.
constexpr int WrapWord(int v) {
  return static_cast<std::uint16_t>(v);
}

int ScreenHeight();  // 350 in mode 1, 200 in mode 0
inline constexpr int kScreenWidth = kPageWidth;

// Pixels of the active page; off-screen points are skipped (Plot) or read as
// 0 (Peek).
void Plot(int x, int y, int colour);
int Peek(int x, int y);

// The 8 pattern bytes of the current fill style.
FillPatternType CurrentPattern();
// Fills pixels x1..x2 of line y (clipped) with the current fill pattern and
// colour; set bits the fill colour, clear bits the background (0).
void FillSpan(int y, int x1, int x2);

// A line in the current colour and thickness with the given 16-bit pattern
// (from its first pixel); StyledLine uses the current line style's pattern.
void PatternedLine(int x1, int y1, int x2, int y2, std::uint16_t pattern);
void StyledLine(int x1, int y1, int x2, int y2);
// A solid line of thickness 1 in the given colour, between points that are
// not wrapped to 16 bits (stroked text at huge sizes).
void PlainLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int colour);

// The stroked font of an installed font number, read from its file on first
// use; null (and Lib().result set) when the file is missing or damaged.
const StrokeFont* StrokeFontFor(int font);
// Forgets failed loads so that the next selection tries the file again.
void RetryFailedFonts();

}  // namespace pc::graph
