#include "platform/input/mouse.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/poll.h"

namespace pc {

namespace {
int MaxX() {
  return TheHardware().graphics_active ? 639 : 632;
}
int MaxY() {
  return TheHardware().graphics_active ? 349 : 192;
}

void ApplyQueued() {
  Hardware& m = TheHardware();
  MouseDriverState& d = m.mouse;
  if (d.queue.empty() || d.applied_at_tick == PollTick()) return;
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
  x = std::clamp(x, 0, MaxX());
  y = std::clamp(y, 0, MaxY());
  if (!TheHardware().graphics_active) {
    x &= ~7;
    y &= ~7;
  }
  // A change of position alone while the queue is empty moves the pointer at
  // once; button changes keep their order.
  if (d.queue.empty() && buttons == d.buttons) {
    d.x = x;
    d.y = y;
    ++TheHardware().video_generation;
    return;
  }
  if (d.queue.size() >= 64) d.queue.pop_front();
  d.queue.push_back({x, y, buttons & 7u});
}

void MouseQueueChangeAtCell(int column, int row, unsigned buttons) {
  MouseQueueChange((column - 1) * 8, (row - 1) * 8, buttons);
}

int MousePositionX() {
  return TheHardware().mouse.x;
}
int MousePositionY() {
  return TheHardware().mouse.y;
}

}  // namespace pc
