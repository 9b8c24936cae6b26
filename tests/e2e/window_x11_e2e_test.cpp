// The window front-end of the real binaries on an X server of the test's own:
// Xvfb with the 1366 x 768 screen of a school's laptop and a window manager
// (jwm, without a panel), so that full screen is what a desktop makes of it.
// Keys and the mouse come through xdotool as a user's would; the window's
// size, place and state and the screen's pixels are read with Xlib. The
// pictures are compared with the page scaled by the oracle
// (tests/support/window_oracle.h).
//
// Where the picture lies on this screen (worked out by hand, not by the
// front-end's layout): the window opens at 921 x 691 (the largest 4:3 in
// 90% of 1366 x 768: 1229 x 691); in it the graphics page is 921 x 690 at
// its top left and the text screen 880 x 650 at (20, 20), cells of 11 x 26.
// In full screen the page is 1024 x 768 at (171, 0).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/support/window_oracle.h"

// Last: Xlib's macros (None, True, Status, ...) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kScreenWidth = 1366, kScreenHeight = 768;

// Polls `done` every 20 ms for up to 20 s.
bool WaitUntil(const std::function<bool()>& done) {
  const auto until = Clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A child process: the environment given over this one's, standard output
// and error into files; ended with SIGTERM when still running at the end.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
        const fs::path& cwd, const fs::path& out, const fs::path& err, int pass_fd = -1) {
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
      const std::string kv(*e);
      const auto eq = kv.find('=');
      if (eq != std::string::npos) all[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const char* name : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "DISPLAY"}) all.erase(name);
    for (const auto& [k, v] : env) all[k] = v;
    std::vector<std::string> strings;
    for (const auto& [k, v] : all) strings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& s : strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (pass_fd >= 0) posix_spawn_file_actions_adddup2(&actions, pass_fd, 3);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    if (posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGTERM);
      Wait();
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // The exit status, once the child has ended (waits up to 20 s).
  std::optional<int> Wait() {
    if (pid_ <= 0 || status_) return status_;
    WaitUntil([this] {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
      status_ = status;
      return true;
    });
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Rect& r) {
  return o << r.width << " x " << r.height << " at (" << r.x << ", " << r.y << ")";
}

