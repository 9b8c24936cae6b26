// Bytes wrapped for a multiplexer's passthrough come out as they went in: a
// reader of each wrapping, over sequences with ESC \ in them and long ones.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/terminal/tty_passthrough.h"
#include "tests/support/image_stream_reader.h"

namespace {

using namespace pc::term;

// GNU screen's side: each ESC P ... ESC \ string hands on its content; the
// content must hold no ESC \ and be at most kScreenPiece bytes.
std::string UnwrapScreen(const std::string& s, std::string& error) {
  std::string out;
  std::size_t at = 0;
  while (at < s.size()) {
    if (s.compare(at, 2, "\x1bP") != 0) {
      error = "not a string at " + std::to_string(at);
      return out;
    }
    const std::size_t end = s.find("\x1b\\", at + 2);
    if (end == std::string::npos) {
      error = "unterminated";
      return out;
    }
    if (end - at - 2 > kScreenPiece) error = "piece too long";
    out += s.substr(at + 2, end - at - 2);
    at = end + 2;
  }
  return out;
}

TEST(Passthrough, EachWrappingGivesTheBytesBack) {
  const std::string kitty = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  std::string long_image = "\x1b[3;4H\x1b_Ga=T,m=1;" + std::string(3000, 'Q') + "\x1b\\";
  long_image += "\x1b_Gm=0;" + std::string(511, 'R') + "\x1b\\\x1b\\\x1b";
  for (const std::string& bytes : {kitty, long_image, std::string("\x1b\\"), std::string()}) {
    SCOPED_TRACE(bytes.size());
    std::string error, tmux, screen;
    AppendWrapped(Multiplexer::kTmux, bytes, tmux);
    EXPECT_EQ(termtest::Unwrap(tmux, error), bytes);
    AppendWrapped(Multiplexer::kScreen, bytes, screen);
    EXPECT_EQ(UnwrapScreen(screen, error), bytes);
    EXPECT_EQ(error, "");
    std::string none = "x";
    AppendWrapped(Multiplexer::kNone, bytes, none);
    EXPECT_EQ(none, "x" + bytes);
  }
}

}  // namespace
