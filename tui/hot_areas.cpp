/*
 * Turns a clicked text cell into a key code. WriteHotLabel records each text's rectangle as it
 * writes it, and HotAreaCode later searches the tables held in TheTextUi(), so the labels must be
 * cleared before a new set is written.
 */
#include "tui/hot_areas.h"

#include <algorithm>

#include "platform/text/console.h"
#include "tui/mouse.h"
#include "tui/state.h"

namespace tui {

namespace {

std::size_t InUse(int count) {
  return static_cast<std::size_t>(std::clamp(count, 0, kHotTableLength));
}

template <class Entry>
bool Holds(const Entry& e, int column, int row) {
  return e.left <= column && column <= e.right && e.top <= row && row <= e.bottom;
}

}  // namespace

void ClearHotLabels() {
  TheTextUi().hot_labels.count = 0;
}

void WriteHotLabel(const pc::ShortString& text) {
  HotLabelTable& labels = TheTextUi().hot_labels;
  const std::size_t n = InUse(labels.count);
  if (n < labels.entries.size()) {
    // The cursor is read before the text is written, because writing moves it. Four characters at
    // column 10 cover 10..13; an empty text gets right = left - 1 and so matches no cell.
    const int column = pc::ConsoleWhereX();
    const int row = pc::ConsoleWhereY();
    labels.entries[n] = {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                         static_cast<std::int16_t>(column + static_cast<int>(text.size()) - 1),
                         static_cast<std::int16_t>(row)};
    labels.count = static_cast<int>(n) + 1;
  }
  MouseHide();
  pc::ConsoleWrite(text);
  MouseShow();
}

KeyCode HotAreaCode(int column, int row) {
  const HotLabelTable& labels = TheTextUi().hot_labels;
  const HotZoneTable& zones = TheTextUi().hot_zones;
  for (std::size_t i = 0; i < InUse(zones.count); ++i)
    if (Holds(zones.entries[i], column, row)) return zones.entries[i].code;
  // The label's number is its place in the order of registration: entries[0] gives 301.
  for (std::size_t i = 0; i < InUse(labels.count); ++i)
    if (Holds(labels.entries[i], column, row))
      return static_cast<KeyCode>(kHotLabelBase + static_cast<int>(i) + 1);
  return kKeyNone;
}

}  // namespace tui