// Xvfb and jwm, started for each test; Xlib for what the test looks at.
class WindowOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    xvfb_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                                           std::to_string(kScreenWidth) + "x" +
                                               std::to_string(kScreenHeight) + "x24",
                                           "-nolisten", "tcp"},
                  std::map<std::string, std::string>{}, dir_, dir_ / "xvfb.out", dir_ / "xvfb.err",
                  pipe_fds[1]);
    close(pipe_fds[1]);
    ASSERT_GT(xvfb_->pid(), 0) << "Xvfb cannot be started (scripts/setup.sh installs xvfb)";
    // Xvfb writes the display's number when it is ready.
    std::string number;
    pollfd p{pipe_fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
      char c[16];
      const ssize_t n = read(pipe_fds[0], c, sizeof c);
      if (n <= 0) break;
      number.append(c, static_cast<std::size_t>(n));
    }
    close(pipe_fds[0]);
    ASSERT_NE(number.find('\n'), std::string::npos)
        << "Xvfb gave no display: " << testsupport::ReadBytes(dir_ / "xvfb.err");
    display_name_ = ":" + number.substr(0, number.find('\n'));
    // Windows come and go while the test looks: what it asks of one that
    // has gone is not fatal.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(display_name_.c_str());
    ASSERT_NE(display_, nullptr) << display_name_;
    root_ = DefaultRootWindow(display_);

    testsupport::WriteBytes(dir_ / "jwmrc",
                            "<?xml version=\"1.0\"?>\n<JWM>\n"
                            "  <FocusModel>sloppy</FocusModel>\n</JWM>\n");
    jwm_.emplace(std::vector<std::string>{"jwm", "-f", (dir_ / "jwmrc").string()},
                 std::map<std::string, std::string>{{"DISPLAY", display_name_}}, dir_,
                 dir_ / "jwm.out", dir_ / "jwm.err");
    ASSERT_GT(jwm_->pid(), 0) << "jwm cannot be started (scripts/setup.sh installs jwm)";
    ASSERT_TRUE(WaitUntil([this] { return !Property(root_, "_NET_SUPPORTING_WM_CHECK").empty(); }))
        << "no window manager came: " << testsupport::ReadBytes(dir_ / "jwm.err");
    testsupport::WriteBytes(dir_ / "EGAVGA.BGI", "marker");
    fs::create_directories(dir_ / "config");
  }

  void TearDown() override {
    program_.reset();
    jwm_.reset();
    if (display_) XCloseDisplay(display_);
    xvfb_.reset();
  }

  // A program in a window on this display, in the scratch directory (the
  // settings files there: none of the system's, the user's in config/). In
  // a build with LeakSanitizer the program does not look for leaks: the
  // libraries SDL loads for X (D-Bus, the dynamic loader's error state in
  // their threads) leave some that stack traces cannot name; the front-end's
  // own code is looked at for leaks in-process
  // (tests/unit/platform/display/window).
  void Start(const std::string& path, std::vector<std::string> args = {}) {
    args.insert(args.begin(), path);
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asan_options =
        (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
    program_.emplace(args,
                     std::map<std::string, std::string>{
                         {"ASAN_OPTIONS", asan_options},
                         {"DISPLAY", display_name_},
                         {"KVALIKS_DISPLAY", "window"},
                         {"KVALIKS_SYSTEM_SETTINGS", (dir_ / "no-system-settings").string()},
                         {"XDG_CONFIG_HOME", (dir_ / "config").string()},
                         {"SDL_AUDIODRIVER", "dummy"}},
                     dir_, dir_ / "program.out", dir_ / "program.err");
    ASSERT_GT(program_->pid(), 0) << path;
    ASSERT_TRUE(WaitUntil([this] { return FindWindow(root_) != None; }))
        << "no window: " << testsupport::ReadBytes(dir_ / "program.err");
  }

  // The values of a property (32-bit items: windows, atoms, cardinals).
  std::vector<unsigned long> Property(Window w, const char* name) {
    std::vector<unsigned long> out;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, w, XInternAtom(display_, name, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &items, &left, &data) == Success &&
        data) {
      if (format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        out.assign(values, values + items);
      }
      XFree(data);
    }
    return out;
  }

  // The program's window: a viewable window whose _NET_WM_PID is its process.
  Window FindWindow(Window under) {
    Window root_return = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (!XQueryTree(display_, under, &root_return, &parent, &children, &count)) return None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
      XWindowAttributes a{};
      if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable) continue;
      const std::vector<unsigned long> pid = Property(children[i], "_NET_WM_PID");
      if (!pid.empty() && static_cast<pid_t>(pid[0]) == program_->pid())
        found = children[i];
      else
        found = FindWindow(children[i]);
    }
    if (children) XFree(children);
    return found;
  }

  // The window's inside (without the window manager's frame) on the screen.
  // Looked up each time: SDL may make the window anew for its renderer.
  Rect Geometry() {
    const Window w = FindWindow(root_);
    XWindowAttributes a{};
    if (w == None || !XGetWindowAttributes(display_, w, &a)) return {};
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(display_, w, root_, 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
  }

  bool FullScreen() {
    const Window w = FindWindow(root_);
    if (w == None) return false;
    const Atom full = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
    for (unsigned long a : Property(w, "_NET_WM_STATE"))
      if (a == full) return true;
    return false;
  }

  // The screen's pixels in r, as 0xRRGGBB.
  std::vector<std::uint32_t> Pixels(const Rect& r) {
    std::vector<std::uint32_t> out;
    XImage* image = XGetImage(display_, root_, r.x, r.y, static_cast<unsigned>(r.width),
                              static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
    if (!image) return out;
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
        out.push_back(channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 |
                      channel(p, image->blue_mask));
      }
    XDestroyImage(image);
    return out;
  }

  // xdotool with these arguments, on this display; true when it succeeded.
  bool Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    Child x(args, {{"DISPLAY", display_name_}}, dir_, dir_ / "xdotool.out", dir_ / "xdotool.err");
    const std::optional<int> status = x.Wait();
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  }
  // The pointer into the window (the focus follows it), then the keys.
  void Keys(const std::string& keys) {
    const Rect g = Geometry();
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(g.x + g.width / 2),
                         std::to_string(g.y + g.height / 2), "sleep", "0.1", "key", keys}));
  }
  // The pointer to the screen's top right corner, off the pictures: outside
  // the window, or in full screen on the black of the last column (the
  // arrow falls off the screen), which the pictures compared leave out.
  void PointerAway() { ASSERT_TRUE(Xdotool({"mousemove", std::to_string(kScreenWidth - 1), "0"})); }
  // Waits until the window is of that size, on screen at `at` (unless
  // nullopt), full screen or not.
  void ExpectWindow(int width, int height, bool full, std::optional<Rect> at = std::nullopt) {
    const bool came = WaitUntil([&] {
      const Rect g = Geometry();
      return g.width == width && g.height == height && FullScreen() == full && (!at || g == *at);
    });
    EXPECT_TRUE(came) << "the window is " << Geometry() << (FullScreen() ? ", full screen" : "")
                      << "; wanted " << width << " x " << height << (full ? ", full screen" : "");
  }

  // Waits until the screen's pixels in `area` (the window's inside where
  // nullopt, wherever it is then) show the page scaled to `place` (within
  // the area) on black; reports the last difference.
  void ExpectPicture(std::optional<Rect> area_given, const testsupport::PicturePlace& place,
                     const std::vector<std::uint32_t>& page, int page_width, int page_height) {
    std::string report;
    int off = -1;
    Rect area;
    const bool came = WaitUntil([&] {
      area = area_given ? *area_given : Geometry();
      const std::vector<std::uint32_t> shot = Pixels(area);
      if (shot.empty()) return false;
      report.clear();
      off = testsupport::PixelsOffTheAreaAverage({page_width, page_height, page}, place,
                                                 {area.width, area.height, shot}, report);
      return off == 0;
    });
    EXPECT_TRUE(came) << off << " pixels differ in " << area << ":\n" << report;
  }

  testsupport::ScratchDir scratch_{"window-x11-e2e"};
  fs::path dir_ = scratch_.path();
  std::optional<Child> xvfb_, jwm_, program_;
  std::string display_name_;
  Display* display_ = nullptr;
  Window root_ = None;
};

