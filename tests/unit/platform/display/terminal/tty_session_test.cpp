// The tty session on a pseudo-terminal of the test's own: raw mode while it
// holds the terminal, the modes given back as found on a stop and at the
// end, the signal handlers ours only while it is open, and a clean failure
// without a terminal.
#include "platform/display/terminal/tty_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/env.h"

namespace {

using pc::term::TtySession;

// A pseudo-terminal: the session opens the slave by its name; the test
// reads what it writes from the master.
class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    name_ = ptsname(master_);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The slave stays open here, so its modes can be read after the session.
    slave_ = open(name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  ~Pty() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool Ok() const { return slave_ >= 0; }
  const char* Name() const { return name_.c_str(); }
  termios Modes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  // What the session wrote since the last call.
  std::string Output() const {
    std::string out;
    char buf[4096];
    for (;;) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  void SetSize(unsigned short columns, unsigned short rows, unsigned short x_pixels,
               unsigned short y_pixels) const {
    winsize ws{};
    ws.ws_col = columns;
    ws.ws_row = rows;
    ws.ws_xpixel = x_pixels;
    ws.ws_ypixel = y_pixels;
    ioctl(master_, TIOCSWINSZ, &ws);
  }

 private:
  int master_ = -1, slave_ = -1;
  std::string name_;
};

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

std::string Escaped(std::string_view s) {
  std::string r;
  for (unsigned char c : s) {
    if (c == 0x1b) {
      r += "\\e";
    } else if (c < 0x20) {
      r += '^';
      r += static_cast<char>(c + 0x40);
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

bool Raw(const termios& t) {
  return (t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (t.c_iflag & (IXON | ICRNL)) == 0 &&
         t.c_cc[VMIN] == 1;
}

class TtySessionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty_.Ok()); }
  // xterm-256color: with 8 colours ncurses keeps a colour pair it never frees.
  testsupport::ScopedEnv term_{"TERM", "xterm-256color"};
  Pty pty_;
};

constexpr std::string_view kAlternateScreen = "\x1b[?1049h";
constexpr std::string_view kMainScreen = "\x1b[?1049l";

TEST_F(TtySessionTest, HoldsTheTerminalRawAndGivesItBackAsFound) {
  const termios before = pty_.Modes();
  ASSERT_FALSE(Raw(before)) << "a new terminal is in cooked mode";
  TtySession session;
  std::string error;
  ASSERT_TRUE(session.Open(error, pty_.Name())) << error;
  EXPECT_TRUE(session.IsOpen());
  EXPECT_TRUE(Raw(pty_.Modes()));
  EXPECT_NE(pty_.Output().find(kAlternateScreen), std::string::npos);

  // A stop: the modes and the main screen as found, then taken again.
  session.GiveBack();
  EXPECT_TRUE(SameModes(pty_.Modes(), before));
  EXPECT_NE(pty_.Output().find(kMainScreen), std::string::npos);
  session.TakeBack();
  session.Screen().Update();  // the repaint that follows
  EXPECT_TRUE(Raw(pty_.Modes()));

  session.SetMouseReporting(true);
  session.SetBracketedPaste(true);
  pty_.Output();
  session.Close();
  EXPECT_FALSE(session.IsOpen());
  EXPECT_TRUE(SameModes(pty_.Modes(), before));
  const std::string out = pty_.Output();
  EXPECT_NE(out.find(kMainScreen), std::string::npos);
  EXPECT_NE(out.find("\x1b[?1003l"), std::string::npos) << "mouse reporting off";
  EXPECT_NE(out.find("\x1b[?2004l"), std::string::npos) << "bracketed paste off";
  session.Close();
  EXPECT_EQ(pty_.Output(), "") << "a second close does nothing";
  EXPECT_TRUE(SameModes(pty_.Modes(), before));
  // What the program leaves goes to the terminal after the close.
  session.Write("left\n");
  EXPECT_NE(pty_.Output().find("left"), std::string::npos);
}

TEST_F(TtySessionTest, WithoutATerminalOpenFailsWithAMessage) {
  for (const char* device : {"/dev/null", "/nonexistent/tty"}) {
    TtySession session;
    std::string error;
    EXPECT_FALSE(session.Open(error, device));
    EXPECT_FALSE(session.IsOpen());
    EXPECT_NE(error.find(device), std::string::npos) << error;
    EXPECT_NE(error.find("KVALIKS_DISPLAY=headless"), std::string::npos) << error;
    EXPECT_EQ(session.Fd(), -1);
  }
  // A terminal of no known type is refused before anything is changed.
  const termios before = pty_.Modes();
  struct sigaction earlier {};
  sigaction(SIGWINCH, nullptr, &earlier);
  testsupport::ScopedEnv no_term("TERM", std::nullopt);
  TtySession session;
  std::string error;
  EXPECT_FALSE(session.Open(error, pty_.Name()));
  EXPECT_NE(error.find("TERM"), std::string::npos) << error;
  EXPECT_TRUE(SameModes(pty_.Modes(), before));
  struct sigaction now {};
  sigaction(SIGWINCH, nullptr, &now);
  EXPECT_EQ(now.sa_handler, earlier.sa_handler) << "the handlers put back";
}

TEST_F(TtySessionTest, TheSignalsAreOursWhileTheTerminalIsHeld) {
  struct sigaction earlier {};
  sigaction(SIGWINCH, nullptr, &earlier);
  TtySession session;
  std::string error;
  ASSERT_TRUE(session.Open(error, pty_.Name())) << error;
  struct sigaction now {};
  sigaction(SIGWINCH, nullptr, &now);
  EXPECT_NE(now.sa_handler, earlier.sa_handler);

  EXPECT_FALSE(session.TakeResize());
  raise(SIGWINCH);
  pollfd wake{session.WakeFd(), POLLIN, 0};
  EXPECT_EQ(poll(&wake, 1, 1000), 1) << "a wait for input ends";
  session.DrainWake();
  EXPECT_TRUE(session.TakeResize());
  EXPECT_FALSE(session.TakeResize()) << "told once";

  session.Close();
  sigaction(SIGWINCH, nullptr, &now);
  EXPECT_EQ(now.sa_handler, earlier.sa_handler);
}

TEST_F(TtySessionTest, TheCellSizeAsTheDeviceTellsIt) {
  TtySession session;
  std::string error;
  EXPECT_EQ(session.DeviceCellSize(), std::nullopt) << "closed";
  ASSERT_TRUE(session.Open(error, pty_.Name())) << error;
  EXPECT_EQ(session.DeviceCellSize(), std::nullopt) << "no pixels told";
  pty_.SetSize(80, 25, 800, 500);
  EXPECT_EQ(session.DeviceCellSize(), (std::pair{10, 20}));
  pty_.SetSize(100, 30, 0, 600);
  EXPECT_EQ(session.DeviceCellSize(), std::nullopt);
  session.Close();
}

}  // namespace

namespace {

// Where the output leaves the cursor, as far as every terminal agrees: a
// character written in the last column leaves the cursor where terminals
// differ (on that column, or past it waiting to wrap), so from there only an
// absolute position is sound. Returns what went wrong, empty when nothing.
std::string UnsureMoves(std::string_view out, int columns) {
  bool known = false;
  int column = 1;
  std::size_t i = 0;
  auto fault = [&](std::string_view what) {
    return std::string(what) + " at byte " + std::to_string(i) + " of " +
           std::to_string(out.size());
  };
  while (i < out.size()) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c == 0x1b && i + 1 < out.size() && out[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7e)) ++end;
      if (end >= out.size()) return fault("a cut sequence");
      const std::string params(out.substr(i + 2, end - i - 2));
      const char final = out[end];
      const bool private_mode = !params.empty() && params[0] == '?';
      int n = 1;
      if (!params.empty() && !private_mode) n = std::max(1, std::atoi(params.c_str()));
      const std::size_t semicolon = params.find(';');
      if (!private_mode && (final == 'H' || final == 'f')) {
        known = true;
        column =
            semicolon == std::string::npos ? 1 : std::max(1, std::atoi(&params[semicolon + 1]));
      } else if (!private_mode && (final == 'G' || final == '`')) {
        known = true;
        column = n;
      } else if (!private_mode && (final == 'C' || final == 'D' || final == 'a' || final == 'b')) {
        if (!known) return fault("a relative move from an unsure column");
        column += final == 'D' ? -n : n;
        if (column >= columns) known = false;
      }
      i = end + 1;
    } else if (c == 0x1b) {
      i += 2;
      if (i < out.size() + 1 && (out[i - 1] == '(' || out[i - 1] == ')')) ++i;
    } else if (c == '\r') {
      known = true;
      column = 1;
      ++i;
    } else if (c == '\b' || c == '\t') {
      if (!known) return fault("a relative move from an unsure column");
      column = c == '\b' ? column - 1 : column + 8 - (column - 1) % 8;
      ++i;
    } else if (c < 0x20 || c == 0x7f) {
      ++i;
    } else {
      if (!known) return fault("a character at an unsure column");
      if (column >= columns) known = false;
      ++column;
      ++i;
      while (i < out.size() && (static_cast<unsigned char>(out[i]) & 0xc0) == 0x80) ++i;
    }
  }
  return {};
}

