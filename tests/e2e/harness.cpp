/*
 * Runs a program on a pseudo-terminal and lets a test act as the person sitting at it, with
 * libvterm as the terminal. Pump reads the program's output and Feed hands it to the emulator,
 * whose cells are read back by Cell, Text and Row. Keys, mouse events and answers to queries take
 * the other way: they are queued, then written by FlushToProgram. No thread works behind this, so
 * output is drawn and an exit noticed only during calls that pump or flush; a test should wait
 * with WaitUntil or its kin, not by sleeping.
 */
#include "tests/e2e/harness.h"

#include "platform/cp866.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

using pc::AppendUtf8;

// One code point per element; pc::DecodeUtf8 moves i past the character it reads, which is what
// ends the loop.
std::vector<std::uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < s.size();) out.push_back(pc::DecodeUtf8(s, i));
  return out;
}

VTermKey ToVTerm(Key k) {
  switch (k) {
    case Key::kUp:
      return VTERM_KEY_UP;
    case Key::kDown:
      return VTERM_KEY_DOWN;
    case Key::kLeft:
      return VTERM_KEY_LEFT;
    case Key::kRight:
      return VTERM_KEY_RIGHT;
    case Key::kHome:
      return VTERM_KEY_HOME;
    case Key::kEnd:
      return VTERM_KEY_END;
    case Key::kPgUp:
      return VTERM_KEY_PAGEUP;
    case Key::kPgDn:
      return VTERM_KEY_PAGEDOWN;
    case Key::kIns:
      return VTERM_KEY_INS;
    case Key::kDel:
      return VTERM_KEY_DEL;
    case Key::kEnter:
      return VTERM_KEY_ENTER;
    case Key::kEsc:
      return VTERM_KEY_ESCAPE;
    case Key::kBackspace:
      return VTERM_KEY_BACKSPACE;
    case Key::kTab:
      return VTERM_KEY_TAB;
    default:
      break;
  }
  // Whatever has no case above is taken as a function key counted from kF1, so kF1 gives 1 and the
  // enumerator two after it gives 3. A new key of another kind needs its own case.
  int n = static_cast<int>(k) - static_cast<int>(Key::kF1) + 1;
  return static_cast<VTermKey>(VTERM_KEY_FUNCTION(n));
}

// One number for three kinds of colour: -1 for the terminal's default, the bare index for a
// palette colour, and RGB with bit 24 set. The bit keeps them apart: RGB 00,00,01 becomes
// 0x1000001, not palette colour 1.
int ColourIndex(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return 0x1000000 | (c.rgb.red << 16) | (c.rgb.green << 8) | c.rgb.blue;
}

}  // namespace

// The libvterm side of a Session, with the modes libvterm reports only through callbacks. Those
// callbacks get this object's address, so it must not move while vt exists.
struct Session::Emulator {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  Session* owner = nullptr;
  bool alternate = false;
  int alternate_exits = 0;
  int mouse = 0;
  bool cursor_visible = true;
  int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool cursor_blink = true;
  std::string* capture = nullptr;  // when set, the emulator's output goes here, not to the program
  // libvterm keeps a pointer to this table, not a copy, so it has to live as long as the screen.
  VTermScreenCallbacks callbacks{};

