#include "tui/hot_areas.h"

#include <algorithm>

#include "platform/text/console.h"
#include "tui/mouse.h"

namespace tui {

HotLabelTable HotLabels;
HotZoneTable HotZones;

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
  HotLabels.count = 0;
}

void WriteHotLabel(const pc::ShortString& text) {
  const std::size_t n = InUse(HotLabels.count);
  if (n < HotLabels.entries.size()) {
    const int column = pc::ConsoleWhereX();
    const int row = pc::ConsoleWhereY();
    HotLabels.entries[n] = {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                            static_cast<std::int16_t>(column + static_cast<int>(text.size()) - 1),
                            static_cast<std::int16_t>(row)};
    HotLabels.count = static_cast<int>(n) + 1;
  }
  MouseHide();
  pc::ConsoleWrite(text);
  MouseShow();
}

KeyCode HotAreaCode(int column, int row) {
  for (std::size_t i = 0; i < InUse(HotZones.count); ++i)
    if (Holds(HotZones.entries[i], column, row)) return HotZones.entries[i].code;
  for (std::size_t i = 0; i < InUse(HotLabels.count); ++i)
    if (Holds(HotLabels.entries[i], column, row))
      return static_cast<KeyCode>(kHotLabelBase + static_cast<int>(i) + 1);
  return kKeyNone;
}

}  // namespace tui
