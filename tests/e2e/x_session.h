// An X server of a test's own, for the window front-end's end-to-end suites:
// Xvfb on a free display, a window manager where the suite wants what a
// desktop makes of a window (jwm, without a panel), the X tools that act as
// the user (xdotool for keys and the mouse, xclip for the clipboard and the
// selection), and Xlib for what the test looks at: the windows, their
// properties and the screen's pixels. scripts/setup.sh installs them all.
//
//   e2e::XSession x;
//   ASSERT_TRUE(x.Start({.width = 1366, .height = 768, .window_manager = true}, dir));
//   e2e::Process program({.argv = {KARVELO_PATH}, .env = x.ProgramEnv()});
//   ASSERT_TRUE(x.Xdotool({"key", "alt+Return"}));
//   e2e::SelectionOwner clipboard(x, "clipboard", "c:\\WORK\n");
//   const std::vector<std::uint32_t> shot = x.Pixels(x.Geometry(program.pid()));
//
// Everything that waits gives up after a timeout (kXTimeout unless told);
// a process still running when its owner goes is ended, by SIGKILL when
// SIGTERM does not do it.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Xlib's display, declared as Xlib does; its header stays out of the tests,
// whose names its macros (None, True, Status, ...) would clash with.
struct _XDisplay;

namespace e2e {

inline constexpr std::chrono::seconds kXTimeout{20};

// Polls `done` every 20 ms until it holds or the timeout has passed; whether
// it held.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kXTimeout);

// The tools of the list that are not found on PATH, by name ("Xvfb, jwm");
// empty when all are.
std::string MissingTools(const std::vector<std::string>& tools);

// Variables over the test's own environment: a value sets one, nullopt
// removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

struct ProcessOptions {
  std::vector<std::string> argv;  // the program found on PATH unless a path
  EnvChanges env{};
  std::filesystem::path working_directory{};  // empty: the test's own
  // Standard input and output: a descriptor of the test's (made close-on-exec
  // here, so that no later child holds it: an xclip holding the writing end
  // of its own input would wait for its end for ever), else standard output
  // into out_file, else /dev/null; standard error into err_file, else
  // /dev/null.
  int in_fd = -1;
  int out_fd = -1;
  std::filesystem::path out_file{}, err_file{};
  int fd3 = -1;  // given to the child as its descriptor 3 when set
};

// A child process; ended (SIGTERM, then SIGKILL after a while) when it is
// still running as the object goes.
class Process {
 public:
  explicit Process(const ProcessOptions& options);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // -1 when it could not be started.
  pid_t pid() const { return pid_; }
  bool Started() const { return pid_ > 0; }
  // The status as waitpid gives it, once the child has ended within the
  // timeout; nullopt while it runs (or when it never started).
  std::optional<int> Wait(std::chrono::milliseconds timeout = kXTimeout);
  // Not ended yet (looked at without waiting).
  bool Running();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// A tool run to its end: its standard output and error, and its exit status
// (-1 when it could not run, did not exit, or ran past the timeout).
struct Ran {
  std::string out, err;
  int status = -1;
};

// A rectangle on the screen, in pixels.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};
std::ostream& operator<<(std::ostream& o, const ScreenRect& r);

// An X window's id (Xlib's Window); kNoWindow is none.
using XWindow = unsigned long;
inline constexpr XWindow kNoWindow = 0;

struct XOptions {
  int width = 1024, height = 768;  // the screen, 24 bits a pixel
  bool window_manager = false;     // jwm, the focus following the pointer
};

class XSession {
 public:
  XSession() = default;
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Starts Xvfb on a free display (it picks the number and tells it), then
  // the window manager if asked for, and opens Xlib's connection; `dir`
  // keeps the servers' files (their standard error, quoted on failure).
  // What failed says which program and what it wrote.
  ::testing::AssertionResult Start(const XOptions& options, const std::filesystem::path& dir);

  // ":<n>"; empty until the server has started.
  const std::string& DisplayName() const { return display_name_; }
  // The directory given to Start, for the files of what runs on the display.
  const std::filesystem::path& Dir() const { return dir_; }

  // The environment of a program in a window on this display: DISPLAY names
  // it; WAYLAND_DISPLAY and SDL_VIDEODRIVER are removed, so that SDL takes
  // X. Under LeakSanitizer the program does not look for leaks: the X11 and
  // D-Bus libraries that SDL opens at run time leave a few hundred bytes
  // behind SDL_Quit, in libraries unloaded by then and in the dynamic
  // loader's error state of their threads, which stack traces and
  // suppressions cannot name. The front-end's own code is leak-checked on
  // SDL's dummy driver (tests/unit/platform/display/window). A suite that
  // runs a program in its own process turns the check off for its whole
  // test program, for the same reason (its __asan_default_options).
  EnvChanges ProgramEnv() const;

  // A tool on this display, run to its end (up to the timeout); its error
  // output also goes to <dir>/<tool>.err.
  Ran Run(const std::vector<std::string>& argv,
          std::chrono::milliseconds timeout = kXTimeout) const;
  // xdotool with these arguments; fails with its error output.
  ::testing::AssertionResult Xdotool(const std::vector<std::string>& args) const;

  // What the test looks at, through Xlib. Windows come and go while it
  // looks: what is asked of one that has gone gives nothing, not an error.
  XWindow Root() const;
  // The values of a property of 32-bit items (windows, atoms, cardinals).
  std::vector<unsigned long> Property(XWindow w, const char* name) const;
  // A process's window: viewable, its _NET_WM_PID the process. Looked up
  // each time, since SDL may make the window anew for its renderer.
  XWindow FindWindow(pid_t pid) const;
  // The inside of the process's window (without the window manager's frame)
  // on the screen; all 0 when it has none.
  ScreenRect Geometry(pid_t pid) const;
  // Whether the process's window is in full screen (_NET_WM_STATE).
  bool FullScreen(pid_t pid) const;
  // The screen's pixels in r as 0xRRGGBB, rows top to bottom; empty when r
  // is not on the screen.
  std::vector<std::uint32_t> Pixels(const ScreenRect& r) const;

 private:
  std::filesystem::path dir_;
  std::optional<Process> xvfb_, window_manager_;
  std::string display_name_;
  _XDisplay* display_ = nullptr;
};

// An xclip that owns a selection ("clipboard" or "primary") on the display
// with the text until it goes: a program that asks for that selection gets
// the text.
class SelectionOwner {
 public:
  SelectionOwner(const XSession& x, const std::string& selection, const std::string& text);
  SelectionOwner(const SelectionOwner&) = delete;
  SelectionOwner& operator=(const SelectionOwner&) = delete;

  // Whether the selection gives the text, asked as another program would;
  // fails with what it gave.
  ::testing::AssertionResult Owns() const;

 private:
  std::optional<Process> xclip_;
  std::string selection_, text_, got_;
  bool owns_ = false;
};

}  // namespace e2e