  static int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* e = static_cast<Emulator*>(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN:
        // Only a change from on to off counts as an exit; a repeated off does not.
        if (e->alternate && !val->boolean) ++e->alternate_exits;
        e->alternate = val->boolean;
        break;
      case VTERM_PROP_MOUSE:
        e->mouse = val->number;
        break;
      case VTERM_PROP_CURSORVISIBLE:
        e->cursor_visible = val->boolean;
        break;
      case VTERM_PROP_CURSORSHAPE:
        e->cursor_shape = val->number;
        break;
      case VTERM_PROP_CURSORBLINK:
        e->cursor_blink = val->boolean;
        break;
      default:
        break;
    }
    // Nonzero accepts the change; on 0 libvterm would not take the new value over.
    return 1;
  }
  // Called for all that the emulator sends: encoded keys and mouse reports as well as its answers
  // to queries.
  static void Output(const char* s, size_t len, void* user) {
    auto* e = static_cast<Emulator*>(user);
    if (e->capture)
      e->capture->append(s, len);
    else
      e->owner->QueueForProgram(std::string_view(s, len));
  }
  // libvterm keeps the bracketed paste mode to itself: it shows in whether
  // starting a paste sends the marker.
  bool BracketedPaste() {
    std::string marker;
    // The probe must not reach the program as input, and the pointer must be cleared before marker
    // goes out of scope.
    capture = &marker;
    vterm_keyboard_start_paste(vt);
    capture = nullptr;
    return !marker.empty();
  }

  Emulator(Session* s, int rows, int cols) : owner(s) {
    vt = vterm_new(rows, cols);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    // Without the second buffer made here, libvterm refuses the switch to the alternate screen and
    // SetTermProp never hears of it.
    vterm_screen_enable_altscreen(screen, 1);
    callbacks.settermprop = &SetTermProp;
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_output_set_callback(vt, &Output, this);
    // The reset comes after the callbacks are set, so the initial modes it reports are recorded
    // too.
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(vt); }
};

