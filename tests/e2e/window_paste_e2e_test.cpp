// Pasting into the window on a real X server (Xvfb), as a teacher pastes a
// path copied in the file manager: the installer runs in the window, xclip
// holds a 120-character directory on the clipboard or as the primary
// selection, and xdotool presses Ctrl+Shift+V or clicks the middle button
// over the window at the prompt for the user's directory. The path arrives
// whole, its line break as Enter, and the installation goes there.
//
// The installer's program runs in this process, on the runner and the window
// front-end as its binary runs it there, so that the test sees each frame at
// the window's input waits. The user's other keys go straight into the
// machine's input sink there, where the screen shows what they answer; only
// the paste comes through the X server (tests/e2e/x_session.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "installer/installer.h"
#include "installer/options.h"
#include "platform/cp866.h"
#include "platform/display/window/window.h"
#include "platform/input/keys.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/poll.h"
#include "platform/runner/program.h"
#include "platform/runner/settings.h"
#include "tests/e2e/x_session.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/installer_table.h"
#include "tests/support/scratch.h"

// The installer runs in this process, in a window on X: under
// AddressSanitizer this program runs without the leak check, as every
// program on X does, for the reason at e2e::XSession::ProgramEnv.
extern "C" __attribute__((used)) const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace {

namespace fs = std::filesystem;
namespace keys = pc::keys;
using Clock = std::chrono::steady_clock;

// A row of the text page (1-based) from a column on, as UTF-8.
std::string RowText(const pc::DisplayFrame& f, int row, int column = 1) {
  pc::ShortString s;
  for (int c = column - 1; c < pc::kColumns; ++c) s.Push(f.Character(c, row - 1));
  return s.ToUtf8();
}

bool Shows(const pc::DisplayFrame& f, const std::string& text) {
  if (f.graphics) return false;
  for (int row = 1; row <= pc::kRows; ++row)
    if (RowText(f, row).find(text) != std::string::npos) return true;
  return false;
}

// The window, with the user looking at each frame that an input wait shows.
class WatchedWindow final : public pc::Frontend {
 public:
  using Look = std::function<void(const pc::DisplayFrame&, pc::InputSink&)>;
  explicit WatchedWindow(Look look) : look_(std::move(look)) {}

  bool Start(const pc::DisplayFrame& frame, pc::InputSink& input, std::string& error) override {
    return window_.Start(frame, input, error);
  }
  void Stop() override { window_.Stop(); }
  void Present(const pc::DisplayFrame& frame, pc::InputSink& input) override {
    window_.Present(frame, input);
  }
  void WaitInput(const pc::DisplayFrame& frame, pc::InputSink& input,
                 std::chrono::milliseconds timeout) override {
    look_(frame, input);
    window_.WaitInput(frame, input, timeout);
  }
  void Tone(unsigned frequency_hz, unsigned duration_ms) override {
    window_.Tone(frequency_hz, duration_ms);
  }

 private:
  Look look_;
  pc::win::WindowFrontend window_{pc::win::WindowOptions{.program = "installer"}};
};

// The user on the way to the prompt and back: a key on the opening picture
// (again while it stays: one typed while it is drawn is discarded),
// " Продолжить ", the user's directory (row 5), the paste, then F2 once the
// options screen shows the pasted path.
class User {
 public:
  User(std::string path, std::function<void()> paste)
      : path_(std::move(path)), paste_(std::move(paste)) {}

  void Look(const pc::DisplayFrame& f, pc::InputSink& input) {
    const auto now = Clock::now();
    if (now > deadline_) {
      pc::RequestClose();  // the window closed: the test fails on what it got
      return;
    }
    last_screen_.clear();
    for (int row = 1; row <= pc::kRows; ++row) {
      const std::string text = RowText(f, row);
      last_screen_ += text.substr(0, text.find_last_not_of(' ') + 1) + "\n";
    }
    switch (stage_) {
      case Stage::kPicture:
        if (Shows(f, " ПРЕДУПРЕЖДЕНИЕ ")) {
          input.TypeKey(keys::kEnter);
          stage_ = Stage::kConfirmation;
        } else if (f.graphics && now >= next_key_) {
          input.TypeKey(keys::kSpace);
          next_key_ = now + std::chrono::milliseconds(500);
        }
        break;
      case Stage::kConfirmation:
        if (Shows(f, "F10-Выход")) {
          for (int i = 0; i < 4; ++i) input.TypeKey(keys::kDown);
          input.TypeKey(keys::kEnter);
          stage_ = Stage::kOptions;
        }
        break;
      case Stage::kOptions:
        if (Shows(f, "Введите путь к каталогу пользователя:")) {
          paste_();
          stage_ = Stage::kPrompt;
        }
        break;
      case Stage::kPrompt:
        if (!f.graphics && RowText(f, 20, 51).starts_with(path_.substr(0, 18) + "◄")) {
          input.TypeKey(keys::F(2));
          stage_ = Stage::kInstalling;
        }
        break;
      case Stage::kInstalling:
        break;
    }
  }

  bool Installing() const { return stage_ == Stage::kInstalling; }
  const std::string& LastScreen() const { return last_screen_; }

 private:
  enum class Stage { kPicture, kConfirmation, kOptions, kPrompt, kInstalling };
  std::string path_;
  std::function<void()> paste_;
  Stage stage_ = Stage::kPicture;
  Clock::time_point next_key_ = Clock::now() + std::chrono::milliseconds(300);
  Clock::time_point deadline_ = Clock::now() + std::chrono::seconds(30);
  std::string last_screen_;
};

// c:\PASTED\LEVEL101\LEVEL102...\ZZZ: 120 characters, the longest the prompt takes.
std::string LongPath() {
  std::string path = "c:\\PASTED";
  for (int level = 1; path.size() + 9 <= 120; ++level)
    path += "\\LEVEL" + std::to_string(100 + level);
  path += '\\';
  path.append(120 - path.size(), 'Z');
  return path;
}

// An X server without a window manager: the window is where SDL puts it,
// and xdotool gives it the keyboard's focus.
class PasteOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = e2e::MissingTools({"Xvfb", "xdotool", "xclip"});
    ASSERT_TRUE(missing.empty()) << "not installed (scripts/setup.sh installs them): " << missing;
    ASSERT_TRUE(x_.Start({.width = 1024, .height = 768}, root_ / "x"));
    // The window opens in this process: its environment names the display.
    for (const auto& [name, value] : x_.ProgramEnv()) on_x_.emplace_back(name, value);
    fs::create_directories(dist_);
    fs::create_directories(c_);
    for (const std::string_view name : testsupport::kInstallerFiles)
      testsupport::WriteBytes(dist_ / name, "file " + std::string(name));
    fs::copy_file(INSTALLER_TEST_PICTURE, dist_ / "inst_01.pic");
    pc::ResetMachine();
    pc::RequestStop(0);
  }
  void TearDown() override { pc::RequestStop(0); }

  // The installer in the window with the user above; true when it went on to
  // install.
  bool RunInstaller(const std::string& path, std::function<void()> paste) {
    User user(path, std::move(paste));
    WatchedWindow window([&](const pc::DisplayFrame& f, pc::InputSink& in) { user.Look(f, in); });
    testsupport::ScopedCwd cwd(dist_);
    pc::InstallMouseAsSet();
    const pc::ProgramResult r = pc::RunProgramOn(window, {"installer"}, installer::InstallerMain);
    EXPECT_EQ(r.exit_code, 0) << r.error_report;
    if (!user.Installing())
      ADD_FAILURE() << "the last screen before the window closed:\n" << user.LastScreen();
    return user.Installing();
  }

  // The installation went to the path's directory on drive C:.
  void ExpectInstalledAt(const std::string& path) const {
    EXPECT_EQ(installer::UserDir().ToUtf8(), path);
    fs::path dir = c_;
    for (std::size_t from = 3; from < path.size();) {
      const std::size_t to = std::min(path.find('\\', from), path.size());
      dir /= path.substr(from, to - from);
      from = to + 1;
    }
    EXPECT_EQ(testsupport::ReadBytes(dir / "Prohod.exe"), "file Prohod.exe") << dir;
  }

  // xdotool over the program's window (found by its title): the pointer
  // inside it, the keyboard's focus on it, then the action's arguments.
  void OverTheWindow(const std::vector<std::string>& action) const {
    const e2e::Ran found = x_.Run({"xdotool", "search", "--name", "^installer$"});
    const std::string id = found.out.substr(0, found.out.find('\n'));
    ASSERT_FALSE(id.empty()) << "no window titled installer: " << found.err;
    ASSERT_TRUE(x_.Xdotool({"windowfocus", id}));
    ASSERT_TRUE(x_.Xdotool({"mousemove", "--window", id, "320", "200"}));
    ASSERT_TRUE(x_.Xdotool(action));
  }

  testsupport::ScratchDir scratch_{"window-paste-e2e"};
  fs::path root_ = scratch_.path(), dist_ = root_ / "dist", c_ = root_ / "c";
  testsupport::ScopedEnv drive_c_{"KVALIKS_DRIVE_C", c_.string()},
      data_home_{"XDG_DATA_HOME", (root_ / "share").string()};
  e2e::XSession x_;
  std::list<testsupport::ScopedEnv> on_x_;  // gone before the server
};

TEST_F(PasteOnX, CtrlShiftVPastesAPathFromTheClipboardWhole) {
  const std::string path = LongPath();
  ASSERT_EQ(path.size(), 120u);
  e2e::SelectionOwner clipboard(x_, "clipboard", path + "\n");
  ASSERT_TRUE(clipboard.Owns());
  ASSERT_TRUE(RunInstaller(path, [this] { OverTheWindow({"key", "ctrl+shift+v"}); }));
  ExpectInstalledAt(path);
}

TEST_F(PasteOnX, TheMiddleButtonPastesAPathFromTheSelectionWhole) {
  const std::string path = LongPath();
  e2e::SelectionOwner selection(x_, "primary", path + "\r\n");
  ASSERT_TRUE(selection.Owns());
  ASSERT_TRUE(RunInstaller(path, [this] { OverTheWindow({"click", "2"}); }));
  ExpectInstalledAt(path);
}

}  // namespace
