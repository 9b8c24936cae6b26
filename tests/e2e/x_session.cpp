/*
 * Runs programs as child processes and drives an X server of the test's own for them.
 * XSession::Start brings up Xvfb, then the Xlib connection and, if asked, jwm; the display name it
 * learns goes into the environment of the programs and tools started afterwards. Process carries
 * all of these children and reaps them. Windows are found by process id afresh at each question,
 * so Geometry and FullScreen hold no window that may have gone. SelectionOwner keeps an xclip
 * running with a text, and reads it back through XSession::Run before it claims to own the
 * selection.
 */
#include "tests/e2e/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/support/files.h"

// Last: Xlib's macros (None, True, Status, ...) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// How long a process that was asked to end with SIGTERM has before SIGKILL.
constexpr std::chrono::seconds kEndGrace{10};

// The test's environment with the changes, as posix_spawn takes it.
std::vector<std::string> Environment(const EnvChanges& changes) {
  // The map leaves one entry for each name, so a change replaces the inherited value rather than
  // standing beside it. A change without a value removes the name; entries without "=" are
  // dropped.
  std::map<std::string, std::string> all;
  for (char** e = environ; *e; ++e) {
    const std::string kv(*e);
    const auto eq = kv.find('=');
    if (eq != std::string::npos) all[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value)
      all[name] = *value;
    else
      all.erase(name);
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : all) out.push_back(name + "=" + value);
  return out;
}

// The pointers lead into the strings' own buffers: the vector passed in must outlive the result
// and stay unchanged while it is used. The null at the end is how exec finds the end of argv and
// of the environment.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// The file's text, or "(nothing)".
std::string Written(const fs::path& file) {
  // With the error code, a path that cannot be examined counts as absent instead of throwing while
  // a failure message is being built.
  std::error_code ec;
  if (file.empty() || !fs::exists(file, ec)) return "(nothing)";
  const std::string text = testsupport::ReadBytes(file);
  return text.empty() ? "(nothing)" : text;
}

}  // namespace

// The condition is tried before the clock is looked at, so it runs at least once even with a
// timeout of 0. Process::Wait relies on this to pick up a child that has already ended.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Looks through PATH as a shell would, but skips its empty entries. The names come back joined for
// a message: with Xvfb and jwm absent, "Xvfb, jwm"; an empty string means that each tool was
// found. Without PATH each tool is missing.
std::string MissingTools(const std::vector<std::string>& tools) {
  std::string missing;
  const char* path = std::getenv("PATH");
  for (const std::string& tool : tools) {
    bool found = false;
    std::stringstream dirs(path ? path : "");
    for (std::string dir; !found && std::getline(dirs, dir, ':');)
      found = !dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0;
    if (!found) missing += (missing.empty() ? "" : ", ") + tool;
  }
  return missing;
}