// The kitty and palette answers are found by searching output_, so either option also turns on
// keeping the output.
Session::Session(std::vector<std::string> argv, SessionOptions options)
    : columns_(options.columns),
      rows_(options.rows),
      kitty_graphics_(options.kitty_graphics),
      palette_255_(options.palette_255),
      answers_nothing_(options.answers_nothing),
      keep_output_(options.keep_output || options.kitty_graphics || options.palette_255) {
  if (argv.empty()) throw std::invalid_argument("Session: no program");
  // Everything the child needs is prepared before fork.
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view kv(*e);
    auto eq = kv.find('=');
    if (eq != std::string_view::npos)
      env[std::string(kv.substr(0, eq))] = std::string(kv.substr(eq + 1));
  }
  // ncurses prefers these two variables to the window size, so inherited values would hide the
  // size given here and later resizes.
  env.erase("COLUMNS");
  env.erase("LINES");
  env["TERM"] = options.term;
  env["KVALIKS_DISPLAY"] = "terminal";
  // Applied last, so a test can override anything above, TERM included.
  for (auto& [k, v] : options.env) env[k] = v;
  std::vector<std::string> env_strings;
  for (auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  // These pointers lead into env_strings and argv, neither of which may change from here until
  // execve.
  std::vector<char*> envp, args;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::string cwd = options.working_directory.string();
  std::string out_file = options.stdout_file.string();

  vt_ = std::make_unique<Emulator>(this, rows_, columns_);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(columns_);
  // The child gets the new terminal as its controlling terminal and as its standard input, output
  // and error, with the size already set when it starts.
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) {
    if (!out_file.empty()) {
      int fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) dup2(fd, 1);
    }
    // The child leaves by _exit, so it neither runs the test process's exit handlers nor writes
    // out its copied stdio buffers. Codes 125, 126 and 127 tell a failed limit, directory change
    // or start apart.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    if (options.file_size_limit) {
      const rlimit limit{static_cast<rlim_t>(*options.file_size_limit),
                         static_cast<rlim_t>(*options.file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    // There is no search of PATH, and a relative program path is resolved after the change of
    // directory.
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  // Pump and FlushToProgram rely on EAGAIN to learn that there is nothing to read or no room to
  // write.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Programs started by later sessions must not inherit this end, or the terminal would outlive
  // its session.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

Session::~Session() {
  // An exit already collected is left alone, since its process number may belong to another
  // process by now. Otherwise the blocking wait leaves no zombie.
  if (pid_ > 0 && !exit_) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (master_ >= 0) close(master_);
}

// Answers are only queued here; the caller has to flush them.
void Session::Feed(const char* bytes, std::size_t size) {
  bytes_received_ += size;
  if (keep_output_) output_.append(bytes, size);
  while (kitty_graphics_) {
    // A complete ESC _ G keys ; payload ESC \ that asks (a=q) gets i=<id>;OK.
    const std::size_t start = output_.find("\x1b_G", kitty_scanned_);
    if (start == std::string::npos) {
      // The last three bytes are searched again, so an introducer split between two reads, ESC _
      // and then G, is still found.
      kitty_scanned_ = output_.size() < 3 ? 0 : output_.size() - 3;
      break;
    }
    const std::size_t end = output_.find("\x1b\\", start);
    if (end == std::string::npos) {
      // The command is incomplete: the next call starts again from its first byte.
      kitty_scanned_ = start;
      break;
    }
    kitty_scanned_ = end + 2;
    const std::string command = output_.substr(start + 3, end - start - 3);
    // Commas at both ends let the first and last keys match like the others. From "a=q,i=31" comes
    // ",a=q,i=31,": ",i=" is at 4, the next comma at 9, and the two characters from 7 are the id,
    // 31.
    std::string keys(1, ',');
    keys += command.substr(0, command.find(';'));
    keys += ',';
    const std::size_t id = keys.find(",i=");
    if (keys.find(",a=q,") == std::string::npos || id == std::string::npos) continue;
    const std::string i = keys.substr(id + 3, keys.find(',', id + 3) - id - 3);
    QueueForProgram("\x1b_Gi=" + i + ";OK\x1b\\");
  }
  for (constexpr std::string_view query = "\x1b]4;255;?"; palette_255_;) {
    const std::size_t start = output_.find(query, palette_scanned_);
    if (start == std::string::npos) {
      palette_scanned_ = output_.size() < query.size() ? 0 : output_.size() - query.size();
      break;
    }
    palette_scanned_ = start + query.size();
    // xterm's colour 255, the lightest of its greys, ended as the query was.
    const bool bel = output_.compare(palette_scanned_, 1, "\a") == 0;
    QueueForProgram(std::string("\x1b]4;255;rgb:eeee/eeee/eeee") + (bel ? "\a" : "\x1b\\"));
  }
  // The output is still drawn, but the emulator's replies are thrown away. The kitty and palette
  // answers above do not pass through capture, so their own options still decide those.
  if (answers_nothing_) {
    std::string dropped;
    vt_->capture = &dropped;
    vterm_input_write(vt_->vt, bytes, size);
    vt_->capture = nullptr;
    return;
  }
  vterm_input_write(vt_->vt, bytes, size);
}

// Returns when both the queue and the held output are empty, which takes several rounds if feeding
// the output brings new answers.
void Session::FlushToProgram() {
  while (!to_program_.empty() || !held_.empty()) {
    while (!to_program_.empty() && master_ >= 0) {
      ssize_t n = write(master_, to_program_.data(), to_program_.size());
      if (n > 0) {
        to_program_.erase(0, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EAGAIN) {
        // The program is not reading: keep its output flowing meanwhile.
        pollfd p{master_, POLLOUT, 0};
        poll(&p, 1, 100);
        char buf[4096];
        // With both directions full, the program would wait for its output to be read while this
        // loop waited for it to read its input; reading here frees both.
        ssize_t r = output_closed_ ? -1 : read(master_, buf, sizeof buf);
        if (r > 0) held_.append(buf, static_cast<std::size_t>(r));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        to_program_.clear();  // the program's side is gone
      }
    }
    if (!held_.empty()) {
      std::string output;
      output.swap(held_);
      Feed(output.data(), output.size());  // may queue answers: the loop writes them
    }
  }
}

// Waits up to max_wait for the first output only, then takes what is ready without waiting. The
// result tells whether anything was read.
bool Session::Pump(Ms max_wait) {
  if (output_closed_) {
    Reap(false);
    return false;
  }
  bool any = false;
  pollfd p{master_, POLLIN, 0};
  int wait = static_cast<int>(max_wait.count());
  for (;;) {
    int n = poll(&p, 1, any ? 0 : wait);
    if (n <= 0) break;
    char buf[8192];
    ssize_t r = read(master_, buf, sizeof buf);
    if (r > 0) {
      Feed(buf, static_cast<std::size_t>(r));
      FlushToProgram();
      any = true;
      continue;
    }
    if (r < 0 && (errno == EAGAIN || errno == EINTR)) break;
    output_closed_ = true;  // EIO: every copy of the terminal's other end is closed
    break;
  }
  Reap(false);
  return any;
}

void Session::Reap(bool block) {
  if (pid_ <= 0 || exit_) return;
  int status = 0;
  rusage usage{};
  // wait4 gives the resource usage along with the status; without blocking it returns 0 while the
  // program still runs, and exit_ stays empty.
  pid_t r = wait4(pid_, &status, block ? 0 : WNOHANG, &usage);
  if (r != pid_) return;
  ExitStatus e;
  e.usage = usage;
  if (WIFEXITED(status)) {
    e.exited = true;
    e.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    e.signal = WTERMSIG(status);
  }
  exit_ = e;
}

bool Session::Running() {
  Pump();
  return !exit_;
}

std::optional<ExitStatus> Session::WaitExit(Ms timeout) {
  auto end = Clock::now() + timeout;
  while (!exit_ && Clock::now() < end) Pump(Ms(20));
  // Pump reaps after reading, so a program can write and end between the two; this call picks up
  // that output.
  Pump();  // what it wrote last
  return exit_;
}

bool Session::WaitUntil(const std::function<bool()>& condition, Ms timeout) {
  auto end = Clock::now() + timeout;
  Pump();
  for (;;) {
    // The condition is tested before the clock, so it gets one look even with a zero timeout and
    // another after the last Pump.
    if (condition()) return true;
    auto now = Clock::now();
    if (now >= end) return false;
    auto left = std::chrono::duration_cast<Ms>(end - now);
    // Waking at least every 50 ms also serves conditions that depend on something other than
    // output, such as a file.
    Pump(std::min(left, Ms(50)));
  }
}

// Searches row by row without pumping; text that runs over a row's end is not found, nor are
// blanks Row has cut off.
bool Session::Contains(std::string_view utf8) {
  for (int r = 1; r <= rows_; ++r)
    if (Row(r).find(utf8) != std::string::npos) return true;
  return false;
}

bool Session::WaitForText(std::string_view utf8, Ms timeout) {
  return WaitUntil([&] { return Contains(utf8); }, timeout);
}

bool Session::WaitForTextAt(int column, int row, std::string_view utf8, Ms timeout) {
  // Counts characters, not bytes, at one cell each: "Для" is 6 bytes but 3 cells.
  const int length = static_cast<int>(DecodeUtf8(utf8).size());
  return WaitUntil([&] { return Text(column, row, length) == utf8; }, timeout);
}

CellInfo Session::Cell(int column, int row) {
  CellInfo info;
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  // Off the screen the result is a blank with the default colours and attributes, not an error.
  if (row < 1 || row > rows_ || column < 1 || column > columns_ ||
      !vterm_screen_get_cell(vt_->screen, pos, &cell)) {
    info.text = ' ';
    return info;
  }
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
    AppendUtf8(info.text, cell.chars[i]);
  // A cell never written holds no characters; it reads as a space so that columns stay aligned in
  // Text.
  if (info.text.empty()) info.text = ' ';
  // Colours are given as the program set them; for a reversed cell they are not swapped.
  info.ink = ColourIndex(cell.fg, true);
  info.paper = ColourIndex(cell.bg, false);
  info.bold = cell.attrs.bold;
  info.blink = cell.attrs.blink;
  info.reverse = cell.attrs.reverse;
  return info;
}

std::string Session::Text(int column, int row, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) out += Cell(column + i, row).text;
  return out;
}

std::string Session::Row(int row) {
  std::string s = Text(1, row, columns_);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Session::Dump() {
  Pump();
  std::string out;
  for (int r = 1; r <= rows_; ++r) out += Row(r) + "\n";
  return out;
}

CursorInfo Session::Cursor() {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_->vt), &pos);
  CursorInfo c;
  c.row = pos.row + 1;
  c.column = pos.col + 1;
  c.visible = vt_->cursor_visible;
  // The cast needs CursorShape to use libvterm's own numbers.
  c.shape = static_cast<CursorShape>(vt_->cursor_shape);
  c.blink = vt_->cursor_blink;
  return c;
}

TerminalState Session::State() {
  Pump();
  TerminalState s;
  s.alternate_screen = vt_->alternate;
  s.alternate_screen_exits = vt_->alternate_exits;
  s.mouse_mode = vt_->mouse;
  s.cursor_visible = vt_->cursor_visible;
  s.bracketed_paste = vt_->BracketedPaste();
  // The modes belong to the terminal's program side.
  int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
  termios t{};
  // If the terminal cannot be opened or asked, these four keep the defaults of TerminalState.
  if (slave >= 0 && tcgetattr(slave, &t) == 0) {
    s.canonical = t.c_lflag & ICANON;
    s.echo = t.c_lflag & ECHO;
    s.signals = t.c_lflag & ISIG;
    s.flow_control = t.c_iflag & IXON;
  }
  // Left open, this copy would keep the program's side alive, and Pump would never see the output
  // end.
  if (slave >= 0) close(slave);
  return s;
}

void Session::Press(Key key, unsigned modifiers) {
  // libvterm encodes the key by the modes it has seen so far and hands the bytes to Output, which
  // queues them.
  vterm_keyboard_key(vt_->vt, ToVTerm(key), static_cast<VTermModifier>(modifiers));
  FlushToProgram();
}

void Session::TypeChar(char32_t c, unsigned modifiers) {
  vterm_keyboard_unichar(vt_->vt, static_cast<std::uint32_t>(c),
                         static_cast<VTermModifier>(modifiers));
  FlushToProgram();
}

void Session::Type(std::string_view utf8) {
  for (std::uint32_t c : DecodeUtf8(utf8)) TypeChar(c);
}

void Session::Send(std::string_view bytes) {
  // These bytes go out as they are, past the emulator's key encoding.
  QueueForProgram(bytes);
  FlushToProgram();
}

void Session::Paste(std::string_view utf8) {
  Pump();  // the program's latest modes
  vterm_keyboard_start_paste(vt_->vt);
  // The text joins the same queue as the markers, which keeps it between them; the markers appear
  // only if the program asked for bracketed paste.
  QueueForProgram(utf8);
  vterm_keyboard_end_paste(vt_->vt);
  FlushToProgram();
}

void Session::MouseMove(int column, int row) {
  Pump();  // the program's latest mouse mode
  vterm_mouse_move(vt_->vt, row - 1, column - 1, VTERM_MOD_NONE);
  FlushToProgram();
}

void Session::MouseButton(Button button, bool pressed) {
  Pump();
  // The report carries the position of the last MouseMove, which is why Click moves first.
  vterm_mouse_button(vt_->vt, static_cast<int>(button), pressed, VTERM_MOD_NONE);
  FlushToProgram();
}

void Session::Click(int column, int row, Button button) {
  MouseMove(column, row);
  MouseButton(button, true);
  MouseButton(button, false);
}

void Session::Resize(int columns, int rows) {
  // Output written for the old size is drawn before the emulator changes, and the emulator changes
  // before the program hears of it, so each redraw meets the right size.
  Pump();
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vt_->vt, rows, columns);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH
}

void Session::Signal(int signal_number) {
  // Once the exit is collected the process number may be reused, so nothing is sent.
  if (pid_ > 0 && !exit_) kill(pid_, signal_number);
}

}  // namespace e2e
