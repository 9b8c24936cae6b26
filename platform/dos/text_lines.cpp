#include "platform/dos/text_lines.h"

#include <cstring>

namespace pc::dosfs {

LineSplitter::Event LineSplitter::Scan(std::span<const std::uint8_t> data, std::size_t& pos) {
  if (done_) {
    line_ = ShortString();
    started_ = false;
    done_ = false;
  }
  while (pos < data.size()) {
    if (line_.size() == ShortString::kMax) {
      // The line is full: only its end matters (a LF, CR LF or not), or a
      // Ctrl-Z. Gigabytes of a line are passed over at memchr's speed.
      pending_cr_ = false;
      started_ = true;
      const std::uint8_t* from = data.data() + pos;
      const std::size_t left = data.size() - pos;
      const void* lf = std::memchr(from, '\n', left);
      const std::size_t to_lf =
          lf ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - from) : left;
      const void* eof = std::memchr(from, kCtrlZ, to_lf);
      pos += eof ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(eof) - from) : to_lf;
      if (pos == data.size()) break;
    }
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
