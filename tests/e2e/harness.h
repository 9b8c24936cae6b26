// End-to-end harness: runs a program in a pseudo-terminal and reads its
// screen through libvterm, a terminal emulator, so a test sees what a person
// would see and types what a person's terminal would send.
//
//   e2e::Session s({KarveloPath(), "a:\\"}, {.columns = 80, .rows = 25});
//   ASSERT_TRUE(s.WaitForText("Копировать")) << s.Dump();
//   s.Press(e2e::Key::kRight);
//   s.Click(22, 5);
//   auto exit = s.WaitExit();
//   ASSERT_TRUE(exit && exit->exited);
//   EXPECT_EQ(exit->code, 0);
//
// Keys go through libvterm's keyboard, which produces the xterm byte
// sequences for the modes the program set (cursor keys, keypad); mouse
// clicks are reported in the protocol the program enabled (SGR or X10), and
// not at all when it enabled none. Send() puts raw bytes, for sequences of
// other terminal types. Columns and rows are 1-based, as on the PC's screen.
//
// Every wait has a timeout and reads the program's output while it waits;
// the defaults are generous for a loaded machine. Nothing here sleeps for a
// fixed time.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

using Ms = std::chrono::milliseconds;
inline constexpr Ms kDefaultTimeout{20000};

struct SessionOptions {
  int columns = 80;
  int rows = 25;
  std::string term = "xterm-256color";
  // Added to (or replacing in) the test's own environment. KVALIKS_DISPLAY is
  // "terminal" unless set here; COLUMNS and LINES are removed.
  std::vector<std::pair<std::string, std::string>> env{};
  std::filesystem::path working_directory{};  // empty: the test's own
  // When set, the program's standard output goes to this file; the
  // pseudo-terminal stays its controlling terminal.
  std::filesystem::path stdout_file{};
  // Answers the kitty graphics protocol's query (a=q) with OK, as kitty
  // does, before libvterm answers what follows it; libvterm shows no images,
  // so a test reads the program's bytes (Output()) to see them.
  bool kitty_graphics = false;
  // Answers the query of palette entry 255 (OSC 4 ; 255 ; ?) as xterm does
  // with its 256 colours, before libvterm answers what follows it.
  bool palette_255 = false;
  // Answers no query at all (libvterm answers the device attributes and
  // others): a terminal, or a line, that brings nothing back.
  bool answers_nothing = false;
  // Keeps every byte the program writes, for Output().
  bool keep_output = false;
  // When set, the program may write no file larger than this many bytes
  // (RLIMIT_FSIZE): a write beyond it fails as on a full disk.
  std::optional<std::uint64_t> file_size_limit{};
};

enum class Key {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kEnter,
  kEsc,
  kBackspace,
  kTab,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};
constexpr Key F(int n) {
  return static_cast<Key>(static_cast<int>(Key::kF1) + n - 1);
}

// Modifier bits for Press and TypeChar.
inline constexpr unsigned kShift = 1, kAlt = 2, kCtrl = 4;

enum class Button { kLeft = 1, kMiddle = 2, kRight = 3 };

struct CellInfo {
  std::string text;  // UTF-8; " " for an empty cell
  int ink = -1;      // palette index; -1 the terminal's default colour
  int paper = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

enum class CursorShape { kBlock = 1, kUnderline = 2, kBar = 3 };

struct CursorInfo {
  int column = 1, row = 1;  // 1-based
  bool visible = true;
  CursorShape shape = CursorShape::kBlock;
  bool blink = true;
};

// The terminal's settings as the program left them (from the pty's modes and
// the emulator's state).
struct TerminalState {
  bool canonical = false;     // ICANON: cooked line input
  bool echo = false;          // ECHO
  bool signals = false;       // ISIG: Ctrl-C sends SIGINT
  bool flow_control = false;  // IXON: Ctrl-S stops output
  bool alternate_screen = false;
  int alternate_screen_exits = 0;  // how often the program left it so far
  int mouse_mode = 0;              // 0 none, 1 clicks, 2 drags, 3 all motion
  bool cursor_visible = true;
  bool bracketed_paste = false;  // pastes come between ESC [ 200 ~ and ESC [ 201 ~
};

struct ExitStatus {
  bool exited = false;  // ended by itself with code
  int code = -1;
  int signal = 0;  // the signal that killed it, when not exited
  rusage usage{};  // CPU times of the program
};

class Session {
 public:
  explicit Session(std::vector<std::string> argv, SessionOptions options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // ---- Input (as a terminal sends it) ----
  void Press(Key key, unsigned modifiers = 0);
  // Each character as typed on the keyboard (Cyrillic included).
  void Type(std::string_view utf8);
  // One character with modifiers: TypeChar('s', kCtrl) is Ctrl-S.
  void TypeChar(char32_t c, unsigned modifiers = 0);
  void Send(std::string_view bytes);
  // Text pasted as the terminal pastes it: the bytes as they stand, between
  // the bracketed paste markers when the program turned that mode on.
  void Paste(std::string_view utf8);
  // Moves the pointer to a cell, presses and releases.
  void Click(int column, int row, Button button = Button::kLeft);
  void MouseMove(int column, int row);
  void MouseButton(Button button, bool pressed);

  // ---- The window and the process ----
  void Resize(int columns, int rows);
  void Signal(int signal_number);
  pid_t Pid() const { return pid_; }
  bool Running();
  // Waits for the end; nullopt on timeout. Output is read until then.
  std::optional<ExitStatus> WaitExit(Ms timeout = kDefaultTimeout);

  // ---- The screen ----
  bool WaitForText(std::string_view utf8, Ms timeout = kDefaultTimeout);
  bool WaitForTextAt(int column, int row, std::string_view utf8, Ms timeout = kDefaultTimeout);
  bool WaitUntil(const std::function<bool()>& condition, Ms timeout = kDefaultTimeout);
  // Reads what arrived, waiting up to max_wait for the first byte; true when
  // anything arrived.
  bool Pump(Ms max_wait = Ms(0));
  bool Contains(std::string_view utf8);
  std::string Text(int column, int row, int length);
  std::string Row(int row);  // trailing blanks removed
  std::string Dump();        // every row, for failure messages
  CellInfo Cell(int column, int row);
  CursorInfo Cursor();
  TerminalState State();
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // Bytes the program has written to the terminal so far.
  std::uint64_t BytesReceived() const { return bytes_received_; }
  // Those bytes themselves, when the options asked to keep them.
  const std::string& Output() const { return output_; }

 private:
  struct Emulator;
  // Bytes for the program (keys, clicks, the emulator's answers) are queued
  // by libvterm's callbacks and written after each libvterm call returns.
  void QueueForProgram(std::string_view bytes) { to_program_.append(bytes); }
  void FlushToProgram();
  void Feed(const char* bytes, std::size_t size);
  void Reap(bool block);

  std::unique_ptr<Emulator> vt_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<ExitStatus> exit_;
  int columns_, rows_;
  std::uint64_t bytes_received_ = 0;
  std::string to_program_;
  std::string held_;  // output read while waiting to write, not yet emulated
  bool output_closed_ = false;
  bool kitty_graphics_ = false, palette_255_ = false, answers_nothing_ = false;
  bool keep_output_ = false;
  std::size_t palette_scanned_ = 0;  // output_ looked through for palette queries
  std::string output_;
  std::size_t kitty_scanned_ = 0;  // output_ looked through for kitty queries
};

}  // namespace e2e
