/*
 * Keeps the time of day on the screen, on text and graphics screens alike. SetClock and ClockOff
 * just change the shared state in TheTextUi(); RefreshClock, called on each poll, compares the new
 * text with the one last shown and picks the drawing routine.
 */
#include "tui/clock.h"

#include "platform/dos/clock.h"
#include "platform/graph/graph.h"
#include "platform/text/video.h"
#include "tui/screen.h"
#include "tui/state.h"

namespace tui {

namespace {

constexpr std::size_t kClockWidth = 8;

void DrawTextClock(const pc::ShortString& text) {
  const ClockState& clock = TheTextUi().clock;
  const auto attr = static_cast<std::uint8_t>(clock.paper * 16 + clock.ink);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Two bytes a cell, 160 a row: column 72, row 1 puts the first character at offset 144 and its
    // attribute at 145. A negative offset, as row 0 can give, is skipped because the cast to
    // unsigned would turn it into a huge address.
    const std::int64_t offset =
        (static_cast<std::int64_t>(clock.row) - 1) * 160 +
        (static_cast<std::int64_t>(clock.column) + static_cast<std::int64_t>(i)) * 2;
    if (offset < 0) continue;
    pc::PokeVideo(static_cast<std::uint32_t>(offset), text[i]);
    pc::PokeVideo(static_cast<std::uint32_t>(offset + 1), attr);
  }
}

}  // namespace

void SetClock(std::int16_t column, std::int16_t row, std::int16_t ink, std::int16_t paper) {
  ClockState& clock = TheTextUi().clock;
  clock.column = column;
  clock.row = row;
  clock.ink = ink;
  clock.paper = paper;
}

void ClockOff() {
  ClockState& clock = TheTextUi().clock;
  clock.column = 0;
  clock.shown = {};
}

pc::ShortString ClockText(int hour, int minute, int second) {
  // The blanks wipe what a longer text left behind: "12:59:59" is followed by "13:0:0  ".
  pc::ShortString t =
      IntToText(hour) + ":"_cp + IntToText(minute) + ":"_cp + IntToText(second) + "       "_cp;
  t.Truncate(kClockWidth);
  return t;
}

void RefreshClock() {
  ClockState& clock = TheTextUi().clock;
  if (clock.column == 0) return;
  const pc::TimeOfDay now = pc::GetTime();
  const pc::ShortString t = ClockText(now.hour, now.minute, now.second);
  if (t == clock.shown) return;
  clock.shown = t;
  if (pc::GetGraphMode() < 0) {
    DrawTextClock(t);
  } else {
    DrawGraphicsClock(t);
  }
}

void DrawGraphicsClock(const pc::ShortString& text) {
  const ClockState& clock = TheTextUi().clock;
  const int x = clock.column, y = clock.row;
  // The style must be set before the bar is sized, since TextWidth and TextHeight measure in the
  // current style.
  pc::SetTextStyle(pc::kDefaultFont, pc::kHorizDir, 0);
  pc::SetFillStyle(pc::kSolidFill, clock.paper);
  pc::SetColor(clock.ink);
  pc::Bar(x - 2, y - 2, x + pc::TextWidth(text), y + pc::TextHeight(text));
  pc::OutTextXY(x, y, text);
}

}  // namespace tui