// graph_show's graphics page: black, the top left quarter red, the bottom
// right one yellow, a white line across at y = 100.
std::vector<std::uint32_t> GraphShowPage() {
  std::vector<std::uint32_t> page(640 * 350, 0);
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      std::uint32_t c = 0;
      if (x < 320 && y < 175) c = 0xAA0000;
      if (x >= 320 && y >= 175) c = 0xFFFF55;
      if (y == 100) c = 0xFFFFFF;
      page[static_cast<std::size_t>(y * 640 + x)] = c;
    }
  return page;
}

TEST_F(WindowOnX, OnTheLaptopsScreenTheWindowOpensAtTheLargestFourByThree) {
  Start(GRAPH_SHOW_PATH);
  ExpectWindow(921, 691, false);
  // The text screen: its cells of 11 x 26 from (20, 20). Row 2's coloured
  // line starts at column 3 (cell (2, 1)) on green; row 1 ends in black.
  const auto pixel = [this](int x, int y) {
    const Rect g = Geometry();
    return Pixels({g.x + x, g.y + y, 1, 1}).at(0);
  };
  ASSERT_TRUE(WaitUntil([&] {
    return pixel(20 + 2 * 11, 20 + 1 * 26) == 0x00AA00 &&
           pixel(20 + 2 * 11 - 1, 20 + 1 * 26) == 0 && pixel(20 + 2 * 11, 20 + 1 * 26 - 1) == 0 &&
           pixel(19, 20 + 5 * 26) == 0 && pixel(20 + 880, 20 + 5 * 26) == 0;
  })) << "green from (22, 46), black left of it, above it and beside the text";
  // The graphics page fills the window's width, one line of black below.
  Keys("g");
  PointerAway();
  ExpectPicture(std::nullopt, {0, 0, 921, 690}, GraphShowPage(), 640, 350);
}

