#include "platform/display/terminal/input_pump.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/poll.h"

namespace pc::term {

void InputPump::UseKeys(std::vector<KeySequence> terminfo_keys) {
  decoder_ = KeyDecoder(std::move(terminfo_keys));
}

bool InputPump::Read(int fd, Clock::time_point now, const Target& target) {
  if (input_gone_) return false;
  std::array<std::uint8_t, 4096> buf;
  const ssize_t n = read(fd, buf.data(), buf.size());
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
    // The terminal is gone (hung up): the program stops as at SIGHUP.
    input_gone_ = true;
    RequestStop(SIGHUP);
    return true;
  }
  if (n < 0) return false;
  return Take(std::span(buf.data(), static_cast<std::size_t>(n)), now, target);
}

bool InputPump::Take(std::span<const std::uint8_t> bytes, Clock::time_point now,
                     const Target& target) {
  last_byte_ = now;
  events_.clear();
  decoder_.Feed(bytes, events_, &answers_);
  return Deliver(target);
}

std::optional<InputPump::Clock::time_point> InputPump::FlushDue() const {
  if (!decoder_.Pending()) return std::nullopt;
  return last_byte_ + kEscTimeout;
}

bool InputPump::Tick(Clock::time_point now, const Target& target) {
  if (!decoder_.Pending() || now - last_byte_ < kEscTimeout) return false;
  events_.clear();
  decoder_.Flush(events_, &answers_);
  return Deliver(target);
}

bool InputPump::Deliver(const Target& target) {
  for (const std::string& answer : answers_) capabilities_.Take(answer);
  answers_.clear();
  InputSink& sink = target.sink;
  bool any = false;
  for (const InputEvent& e : events_) {
    if (const auto* k = std::get_if<BiosKey>(&e)) {
      // Past a full BIOS buffer the key waits in the platform's queue.
      any |= sink.TypeKey(*k);
    } else if (const auto* m = std::get_if<MouseReport>(&e)) {
      if (!sink.MouseInstalled()) continue;
      // Where the mouse really is; over graphics the driver only gets the
      // page pixel, which need not be the cell when the text comes back.
      mouse_column_ = m->column;
      mouse_row_ = m->row;
      pointer_after_graphics_ = target.page != nullptr;
      if (m->buttons == last_buttons_ && sink.MouseChangesWaiting()) continue;
      if (target.page) {
        // Driver units are pixels: the page pixel under the cell's middle.
        const auto [x, y] = target.page->PixelAt(m->column, m->row);
        sink.MouseChange(x, y, m->buttons);
      } else {
        sink.MouseChangeAtCell(m->column, m->row, m->buttons);
      }
      last_buttons_ = m->buttons;
      any = true;
    }
  }
  return any;
}

void InputPump::PlacePointerAfterGraphics(InputSink& sink) {
  if (!pointer_after_graphics_) return;
  pointer_after_graphics_ = false;
  if (sink.MouseInstalled()) sink.MouseChangeAtCell(mouse_column_, mouse_row_, last_buttons_);
}

}  // namespace pc::term
