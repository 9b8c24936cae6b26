#include "platform/display/terminal/tty_screen.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/cp866.h"

// Last: curses.h defines macros (timeout, scroll, ...) that collide with C++ names.
#include <curses.h>

namespace pc::term {

namespace {

constexpr std::string_view kMouseOn = "\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
constexpr std::string_view kUserCursorShape = "\x1b[0 q";
// Bracketed paste: terminals without it ignore the mode.
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";

bool Utf8Locale() {
  const char* cs = nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

// ncursesw writes UTF-8 only in a UTF-8 locale: the user's, else C.UTF-8.
bool EnsureUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (Utf8Locale()) return true;
  std::setlocale(LC_CTYPE, "C.UTF-8");
  return Utf8Locale();
}

std::string Capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

}  // namespace

struct TerminalScreen::Impl {
  SCREEN* screen = nullptr;
  FILE* out = nullptr;
  FILE* in = nullptr;
  int fd = -1;
  ColourDepth depth = ColourDepth::k8;
  bool colour = false;
  int pairs = 0;
  bool linux_console = false;  // no DECSCUSR: the shape comes from curs_set
  int visibility_sent = -1;
  int style_sent = -1;  // DECSCUSR parameter last sent
  bool mouse_sent = false;
  bool paste_sent = false;
  CursorShape shape = CursorShape::kUnderline;
  int cursor_column = 0, cursor_row = 0;
  // The bottom right cell was drawn since the last Update (see Update).
  bool corner_drawn = false;
  std::array<wchar_t, 256> glyphs{};
  // The colour pairs made so far (PairNumber gives at most kPairsNeeded16 - 1).
  std::array<bool, kPairsNeeded16> pair_made{};
  // The cells drawn in SGR of our own (own_cells): as they should look, as
  // the terminal shows them, and whether the terminal's are to be forgotten.
  struct OwnCell {
    wchar_t glyph = L' ';
    std::uint8_t attr = 0x07;
    bool operator==(const OwnCell&) const = default;
  };
  bool own_cells = false;
  std::vector<OwnCell> wanted, shown;
  bool shown_forgotten = true;

  void ResizeOwnCells() {
    const auto cells = static_cast<std::size_t>(std::max(LINES, 0) * std::max(COLS, 0));
    wanted.assign(cells, {});
    shown.assign(cells, {});
    shown_forgotten = true;
  }

  // What changed since the last call, each run after an absolute cursor
  // move, the cursor placed at the end; the default rendition after.
  std::string OwnCellBytes(bool cursor_visible) {
    std::string bytes;
    int attr_sent = -1;
    for (int r = 0; r < LINES; ++r) {
      bool in_run = false;
      for (int c = 0; c < COLS; ++c) {
        const std::size_t at = static_cast<std::size_t>(r * COLS + c);
        if (at >= wanted.size()) break;
        if (!shown_forgotten && shown[at] == wanted[at]) {
          in_run = false;
          continue;
        }
        if (!in_run) {
          bytes += "\x1b[" + std::to_string(r + 1) + ';' + std::to_string(c + 1) + 'H';
          in_run = true;
        }
        if (wanted[at].attr != attr_sent) {
          bytes += AttributeSgr(wanted[at].attr, depth);
          attr_sent = wanted[at].attr;
        }
        AppendUtf8(bytes, static_cast<char32_t>(wanted[at].glyph));
        shown[at] = wanted[at];
      }
    }
    shown_forgotten = false;
    if (!bytes.empty()) bytes += "\x1b[0m";
    if (cursor_visible)
      bytes +=
          "\x1b[" + std::to_string(cursor_row + 1) + ';' + std::to_string(cursor_column + 1) + 'H';
    return bytes;
  }