TEST_F(WindowOnX, AltEnterSwitchesToFullScreenAndBack) {
  Start(GRAPH_SHOW_PATH);
  ExpectWindow(921, 691, false);
  Keys("g");
  PointerAway();
  ExpectPicture(std::nullopt, {0, 0, 921, 690}, GraphShowPage(), 640, 350);
  Keys("alt+Return");
  ExpectWindow(kScreenWidth, kScreenHeight, true, Rect{0, 0, kScreenWidth, kScreenHeight});
  PointerAway();
  ExpectPicture(Rect{0, 0, kScreenWidth - 1, kScreenHeight}, {171, 0, 1024, 768}, GraphShowPage(),
                640, 350);
  Keys("alt+Return");
  ExpectWindow(921, 691, false);
  PointerAway();
  ExpectPicture(std::nullopt, {0, 0, 921, 690}, GraphShowPage(), 640, 350);
  // The program saw none of it: t takes it back to text, q ends it.
  Keys("t");
  Keys("q");
  const std::optional<int> status = program_->Wait();
  ASSERT_TRUE(status && WIFEXITED(*status)) << "graph_show did not end";
  EXPECT_EQ(WEXITSTATUS(*status), 0) << testsupport::ReadBytes(dir_ / "program.err");
  const std::string out = testsupport::ReadBytes(dir_ / "program.out");
  EXPECT_NE(out.find("keys:\n"), std::string::npos) << out;
}

// Clicks in full screen land on the page pixel under them; one in the black
// beside the page on the nearest pixel of its edge.
TEST_F(WindowOnX, InFullScreenClicksLandOnThePagePixelUnderThem) {
  Start(GRAPH_SHOW_PATH);
  ExpectWindow(921, 691, false);
  Keys("alt+Return");
  ExpectWindow(kScreenWidth, kScreenHeight, true);
  Keys("g");
  PointerAway();
  ExpectPicture(Rect{0, 0, kScreenWidth - 1, kScreenHeight}, {171, 0, 1024, 768}, GraphShowPage(),
                640, 350);
  // Page pixel (x, y) starts at screen pixel 171 + ceil(x * 1024 / 640),
  // ceil(y * 768 / 350).
  struct Click {
    int x, y;
  } clicks[] = {{171, 0}, {171 + 160, 55}, {171 + 1023, 767}, {0, 384}, {1365, 0}};
  for (const Click c : clicks) {
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(c.x), std::to_string(c.y), "sleep", "0.1",
                         "click", "1", "sleep", "0.1"}));
  }
  Keys("t");
  Keys("q");
  const std::optional<int> status = program_->Wait();
  ASSERT_TRUE(status && WIFEXITED(*status)) << "graph_show did not end";
  const std::string out = testsupport::ReadBytes(dir_ / "program.out");
  EXPECT_NE(out.find("mouse: 0,0 100,25 639,349 0,175 639,0\n"), std::string::npos) << out;
}

TEST_F(WindowOnX, KarveloStartsInFullScreenWhereTheSettingsSaySo) {
  fs::create_directories(dir_ / "config" / "kvaliks");
  testsupport::WriteBytes(dir_ / "config" / "kvaliks" / "settings",
                          "KVALIKS_WINDOW = fullscreen\n");
  Start(KARVELO_PATH);  // its help screen, until a key
  ExpectWindow(kScreenWidth, kScreenHeight, true, Rect{0, 0, kScreenWidth, kScreenHeight});
  // The text screen is 960 x 725 in cells of 12 x 29, at (203, 21): the
  // help screen's text lies within it, across most of it, black around.
  PointerAway();
  Rect inked;
  const bool inside = WaitUntil([&] {
    const std::vector<std::uint32_t> shot = Pixels({0, 0, kScreenWidth - 1, kScreenHeight});
    int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth - 1; ++x) {
        if (shot[static_cast<std::size_t>(y * (kScreenWidth - 1) + x)] == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    inked = {left, top, right - left + 1, bottom - top + 1};
    return left >= 203 && top >= 21 && right < 203 + 960 && bottom < 21 + 725 &&
           inked.width > 960 / 2;
  });
  EXPECT_TRUE(inside) << "what is not black: " << inked;
  Keys("alt+Return");
  ExpectWindow(921, 691, false);
  // Alt+Enter is no key for the program: it still waits for one.
  EXPECT_EQ(waitpid(program_->pid(), nullptr, WNOHANG), 0) << "Karvelo ended";
  Keys("space");
  const std::optional<int> status = program_->Wait();
  ASSERT_TRUE(status && WIFEXITED(*status)) << "Karvelo did not end";
  EXPECT_EQ(WEXITSTATUS(*status), 0) << testsupport::ReadBytes(dir_ / "program.err");
}

}  // namespace
