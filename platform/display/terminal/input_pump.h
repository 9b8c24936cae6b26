// The input pump: what the terminal sends, read, decoded (input_decoder.h)
// and delivered into the input sink of the call at work, with the time
// handed in by the caller, so that the Esc timeout is the caller's clock.
//
// - Keys go to the sink's TypeKey (past a full BIOS buffer into the queue
//   behind it). Control sequences that name no key go to the terminal's
//   capabilities (capabilities.h), where the replies to its queries are read.
// - Mouse reports go to the driver while it is installed: at the cell in
//   text mode, at the page pixel under the cell's middle over graphics (as
//   the graphics screen places the picture). Motion while button changes
//   still wait for the program is left out, so that a burst of motion cannot
//   push a click out of the driver's queue. When graphics ends, the driver
//   gets the cell the mouse is on (PlacePointerAfterGraphics), as the
//   page's pixel need not be that cell.
// - The Esc timeout: bytes that may begin a longer sequence (a lone Esc,
//   Esc and a letter, half a sequence) are held; once kEscTimeout has passed
//   since the last byte with nothing more, they are taken as they stand
//   (Tick): an Esc 24 ms before the next letter is Alt with it, 25 ms before
//   it is the Esc key.
// - A read that finds the device gone (hung up) stops the program as SIGHUP
//   does, and nothing more is read.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/terminal/capabilities.h"
#include "platform/display/terminal/input_decoder.h"
#include "platform/frontend.h"

namespace pc::term {

// Where a mouse report over graphics lands: the page pixel under the middle
// of a 1-based cell.
class PagePointer {
 public:
  virtual ~PagePointer() = default;
  virtual std::pair<int, int> PixelAt(int column, int row) const = 0;
};

class InputPump {
 public:
  using Clock = std::chrono::steady_clock;

  // Replies go to `capabilities`, which outlives the pump.
  explicit InputPump(Capabilities& capabilities) : capabilities_(capabilities) {}

  // The terminal description's key sequences, before the first bytes.
  void UseKeys(std::vector<KeySequence> terminfo_keys);

  // Where the call at work delivers: its sink, and over graphics (page not
  // null) the page's pixels.
  struct Target {
    InputSink& sink;
    const PagePointer* page = nullptr;
  };

  // Reads what the device has, once. True when keys or mouse changes came
  // of it, or the device is gone.
  bool Read(int fd, Clock::time_point now, const Target& target);
  // Bytes that arrived at `now`, decoded and delivered. True when keys or
  // mouse changes came of them.
  bool Take(std::span<const std::uint8_t> bytes, Clock::time_point now, const Target& target);
  // When the held bytes are due to be taken as they stand; nullopt when
  // none are held.
  std::optional<Clock::time_point> FlushDue() const;
  // Takes the held bytes as they stand when they are due at `now`. True
  // when keys or mouse changes came of them.
  bool Tick(Clock::time_point now, const Target& target);

  // Graphics ended while the mouse had moved over it: the driver gets the
  // cell of the latest mouse report.
  void PlacePointerAfterGraphics(InputSink& sink);

  // The device hung up.
  bool InputGone() const { return input_gone_; }

 private:
  bool Deliver(const Target& target);

  Capabilities& capabilities_;
  KeyDecoder decoder_;
  std::vector<InputEvent> events_;
  std::vector<std::string> answers_;
  Clock::time_point last_byte_{};
  bool input_gone_ = false;
  unsigned last_buttons_ = 0;
  int mouse_column_ = 1, mouse_row_ = 1;  // the cell of the latest mouse report
  bool pointer_after_graphics_ = false;   // that report came over graphics
};

}  // namespace pc::term
