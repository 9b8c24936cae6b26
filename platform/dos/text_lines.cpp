#include "platform/dos/text_lines.h"

namespace pc::dosfs {

LineSplitter::Event LineSplitter::Scan(std::span<const std::uint8_t> data, std::size_t& pos) {
  if (done_) {
    line_ = ShortString();
    started_ = false;
    done_ = false;
  }
  while (pos < data.size()) {
    const std::uint8_t c = data[pos++];
    started_ = true;
    if (pending_cr_) {
      pending_cr_ = false;
      if (c == '\n') {
        done_ = true;
        return Event::kLine;
      }
      line_.Push('\r');  // a lone CR belongs to the line
    }
    if (c == kCtrlZ) {
      done_ = true;
      return Event::kEnd;
    }
    if (c == '\n') {
      done_ = true;
      return Event::kLine;
    }
    if (c == '\r') {
      pending_cr_ = true;
      continue;
    }
    line_.Push(c);  // ignored once 255 characters are kept
  }
  return Event::kNeedMore;
}

bool LineSplitter::Finish() {
  if (done_) {
    line_ = ShortString();
    started_ = false;
    done_ = false;
  }
  if (pending_cr_) {
    pending_cr_ = false;
    line_.Push('\r');
  }
  done_ = true;
  return started_;
}

}  // namespace pc::dosfs