TEST_F(TtySessionTest, NothingMovesRelativelyFromTheLastColumn) {
  struct Step {
    int column, row;  // 0-based, as the screen takes them
    const char* text;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;  // each one update
    bool cursor_shown;
  };
  const Case cases[] = {
      {"a clock in the bottom corner, seconds then minutes",
       {{72, 24, "09:05:57"}, {72, 24, "09:05:58"}, {72, 24, "09:06:00"}, {72, 24, "09:06:01"}},
       false},
      {"the corner, then the start of the same row",
       {{79, 24, "x"}, {0, 24, "y"}, {79, 24, "z"}},
       false},
      {"the corner with the cursor shown on that row",
       {{72, 24, "09:05:57"}, {72, 24, "09:05:58"}, {72, 24, "09:06:00"}},
       true},
      {"the last column of another row", {{72, 9, "09:05:57"}, {72, 9, "09:06:00"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TtySession session;
    std::string error;
    ASSERT_TRUE(session.Open(error, pty_.Name())) << error;
    pc::term::TerminalScreen& screen = session.Screen();
    screen.SetCursor(
        c.cursor_shown ? pc::term::CursorShape::kUnderline : pc::term::CursorShape::kHidden, 75,
        24);
    screen.Update();
    pty_.Output();
    // The stream starts from an absolute place; every update follows on.
    std::string out = "\x1b[1;1H";
    for (const Step& s : c.steps) {
      screen.PutText(s.column, s.row, s.text, 0x07);
      screen.Update();
      out += pty_.Output();
    }
    EXPECT_EQ(UnsureMoves(out, 80), "") << Escaped(out);
    session.Close();
    pty_.Output();
  }
}

}  // namespace