Process::Process(const ProcessOptions& options) {
  // A descriptor already at its place in the child would keep its
  // close-on-exec flag there: it goes to the child through a copy.
  std::vector<int> copies;
  // Gives the descriptor to duplicate from in the child; a negative one, meaning none given,
  // passes through unchanged.
  const auto given = [&copies](int fd, int target) {
    if (fd < 0) return fd;
    // This marks the caller's own descriptor: the child gets only what dup2 puts at 0, 1 or 3, not
    // a second copy under the old number. Such a copy of a pipe's write end would keep its reader
    // from seeing the end.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (fd != target) return fd;
    // The copy is numbered 10 or higher, clear of the places 0 to 3 that the file actions fill. A
    // pipe end that happens to be 3 and is wanted as 3 becomes, say, 10, and dup2 from 10 to 3
    // clears the flag.
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    copies.push_back(copy);
    return copy;
  };
  const int in = given(options.in_fd, 0), out = given(options.out_fd, 1),
            fd3 = given(options.fd3, 3);

  // The child carries out these actions in the order they are added here.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in >= 0)
    posix_spawn_file_actions_adddup2(&actions, in, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // A descriptor wins over out_file; with neither, the output goes to /dev/null.
  if (out >= 0)
    posix_spawn_file_actions_adddup2(&actions, out, 1);
  else
    posix_spawn_file_actions_addopen(
        &actions, 1, options.out_file.empty() ? "/dev/null" : options.out_file.c_str(),
        O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(
      &actions, 2, options.err_file.empty() ? "/dev/null" : options.err_file.c_str(),
      O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  // The change of directory comes after the files are opened, so relative out_file and err_file
  // names are taken from this process's directory, not from the child's.
  if (!options.working_directory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());

  // Named copies, because argp and envp point into them until the spawn call has returned.
  std::vector<std::string> args = options.argv, env = Environment(options.env);
  std::vector<char*> argp = Pointers(args), envp = Pointers(env);
  // After a failed start pid_ is -1, and Wait, Running and the destructor then leave it alone.
  // That matters for kill, where -1 would address every process the user may signal.
  if (!args.empty() &&
      posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Only the copies made here are closed; the descriptors in the options stay the caller's to
  // close.
  for (const int copy : copies)
    if (copy >= 0) close(copy);
}

// Once status_ is set the child has been reaped and its number may belong to another process, so
// no signal is sent. Otherwise SIGTERM comes first, and after kEndGrace SIGKILL, which cannot be
// ignored; the last waitpid blocks so that no zombie stays behind.
Process::~Process() {
  if (pid_ <= 0 || status_) return;
  kill(pid_, SIGTERM);
  if (Wait(kEndGrace)) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
}

// The result is the raw status of waitpid, to be read with WIFEXITED and its kin. It is empty if
// the child still runs at the timeout or never started; the child is not ended here.
std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
  if (pid_ <= 0 || status_) return status_;
  WaitUntil([this] { return !Running(); }, timeout);
  return status_;
}

// Asking also reaps: waitpid hands out an ended child's status just once, so it is kept in status_
// for Wait and for later calls.
bool Process::Running() {
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = status;
  return false;
}

std::ostream& operator<<(std::ostream& o, const ScreenRect& r) {
  return o << r.width << " x " << r.height << " at (" << r.x << ", " << r.y << ")";
}

// The clients go before the server. Were Xvfb ended with the connection still open, Xlib would
// meet a broken connection at its next call, and its default answer to that is to exit the whole
// process.
XSession::~XSession() {
  window_manager_.reset();
  if (display_) XCloseDisplay(display_);
  xvfb_.reset();
}

::testing::AssertionResult XSession::Start(const XOptions& options, const fs::path& dir) {
  dir_ = dir;
  fs::create_directories(dir_);
  // Xvfb picks a free display and writes its number, with a line break, to
  // the descriptor once it takes clients.
  int number[2];
  if (pipe2(number, O_CLOEXEC) != 0) return ::testing::AssertionFailure() << "no pipe for Xvfb";
  const std::string screen =
      std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
  // The pipe's write end becomes descriptor 3 in the child, the number named after -displayfd.
  // -noreset keeps the server from starting afresh whenever its last client leaves.
  xvfb_.emplace(ProcessOptions{
      .argv = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
      .err_file = dir_ / "xvfb.err",
      .fd3 = number[1]});
  // With this end closed, Xvfb holds the only one, so the read below returns 0 if it dies instead
  // of waiting out the timeout.
  close(number[1]);
  std::string digits;
  pollfd p{number[0], POLLIN, 0};
  const auto until = Clock::now() + kXTimeout;
  // The number may arrive in pieces, hence the wait for the line break. Each poll lasts at most
  // 100 ms, so that the deadline is looked at even when nothing comes.
  while (xvfb_->Started() && digits.find('\n') == std::string::npos && Clock::now() < until) {
    if (poll(&p, 1, 100) <= 0) continue;
    char c[16];
    const ssize_t n = read(number[0], c, sizeof c);
    if (n <= 0) break;  // Xvfb ended
    digits.append(c, static_cast<std::size_t>(n));
  }
  close(number[0]);
  if (!xvfb_->Started())
    return ::testing::AssertionFailure()
           << "Xvfb cannot be started (scripts/setup.sh installs xvfb)";
  // A size below 2 is a line break without a digit before it. "99" and a line break pass and give
  // the display ":99".
  if (digits.find('\n') == std::string::npos || digits.size() < 2)
    return ::testing::AssertionFailure()
           << "Xvfb gave no display; it wrote: " << Written(dir_ / "xvfb.err");
  display_name_ = ":" + digits.substr(0, digits.find('\n'));

  // Windows come and go while the test looks: what it asks of one that has
  // gone is not fatal.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  display_ = XOpenDisplay(display_name_.c_str());
  if (!display_)
    return ::testing::AssertionFailure() << "Xlib cannot open Xvfb's display " << display_name_;

  if (options.window_manager) {
    // With the sloppy model the focus follows the pointer, so a test gives a window the keyboard
    // by moving the pointer into it.
    testsupport::WriteBytes(dir_ / "jwmrc",
                            "<?xml version=\"1.0\"?>\n<JWM>\n"
                            "  <FocusModel>sloppy</FocusModel>\n</JWM>\n");
    window_manager_.emplace(ProcessOptions{.argv = {"jwm", "-f", (dir_ / "jwmrc").string()},
                                           .env = {{"DISPLAY", display_name_}},
                                           .working_directory = dir_,
                                           .out_file = dir_ / "jwm.out",
                                           .err_file = dir_ / "jwm.err"});
    if (!window_manager_->Started())
      return ::testing::AssertionFailure()
             << "jwm cannot be started (scripts/setup.sh installs jwm)";
    // The window manager has come once it names its check window on the root.
    if (!WaitUntil([this] {
          // The wait also ends when jwm does, so that its failure is reported at once; the second
          // Running below tells the two outcomes apart.
          return !window_manager_->Running() ||
                 !Property(Root(), "_NET_SUPPORTING_WM_CHECK").empty();
        }) ||
        !window_manager_->Running())
      return ::testing::AssertionFailure()
             << "no window manager came; jwm wrote: " << Written(dir_ / "jwm.err");
  }
  return ::testing::AssertionSuccess();
}

// Changes for ProcessOptions::env or for this process's own environment. The names without a value
// are to be unset, which leaves SDL to choose its video driver with no Wayland display on offer.
// The leak setting goes last since AddressSanitizer lets a later option override an earlier one:
// "verbosity=1" becomes "verbosity=1:detect_leaks=0".
EnvChanges XSession::ProgramEnv() const {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {
      {"DISPLAY", display_name_},
      {"WAYLAND_DISPLAY", std::nullopt},
      {"SDL_VIDEODRIVER", std::nullopt},
      {"SDL_AUDIODRIVER", "dummy"},  // no sound device here
      {"ASAN_OPTIONS", (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0"},
  };
}

// Collects the tool's output through a pipe and its errors through a file named after the tool,
// which the next run of the same tool overwrites. A tool still running at the timeout is ended by
// its Process on return.
Ran XSession::Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) const {
  Ran ran;
  if (argv.empty()) return ran;
  const fs::path err_file = dir_ / (fs::path(argv[0]).filename().string() + ".err");
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return ran;
  Process tool({.argv = argv,
                .env = {{"DISPLAY", display_name_}},
                .working_directory = dir_,
                .out_fd = out[1],
                .err_file = err_file});
  // Otherwise this process would itself hold the pipe open and the loop below would never see its
  // end. A child that the tool leaves behind with the output open holds the loop until the timeout
  // in the same way.
  close(out[1]);
  const auto until = Clock::now() + timeout;
  pollfd p{out[0], POLLIN, 0};
  while (tool.Started() && Clock::now() < until) {
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[512];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    ran.out.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  if (!tool.Started()) {
    ran.err = argv[0] + " cannot be run";
    return ran;
  }
  // Reading and waiting share one timeout: of 5000 ms with 1200 spent on reading, 3800 are left.
  // At 0 Wait still looks once.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
  const std::optional<int> status = tool.Wait(std::max(left, std::chrono::milliseconds(0)));
  ran.err = testsupport::ReadBytes(err_file);
  if (status && WIFEXITED(*status))
    ran.status = WEXITSTATUS(*status);
  else if (!status)
    ran.err += "(still running after " + std::to_string(timeout.count()) + " ms: ended)";
  return ran;
}

::testing::AssertionResult XSession::Xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  const Ran ran = Run(argv);
  if (ran.status == 0) return ::testing::AssertionSuccess();
  std::string line;
  for (const std::string& a : argv) line += (line.empty() ? "" : " ") + a;
  return ::testing::AssertionFailure()
         << line << ": exit status " << ran.status << "; it wrote: " << ran.err;
}

XWindow XSession::Root() const {
  return display_ ? DefaultRootWindow(display_) : kNoWindow;
}

// Empty when the window has gone, the property is not set or its items are not of 32 bits, so
// callers need only test for empty. At most 1024 items are read.
std::vector<unsigned long> XSession::Property(XWindow w, const char* name) const {
  std::vector<unsigned long> out;
  if (!display_ || w == kNoWindow) return out;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, w, XInternAtom(display_, name, False), 0, 1024, False,
                         AnyPropertyType, &type, &format, &items, &left, &data) == Success &&
      data) {
    if (format == 32) {
      // Xlib hands over items of format 32 as an array of long, even where long has 64 bits;
      // reading them as 32-bit integers would give wrong values.
      const auto* values = reinterpret_cast<const unsigned long*>(data);
      out.assign(values, values + items);
    }
    XFree(data);
  }
  return out;
}

namespace {

// Searches depth first, since a window manager puts a program's window inside a frame of its own
// and the window is then no direct child of the root. The first match ends the search.
XWindow FindWindowUnder(const XSession& x, Display* display, Window under, pid_t pid) {
  Window root_return = None, parent = None, *children = nullptr;
  unsigned int count = 0;
  XWindow found = kNoWindow;
  if (!XQueryTree(display, under, &root_return, &parent, &children, &count)) return kNoWindow;
  for (unsigned int i = 0; i < count && found == kNoWindow; ++i) {
    XWindowAttributes a{};
    // A window is viewable only if all those above it are mapped, so nothing below a skipped one
    // could count either.
    if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
    const std::vector<unsigned long> owner = x.Property(children[i], "_NET_WM_PID");
    if (!owner.empty() && static_cast<pid_t>(owner[0]) == pid)
      found = children[i];
    else
      found = FindWindowUnder(x, display, children[i], pid);
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

XWindow XSession::FindWindow(pid_t pid) const {
  if (!display_ || pid <= 0) return kNoWindow;
  return FindWindowUnder(*this, display_, Root(), pid);
}

// The attributes give a position relative to the parent, which may be the window manager's frame;
// translating the window's own (0, 0) to the root gives its place on the screen. Without a window
// the rectangle is empty, and Pixels answers that with no pixels.
ScreenRect XSession::Geometry(pid_t pid) const {
  const XWindow w = FindWindow(pid);
  XWindowAttributes a{};
  if (w == kNoWindow || !XGetWindowAttributes(display_, w, &a)) return {};
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(display_, w, Root(), 0, 0, &x, &y, &child);
  return {x, y, a.width, a.height};
}

bool XSession::FullScreen(pid_t pid) const {
  const XWindow w = FindWindow(pid);
  if (w == kNoWindow) return false;
  const Atom full = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
  for (const unsigned long a : Property(w, "_NET_WM_STATE"))
    if (a == full) return true;
  return false;
}

// Reads from the root, so the result is what the screen shows there, including other windows lying
// on top. A rectangle reaching off the screen is an X error, which the handler set in Start
// ignores; the image is then null and the result empty.
std::vector<std::uint32_t> XSession::Pixels(const ScreenRect& r) const {
  std::vector<std::uint32_t> out;
  if (!display_ || r.width <= 0 || r.height <= 0) return out;
  XImage* image = XGetImage(display_, Root(), r.x, r.y, static_cast<unsigned>(r.width),
                            static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
  if (!image) return out;
  // Shifts the mask down to its lowest set bit and the pixel by as much: for pixel 0x00AA00 and
  // mask 0x00FF00 the shift is 8 and the result 0xAA. A mask of 0 ends the loop and gives 0.
  const auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<std::uint32_t>((pixel >> shift) & mask);
  };
  out.reserve(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Packed as 0xRRGGBB, row after row, so that pixel (x, y) of the rectangle is at y * width +
      // x.
      out.push_back(channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 |
                    channel(p, image->blue_mask));
    }
  XDestroyImage(image);
  return out;
}

// An X selection is not stored in the server: its owner hands out the text on each request. The
// xclip started here must therefore live as long as something is to be pasted.
SelectionOwner::SelectionOwner(const XSession& x, const std::string& selection,
                               const std::string& text)
    : selection_(selection), text_(text) {
  int in[2];
  // Close-on-exec matters for the write end: if xclip inherited it, its input would never end.
  if (pipe2(in, O_CLOEXEC) != 0) return;
  // -quiet keeps xclip in the foreground, so that it can be ended.
  xclip_.emplace(ProcessOptions{.argv = {"xclip", "-quiet", "-selection", selection, "-in"},
                                .env = {{"DISPLAY", x.DisplayName()}},
                                .in_fd = in[0],
                                .err_file = x.Dir() / ("xclip-" + selection + ".err")});
  close(in[0]);
  // A write may take only part of the text, so the loop goes on from where the last one stopped.
  for (std::size_t done = 0; xclip_->Started() && done < text.size();) {
    const ssize_t n = write(in[1], text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Closing the pipe is what tells xclip that the text is complete.
  close(in[1]);
  // xclip takes the selection once it has read the text.
  owns_ = xclip_->Started() && WaitUntil([&] {
            // Asks as another program would, with a second xclip, until exactly this text comes
            // back. The last answer stays in got_ for the message in Owns.
            got_ = x.Run({"xclip", "-selection", selection, "-out"}).out;
            return got_ == text;
          });
}

::testing::AssertionResult SelectionOwner::Owns() const {
  if (owns_) return ::testing::AssertionSuccess();
  if (!xclip_ || !xclip_->Started())
    return ::testing::AssertionFailure()
           << "xclip cannot be started (scripts/setup.sh installs it)";
  return ::testing::AssertionFailure()
         << "the " << selection_ << " gives \"" << got_ << "\", not \"" << text_ << "\"";
}

}  // namespace e2e
