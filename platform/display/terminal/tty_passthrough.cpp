#include "platform/display/terminal/tty_passthrough.h"

#include <algorithm>

namespace pc::term {

void AppendWrapped(Multiplexer m, std::string_view bytes, std::string& out) {
  switch (m) {
    case Multiplexer::kNone:
      out += bytes;
      return;
    case Multiplexer::kTmux:
      out.reserve(out.size() + bytes.size() + 16 +
                  static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\x1b')));
      out += "\x1bPtmux;";
      for (char c : bytes) {
        if (c == '\x1b') out += '\x1b';
        out += c;
      }
      out += "\x1b\\";
      return;
    case Multiplexer::kScreen:
      out.reserve(out.size() + bytes.size() + (bytes.size() / kScreenPiece + 2) * 4);
      while (!bytes.empty()) {
        std::size_t n = std::min(kScreenPiece, bytes.size());
        // No ESC \ within a piece: it would end screen's string there.
        const std::size_t st = bytes.substr(0, n + 1).find("\x1b\\");
        if (st != std::string_view::npos && st < n) n = st + 1;
        out += "\x1bP";
        out += bytes.substr(0, n);
        out += "\x1b\\";
        bytes.remove_prefix(n);
      }
      return;
  }
}

}  // namespace pc::term
