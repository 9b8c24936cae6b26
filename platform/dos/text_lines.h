// Internal to platform/dos: cuts the bytes of a DOS text file, given piece by
// piece, into lines. A line ends at LF or CR LF; a CR followed by anything
// else is a character of its line; Ctrl-Z (1Ah) ends the text. At most 255
// characters of a line are kept, the rest of that line is skipped. The state
// between pieces is a few bytes, so a reader needs only a fixed buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/cp866.h"

namespace pc::dosfs {

inline constexpr std::uint8_t kCtrlZ = 0x1A;

class LineSplitter {
 public:
  enum class Event {
    kNeedMore,  // the piece is used up in the middle of a line
    kLine,      // a line ended: line() holds it, pos is just after its end
    kEnd,       // Ctrl-Z: line() holds the text before it, pos is just after it
  };

  // Scans data from pos. After kLine or kEnd the next Scan starts a new line.
  Event Scan(std::span<const std::uint8_t> data, std::size_t& pos);
  // The input ended (no Ctrl-Z): completes the unfinished line, if any, in
  // line(); false when nothing of a line was seen.
  bool Finish();
  const ShortString& line() const { return line_; }

 private:
  ShortString line_;
  bool started_ = false;     // a byte of the current line was seen
  bool pending_cr_ = false;  // the previous byte was a CR: a line end if LF follows
  bool done_ = false;        // the last event ended a line; the next byte starts one
};

}  // namespace pc::dosfs
