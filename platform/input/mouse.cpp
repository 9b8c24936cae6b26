#include "platform/input/mouse.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/poll.h"

namespace pc {

namespace {
// The virtual screen's height: 25 rows of 8 units in text mode, 350 pixels
// (25 rows of 14) in graphics. Both are 640 wide.
constexpr int kTextHeight = 200;
constexpr int kGraphicsHeight = 350;
constexpr int kTextCellHeight = 8;
constexpr int kGraphicsCellHeight = 14;

struct Point {
  int x, y;
};

// Clipped to the mode's range; in text mode on a cell's top left unit.
Point InRange(Point p, bool graphics) {
  if (graphics) return {std::clamp(p.x, 0, 639), std::clamp(p.y, 0, kGraphicsHeight - 1)};
  return {std::clamp(p.x, 0, 632) & ~7, std::clamp(p.y, 0, 192) & ~7};
}

// The same place of the screen in the other mode's units.
Point IntoMode(Point p, bool graphics) {
  if (graphics) return InRange({p.x, p.y * kGraphicsHeight / kTextHeight}, true);
  return InRange({p.x, p.y * kTextHeight / kGraphicsHeight}, false);
}

void ApplyQueued() {
  Hardware& m = TheHardware();
  MouseDriverState& d = m.mouse;
  const std::uint64_t tick = PollTick();
  // Two whole ticks passed without a query: the program was not looking at
  // the mouse (one such tick is a key read between two looks), and what
  // changed before this tick is simply where the mouse now is and which
  // buttons are down.
  if (d.queried_at_tick + 2 < tick) {
    while (!d.queue.empty() && d.queue.front().tick < tick) {
      d.x = d.queue.front().x;
      d.y = d.queue.front().y;
      d.buttons = d.queue.front().buttons;
      d.queue.pop_front();
      ++m.video_generation;
    }
  }
  d.queried_at_tick = tick;
  if (d.queue.empty() || d.applied_at_tick == tick) return;
  const MouseChange c = d.queue.front();
  d.queue.pop_front();
  d.x = c.x;
  d.y = c.y;
  d.buttons = c.buttons;
  d.applied_at_tick = PollTick();
}
}  // namespace

MouseResetResult MouseDriverReset() {
  Hardware& m = TheHardware();
  if (!m.mouse.installed) return {0, 0};
  m.mouse.show_counter = -1;
  m.mouse.x = m.graphics_active ? 320 : 320;
  m.mouse.y = m.graphics_active ? 175 : 96;
  ++m.video_generation;
  return {0xFFFF, 2};
}

void MouseDriverShow() {
  MouseDriverState& d = TheHardware().mouse;
  if (!d.installed) return;
  if (d.show_counter < 0) ++d.show_counter;
  ++TheHardware().video_generation;
}

void MouseDriverHide() {
  MouseDriverState& d = TheHardware().mouse;
  if (!d.installed) return;
  --d.show_counter;
  ++TheHardware().video_generation;
}

MouseQueryResult MouseDriverQuery() {
  Hardware& m = TheHardware();
  if (!m.mouse.installed) return {0, 0, 0};
  PollInput(PollKind::kMouseQuery, false);
  ApplyQueued();
  return {static_cast<std::uint16_t>(m.mouse.buttons), static_cast<std::uint16_t>(m.mouse.x),
          static_cast<std::uint16_t>(m.mouse.y)};
}

void MouseInstallDriver(bool installed) {
  TheHardware().mouse.installed = installed;
}
bool MouseDriverInstalled() {
  return TheHardware().mouse.installed;
}

bool MousePointerVisible() {
  const MouseDriverState& d = TheHardware().mouse;
  return d.installed && d.show_counter == 0;
}

void MouseQueueChange(int x, int y, unsigned buttons) {
  MouseDriverState& d = TheHardware().mouse;
  if (!d.installed) return;
  const Point p = InRange({x, y}, TheHardware().graphics_active);
  x = p.x;
  y = p.y;
  // A change of position alone while the queue is empty moves the pointer at
  // once; button changes keep their order.
  if (d.queue.empty() && buttons == d.buttons) {
    d.x = x;
    d.y = y;
    ++TheHardware().video_generation;
    return;
  }
  if (d.queue.size() >= 64) d.queue.pop_front();
  d.queue.push_back({x, y, buttons & 7u, PollTick()});
}

void MouseQueueChangeAtCell(int column, int row, unsigned buttons) {
  const int cell_height = TheHardware().graphics_active ? kGraphicsCellHeight : kTextCellHeight;
  MouseQueueChange((column - 1) * 8, (row - 1) * cell_height, buttons);
}

void MouseVideoModeChanged(bool was_graphics) {
  Hardware& m = TheHardware();
  const bool graphics = m.graphics_active;
  if (graphics == was_graphics) return;
  MouseDriverState& d = m.mouse;
  const Point at = IntoMode({d.x, d.y}, graphics);
  d.x = at.x;
  d.y = at.y;
  // Changes the program has not seen yet were made on the old screen.
  for (MouseChange& c : d.queue) {
    const Point p = IntoMode({c.x, c.y}, graphics);
    c.x = p.x;
    c.y = p.y;
  }
  ++m.video_generation;
}

int MousePositionX() {
  return TheHardware().mouse.x;
}
int MousePositionY() {
  return TheHardware().mouse.y;
}

}  // namespace pc