  void WriteRaw(std::string_view bytes) const {
    while (!bytes.empty()) {
      ssize_t n = write(fd, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // The cell of ncurses for a glyph in a PC attribute; its colour pair is
  // made at its first use.
  cchar_t CellOf(wchar_t glyph, std::uint8_t attr) {
    attr_t a = A_NORMAL;
    int pair = 0;
    if (colour) {
      TermColours c = MapAttribute(attr, depth);
      if (c.bold) a |= A_BOLD;
      if (c.blink) a |= A_BLINK;
      pair = PairNumber(attr, depth, pairs);
      if (pair > 0 && pair < pairs && static_cast<std::size_t>(pair) < pair_made.size() &&
          !pair_made[static_cast<std::size_t>(pair)]) {
        init_extended_pair(pair, c.ink, c.paper);
        pair_made[static_cast<std::size_t>(pair)] = true;
      }
    } else {
      if (attr & 0x70) a |= A_REVERSE;
      if (attr & 0x08) a |= A_BOLD;
      if (attr & 0x80) a |= A_BLINK;
    }
    const wchar_t text[2] = {glyph, 0};
    cchar_t cell;
    setcchar(&cell, text, a, 0, &pair);
    return cell;
  }

  void PutWide(int column, int row, wchar_t glyph, std::uint8_t attr) {
    if (own_cells) {
      if (row < 0 || column < 0 || row >= LINES || column >= COLS) return;
      const std::size_t at = static_cast<std::size_t>(row * COLS + column);
      if (at < wanted.size()) wanted[at] = {glyph, attr};
      return;
    }
    if (row == LINES - 1 && column == COLS - 1) corner_drawn = true;
    const cchar_t cell = CellOf(glyph, attr);
    mvwadd_wchnstr(stdscr, row, column, &cell, 1);
  }

  // Every cell a blank in `attr`: a row of them made once, put on each row.
  void Blanks(std::uint8_t attr) {
    if (own_cells) {
      std::fill(wanted.begin(), wanted.end(), OwnCell{L' ', attr});
      return;
    }
    if (LINES <= 0 || COLS <= 0) return;
    const std::vector<cchar_t> blanks(static_cast<std::size_t>(COLS), CellOf(L' ', attr));
    for (int r = 0; r < LINES; ++r) mvwadd_wchnstr(stdscr, r, 0, blanks.data(), COLS);
    corner_drawn = true;
  }

  void InitColours() {
    if (!has_colors() || start_color() == ERR) return;
    colour = true;
    pairs = COLOR_PAIRS;
    if (COLORS >= 256 && pairs >= kPairsNeeded16) {
      depth = ColourDepth::k256;
    } else if (COLORS >= 16 && pairs >= kPairsNeeded16) {
      depth = ColourDepth::k16;
    } else {
      depth = ColourDepth::k8;
      if (pairs < kPairsNeeded8) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    }
    pair_made.fill(false);
  }
};

TerminalScreen::TerminalScreen() : impl_(std::make_unique<Impl>()) {}
TerminalScreen::~TerminalScreen() {
  Close();
}

bool TerminalScreen::Open(int tty_fd, std::string& error) {
  Impl& s = *impl_;
  if (s.screen) return true;
  if (!EnsureUtf8Locale()) {
    error = "No UTF-8 locale is available (tried the user's and C.UTF-8).";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == 0) {
    error = "TERM is not set: the terminal type is unknown.";
    return false;
  }
  s.fd = tty_fd;
  s.out = fdopen(dup(tty_fd), "w");
  s.in = fdopen(dup(tty_fd), "r");
  if (s.out) s.screen = newterm(nullptr, s.out, s.in);
  if (!s.screen) {
    error = std::string("The terminal type \"") + term + "\" is not known to this system.";
    Close();
    return false;
  }
  set_term(s.screen);
  if (Capability("cup").empty()) {
    error = std::string("The terminal \"") + term + "\" cannot place the cursor.";
    Close();
    return false;
  }
  s.linux_console = std::strncmp(term, "linux", 5) == 0;
  raw();
  noecho();
  nonl();
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  typeahead(-1);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  // Whatever raw() left: no flow control, Enter arrives as CR, 8 bits, and a
  // read returns what is there.
  termios t{};
  if (tcgetattr(tty_fd, &t) == 0) {
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    t.c_lflag &= ~static_cast<tcflag_t>(ISIG | ICANON | ECHO | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(tty_fd, TCSANOW, &t);
    def_prog_mode();
  }
  s.InitColours();
  for (int i = 0; i < 256; ++i) {
    auto g = static_cast<wchar_t>(kCp866ToUnicode[static_cast<std::size_t>(i)]);
    s.glyphs[static_cast<std::size_t>(i)] = wcwidth(g) == 1 ? g : L'?';
  }
  Resize();
  Clear(0x07);
  return true;
}

void TerminalScreen::Close() {
  Impl& s = *impl_;
  if (s.screen) {
    set_term(s.screen);
    if (!isendwin()) {
      SetMouseReporting(false);
      SetBracketedPaste(false);
      if (s.style_sent >= 0) s.WriteRaw(kUserCursorShape);
      curs_set(1);
      endwin();
      // Leaving the alternate screen restores the cursor state saved when it
      // was entered, which some terminals take to include a hidden cursor:
      // show it once more on the main screen.
      s.WriteRaw(Capability("cnorm"));
    }
    delscreen(s.screen);
    s.screen = nullptr;
  }
  if (s.out) std::fclose(s.out);
  if (s.in) std::fclose(s.in);
  s.out = s.in = nullptr;
  s.visibility_sent = s.style_sent = -1;
  s.mouse_sent = s.paste_sent = false;
}

bool TerminalScreen::IsOpen() const {
  return impl_->screen != nullptr;
}
ColourDepth TerminalScreen::Depth() const {
  return impl_->depth;
}

void TerminalScreen::UseColours(ColourDepth depth) {
  Impl& s = *impl_;
  if (!s.screen || depth <= s.depth) return;
  s.depth = depth;
  if (s.own_cells) {
    s.shown_forgotten = true;
    return;
  }
  // ncurses keeps the colours of the description: the cells are drawn
  // here from now on, whole at first.
  s.own_cells = true;
  s.ResizeOwnCells();
}

std::string TerminalScreen::RestoreBytes() const {
  std::string r(kMouseOff);
  r += kPasteOff;
  if (!impl_->linux_console) r += kUserCursorShape;
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) r += Capability(cap);
  return r;
}

std::vector<KeySequence> TerminalScreen::TerminfoKeys() const {
  struct Named {
    const char* cap;
    BiosKey key;
  };
  const Named named[] = {
      {"kcuu1", keys::kUp},        {"kcud1", keys::kDown},     {"kcub1", keys::kLeft},
      {"kcuf1", keys::kRight},     {"khome", keys::kHome},     {"kend", keys::kEnd},
      {"kpp", keys::kPgUp},        {"knp", keys::kPgDn},       {"kich1", keys::kIns},
      {"kdch1", keys::kDel},       {"kcbt", keys::kShiftTab},  {"kLFT5", keys::kCtrlLeft},
      {"kRIT5", keys::kCtrlRight}, {"kHOM5", keys::kCtrlHome}, {"kEND5", keys::kCtrlEnd},
      {"kPRV5", keys::kCtrlPgUp},  {"kNXT5", keys::kCtrlPgDn},
  };
  std::vector<KeySequence> out;
  auto add = [&](const char* cap, BiosKey key) {
    std::string bytes = Capability(cap);
    if (bytes.size() >= 2 && bytes[0] == '\x1b' && bytes.find("$<") == std::string::npos)
      out.push_back({bytes, key});
  };
  for (const Named& n : named) add(n.cap, n.key);
  for (int f = 1; f <= 12; ++f) add(("kf" + std::to_string(f)).c_str(), keys::F(f));
  return out;
}

void TerminalScreen::Resize() {
  Impl& s = *impl_;
  if (!s.screen) return;
  winsize ws{};
  if (ioctl(s.fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resizeterm(ws.ws_row, ws.ws_col);
  clearok(curscr, TRUE);
  if (s.own_cells) s.ResizeOwnCells();
}

int TerminalScreen::Columns() const {
  return impl_->screen ? COLS : 0;
}
int TerminalScreen::Rows() const {
  return impl_->screen ? LINES : 0;
}

void TerminalScreen::Put(int column, int row, std::uint8_t cp866, std::uint8_t attr) {
  impl_->PutWide(column, row, impl_->glyphs[cp866], attr);
}

void TerminalScreen::PutText(int column, int row, std::string_view utf8, std::uint8_t attr) {
  std::size_t pos = 0;
  while (pos < utf8.size() && column < COLS) {
    char32_t c = DecodeUtf8(utf8, pos);
    if (column >= 0) impl_->PutWide(column, row, static_cast<wchar_t>(c), attr);
    ++column;
  }
}

void TerminalScreen::Clear(std::uint8_t attr) {
  impl_->Blanks(attr);
}

void TerminalScreen::SetCursor(CursorShape shape, int column, int row) {
  impl_->shape = shape;
  impl_->cursor_column = column;
  impl_->cursor_row = row;
}

void TerminalScreen::SetMouseReporting(bool on) {
  Impl& s = *impl_;
  if (!s.screen || on == s.mouse_sent) return;
  s.WriteRaw(on ? kMouseOn : kMouseOff);
  s.mouse_sent = on;
}

void TerminalScreen::SetBracketedPaste(bool on) {
  Impl& s = *impl_;
  if (!s.screen || on == s.paste_sent) return;
  s.WriteRaw(on ? kPasteOn : kPasteOff);
  s.paste_sent = on;
}

void TerminalScreen::Update() {
  Impl& s = *impl_;
  if (!s.screen) return;
  const bool visible =
      s.shape != CursorShape::kHidden && s.cursor_row < LINES && s.cursor_column < COLS;
  // Drawing cells of our own, ncurses is never asked to move the cursor:
  // what it sends (the alternate screen after a stop, a clear after a
  // repaint) goes first, and ours after it, placed absolutely.
  //
  // Through ncurses, it writes the bottom right cell with autowrap off and
  // then takes the cursor to be on that cell, moving on from there
  // relatively (backspaces, or the next character with no move at all).
  // Terminals disagree there: some leave the cursor on the last column,
  // others past it waiting to wrap, and the clock on the bottom row would
  // come out a column off. So an update that may write that cell ends there
  // (doupdate() ends at the window's cursor, and writes that cell last), the
  // cursor is then placed on it absolutely, which every terminal takes the
  // same way, and only from there does a second update take the cursor where
  // it is shown. (ncurses' own mvcur() cannot place it: it writes to
  // standard output, not to our screen's file.)
  if (s.corner_drawn && !s.own_cells) {
    s.corner_drawn = false;
    wmove(stdscr, LINES - 1, COLS - 1);
    wnoutrefresh(stdscr);
    doupdate();
    if (const char* cup = tigetstr("cup"); cup != nullptr && cup != reinterpret_cast<char*>(-1))
      s.WriteRaw(tiparm(cup, LINES - 1, COLS - 1));
  }
  s.corner_drawn = false;
  if (visible && !s.own_cells) wmove(stdscr, s.cursor_row, s.cursor_column);
  wnoutrefresh(stdscr);
  doupdate();
  if (s.own_cells) s.WriteRaw(s.OwnCellBytes(visible));
  // The Linux console shows a block for "very visible"; elsewhere DECSCUSR
  // gives the shape (blinking, as the PC's cursor does).
  const int visibility = !visible ? 0 : (s.linux_console && s.shape == CursorShape::kBlock) ? 2 : 1;
  if (visibility != s.visibility_sent) {
    curs_set(visibility);
    s.visibility_sent = visibility;
  }
  if (visible && !s.linux_console) {
    const int style = s.shape == CursorShape::kBlock ? 1 : 3;
    if (style != s.style_sent) {
      s.WriteRaw(style == 1 ? "\x1b[1 q" : "\x1b[3 q");
      s.style_sent = style;
    }
  }
}

void TerminalScreen::Repaint() {
  if (!impl_->screen) return;
  clearok(curscr, TRUE);
  impl_->shown_forgotten = true;
}

void TerminalScreen::Suspend() {
  Impl& s = *impl_;
  if (!s.screen || isendwin()) return;
  SetMouseReporting(false);
  SetBracketedPaste(false);
  if (s.style_sent >= 0) s.WriteRaw(kUserCursorShape);
  curs_set(1);
  endwin();
}

void TerminalScreen::Resume() {
  Impl& s = *impl_;
  if (!s.screen) return;
  reset_prog_mode();
  s.visibility_sent = s.style_sent = -1;
  s.mouse_sent = s.paste_sent = false;
  s.shown_forgotten = true;
  Resize();
}

void TerminalScreen::Bell() {
  if (impl_->screen) beep();
}

}  // namespace pc::term
