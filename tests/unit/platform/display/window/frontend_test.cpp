// The window front-end on SDL's dummy video driver and its disk audio
// driver: the screen at its own size against golden PNG files, and the
// window's pixels against the screen scaled by the oracle
// (tests/support/window_oracle.h) at every size and in full screen; keys and
// clicks injected as SDL events, a tone found in the recorded audio, and
// closing the window. The dummy display is 1024 x 768.
//
// KVALIKS_UPDATE_GOLDEN=1 writes the golden files from the screen the window
// shows instead of comparing (look at them before committing).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "collector/karvelo.h"
#include "platform/display/window/window.h"
#include "platform/display/window/window_layout.h"
#include "platform/dos/files.h"
#include "platform/graph/graph.h"
#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/poll.h"
#include "platform/runner/program.h"
#include "platform/runner/settings.h"
#include "platform/text/console.h"
#include "png_io.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/support/window_oracle.h"

namespace {

namespace fs = std::filesystem;
using pc::BiosKey;
using pc::operator""_cp;
using pc::win::Layout;
using pc::win::Screenshot;
using pc::win::WindowFrontend;
using pc::win::WindowOptions;

// Every key pair waiting in the BIOS buffer, taken out.
std::vector<BiosKey> TakeBiosKeys() {
  std::vector<BiosKey> out;
  std::uint16_t head = pc::PeekBiosWord(0x1A);
  const std::uint16_t tail = pc::PeekBiosWord(0x1C);
  while (head != tail && out.size() < 16) {
    const std::uint16_t word = pc::PeekBiosWord(head);
    out.push_back({static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)});
    head = static_cast<std::uint16_t>(head + 2 >= 0x3E ? 0x1E : head + 2);
  }
  pc::PokeBiosWord(0x1A, tail);
  return out;
}

void PushKey(SDL_Scancode scancode, Uint16 mod) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  e.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushMouseButton(bool down, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushWindowClose() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    pc::RequestStop(0);
  }
  void TearDown() override {
    window_.Stop();
    pc::RequestStop(0);
  }
  void Open() {
    std::string error;
    pc::InstallMouseAsSet();
    ASSERT_TRUE(window_.Start(pc::FrameOf(pc::TheHardware()), pc::MachineInput(), error)) << error;
  }
  Screenshot Shot() { return window_.TakeScreenshot(pc::FrameOf(pc::TheHardware())); }
  Screenshot ScreenFrame() { return window_.TakeScreenFrame(pc::FrameOf(pc::TheHardware())); }
  // Input gathered as at an input poll.
  void Gather() {
    window_.WaitInput(pc::FrameOf(pc::TheHardware()), pc::MachineInput(),
                      std::chrono::milliseconds(0));
  }

  testsupport::ScratchDir scratch_{"window-test"};
  fs::path dir_ = scratch_.path(), audio_file_ = dir_ / "audio.raw";
  testsupport::ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"}, audio_{"SDL_AUDIODRIVER", "disk"},
      audio_file_env_{"SDL_DISKAUDIOFILE", audio_file_.string()},
      mouse_{"KVALIKS_MOUSE", std::nullopt};
  WindowFrontend window_{WindowOptions{.steady_blink = true}};
};

// --- Screenshots -------------------------------------------------------------

// Compares with the golden file (or writes it); reports the first difference.
void ExpectGolden(const Screenshot& shot, const std::string& name) {
  const std::string path = std::string(KVALIKS_WINDOW_GOLDEN_DIR) + "/" + name;
  ASSERT_GT(shot.width, 0);
  wintest::Image now{shot.width, shot.height, shot.pixels};
  if (const char* update = std::getenv("KVALIKS_UPDATE_GOLDEN"); update && *update == '1') {
    ASSERT_TRUE(wintest::WritePng(path, now)) << path;
    return;
  }
  wintest::Image golden;
  std::string error;
  ASSERT_TRUE(wintest::ReadPng(path, golden, error)) << path << ": " << error;
  ASSERT_EQ(now.width, golden.width);
  ASSERT_EQ(now.height, golden.height);
  const auto diff = std::mismatch(now.pixels.begin(), now.pixels.end(), golden.pixels.begin());
  if (diff.first != now.pixels.end()) {
    const auto at = diff.first - now.pixels.begin();
    const std::string shot_path = (fs::temp_directory_path() / ("window-" + name)).string();
    wintest::WritePng(shot_path, now);
    ADD_FAILURE() << name << " differs first at (" << at % now.width << ", " << at / now.width
                  << "): " << std::hex << *diff.first << " instead of " << *diff.second
                  << "; the window showed " << shot_path;
  }
}

void PutText(int column, int row, const std::string& utf8, std::uint8_t attr) {
  pc::Hardware& m = pc::TheHardware();
  const pc::ShortString s = pc::ShortString::FromUtf8(utf8);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(row - 1) * pc::kBytesPerRow +
                           (static_cast<std::size_t>(column - 1) + i) * 2;
    m.video[at] = s[i];
    m.video[at + 1] = attr;
  }
  ++m.video_generation;
}

// A screen with what a text screen can hold: a framed window, Cyrillic, every
// ink on every paper, blinking text, all 256 glyphs, the cursor, the pointer.
void KnownTextScreen() {
  pc::Hardware& m = pc::TheHardware();
  for (int row = 1; row <= 25; ++row) PutText(1, row, std::string(80, ' '), 0x17);
  PutText(3, 2, "╔══════════════════════════╗", 0x1F);
  PutText(3, 3, "║ Копировать  Конец работы ║", 0x1F);
  PutText(3, 4, "╚══════════════════════════╝", 0x1F);
  PutText(5, 3, " Копировать ", 0x70);
  for (int paper = 0; paper < 8; ++paper)
    for (int ink = 0; ink < 16; ++ink)
      PutText(36 + ink * 2, 2 + paper, "Ж", static_cast<std::uint8_t>(paper * 16 + ink));
  PutText(3, 6, "Мигает", 0xCE);  // blinking yellow on red
  for (int c = 0; c < 256; ++c) {
    const std::size_t at = static_cast<std::size_t>(12 + c / 64) * pc::kBytesPerRow +
                           static_cast<std::size_t>(8 + c % 64) * 2;
    m.video[at] = static_cast<std::uint8_t>(c);
    m.video[at + 1] = 0x07;
  }
  m.cursor_col = 20;
  m.cursor_row = 20;
  m.cursor_start = 6;
  m.cursor_end = 7;
  PutText(21, 21, " ", 0x1E);
  m.mouse.show_counter = 0;  // the driver shows its pointer at cell (31, 8)
  m.mouse.x = 30 * 8;
  m.mouse.y = 7 * 8;
  ++m.video_generation;
}

// Where the front-end's window of that size shows a screen of that size.
Layout PlaceIn(int window_width, int window_height, int screen_width, int screen_height) {
  return screen_height == 400
             ? pc::win::TextLayout(window_width, window_height)
             : pc::win::GraphicsLayout(window_width, window_height, screen_width, screen_height);
}

// The window's pixels are the screen scaled in its place, black around.
void ExpectScaledScreen(const Screenshot& window, const Screenshot& screen) {
  ASSERT_GT(window.width, 0);
  ASSERT_GT(screen.width, 0);
  const Layout l = PlaceIn(window.width, window.height, screen.width, screen.height);
  std::string report;
  const int off = testsupport::PixelsOffTheAreaAverage(
      {screen.width, screen.height, screen.pixels},
      {l.left, l.top, l.width, l.height, l.cell_width, l.cell_height},
      {window.width, window.height, window.pixels}, report);
  if (off != 0) {
    const std::string shot_path = (fs::temp_directory_path() / "window-scaled.png").string();
    wintest::WritePng(shot_path, {window.width, window.height, window.pixels});
    ADD_FAILURE() << off << " pixels differ in " << window.width << " x " << window.height << ":\n"
                  << report << "the window showed " << shot_path;
  }
}

TEST_F(WindowTest, TextScreenMatchesTheGoldenPicture) {
  Open();
  KnownTextScreen();
  const Screenshot screen = ScreenFrame();
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(screen.height, 400);
  ExpectGolden(screen, "text_screen.png");
  const Screenshot shot = Shot();
  // The largest 4:3 in 90% of the display (921 x 691); the text's cells
  // are 11 x 26.
  EXPECT_EQ(shot.width, 921);
  EXPECT_EQ(shot.height, 690);
  ExpectScaledScreen(shot, screen);
}

void DrawKnownGraphics(const fs::path& dir) {
  testsupport::WriteBytes(dir / "EgaVga.Bgi", std::string_view("", 1));
  int driver = pc::kDetect, mode = 0;
  pc::InitGraph(driver, mode, pc::ShortString::FromUtf8(dir.string()));
  ASSERT_EQ(pc::GraphResult(), pc::kGrOk);
  pc::SetFillStyle(pc::kSolidFill, 1);
  pc::Bar(0, 0, 639, 349);
  pc::SetColor(14);
  pc::Rectangle(0, 0, 639, 349);
  pc::SetFillStyle(9, 4);
  pc::FillEllipse(320, 175, 120, 80);
  pc::SetColor(15);
  pc::OutTextXY(250, 30, "Графика EGA"_cp);
  for (int c = 0; c < 16; ++c) {
    pc::SetFillStyle(pc::kSolidFill, c);
    pc::Bar(40 + c * 35, 300, 70 + c * 35, 330);
  }
}

TEST_F(WindowTest, TheScreenFollowsTheWindowsSizeInFourByThree) {
  Open();
  KnownTextScreen();
  const Screenshot text = ScreenFrame();
  SDL_Window* w = SDL_GetWindowFromID(1);
  ASSERT_NE(w, nullptr);
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{640, 480}, {1366, 705}, {1283, 1001}, {1920, 1080}, {2561, 1441}};
  for (const Size size : sizes) {
    SDL_SetWindowSize(w, size.width, size.height);
    const Screenshot shot = Shot();
    ASSERT_EQ(shot.width, size.width);
    ASSERT_EQ(shot.height, size.height);
    SCOPED_TRACE("text");
    ExpectScaledScreen(shot, text);
  }
  DrawKnownGraphics(dir_);
  const Screenshot page = ScreenFrame();
  ASSERT_EQ(page.height, 350);
  for (const Size size : sizes) {
    SDL_SetWindowSize(w, size.width, size.height);
    SCOPED_TRACE("graphics");
    ExpectScaledScreen(Shot(), page);
  }
  pc::CloseGraph();
  // Not below 640 x 480.
  SDL_SetWindowSize(w, 600, 300);
  const Screenshot smallest = Shot();
  EXPECT_EQ(smallest.width, 640);
  EXPECT_EQ(smallest.height, 480);
}

TEST_F(WindowTest, GraphicsScreenMatchesTheGoldenPicture) {
  Open();
  DrawKnownGraphics(dir_);
  const Screenshot page = ScreenFrame();
  ASSERT_EQ(page.width, 640);
  ASSERT_EQ(page.height, 350);
  ExpectGolden(page, "graphics_screen.png");
  const Screenshot shot = Shot();
  ASSERT_EQ(shot.width, 921);
  ASSERT_EQ(shot.height, 690);
  // The page fills the 4:3 window: its yellow frame runs along every edge.
  for (int x = 0; x < 921; x += 37) {
    EXPECT_EQ(shot.pixels[static_cast<std::size_t>(x)], 0xFFFF55u) << "top, " << x;
    EXPECT_EQ(shot.pixels[static_cast<std::size_t>(689 * 921 + x)], 0xFFFF55u) << "bottom, " << x;
  }
  ExpectScaledScreen(shot, page);
  pc::CloseGraph();
}

// --- Full screen ---------------------------------------------------------------

bool FullScreen() {
  SDL_Window* w = SDL_GetWindowFromID(1);
  return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
}

SDL_Rect DisplayBounds() {
  SDL_Rect r{};
  SDL_GetDisplayBounds(0, &r);
  return r;
}

TEST_F(WindowTest, AltEnterSwitchesFullScreenOnAndOffAndTheProgramSeesNoKey) {
  Open();
  KnownTextScreen();
  const Screenshot text = ScreenFrame();
  PushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
  Gather();
  EXPECT_TRUE(FullScreen());
  const Screenshot full = Shot();
  EXPECT_EQ(full.width, DisplayBounds().w);
  EXPECT_EQ(full.height, DisplayBounds().h);
  ExpectScaledScreen(full, text);
  // F11 is the program's, in full screen too.
  PushKey(SDL_SCANCODE_F11, KMOD_NONE);
  Gather();
  EXPECT_EQ(TakeBiosKeys(), (std::vector<BiosKey>{pc::keys::kF11}));
  EXPECT_TRUE(FullScreen());
  // Back with the other Alt and the keypad's Enter, to the window's size.
  PushKey(SDL_SCANCODE_KP_ENTER, KMOD_RALT);
  Gather();
  EXPECT_FALSE(FullScreen());
  const Screenshot back = Shot();
  EXPECT_EQ(back.width, 921);
  EXPECT_EQ(back.height, 690);
  ExpectScaledScreen(back, text);
  EXPECT_TRUE(TakeBiosKeys().empty()) << "Alt+Enter is no key of the program's";
  // Ctrl+Alt+Enter is no switch.
  PushKey(SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LCTRL);
  Gather();
  EXPECT_FALSE(FullScreen());
}

TEST_F(WindowTest, TheSettingStartsInFullScreenAndAltEnterGivesTheWindow) {
  WindowFrontend full{WindowOptions{.steady_blink = true, .full_screen = true}};
  std::string error;
  pc::InstallMouseAsSet();
  ASSERT_TRUE(full.Start(pc::FrameOf(pc::TheHardware()), pc::MachineInput(), error)) << error;
  KnownTextScreen();
  EXPECT_TRUE(FullScreen());
  const Screenshot shot = full.TakeScreenshot(pc::FrameOf(pc::TheHardware()));
  EXPECT_EQ(shot.width, DisplayBounds().w);
  EXPECT_EQ(shot.height, DisplayBounds().h);
  ExpectScaledScreen(shot, full.TakeScreenFrame(pc::FrameOf(pc::TheHardware())));
  PushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
  full.WaitInput(pc::FrameOf(pc::TheHardware()), pc::MachineInput(), std::chrono::milliseconds(0));
  EXPECT_FALSE(FullScreen());
  const Screenshot window = full.TakeScreenshot(pc::FrameOf(pc::TheHardware()));
  EXPECT_EQ(window.width, 921);
  EXPECT_EQ(window.height, 690);
  full.Stop();
}

// --- Keys ------------------------------------------------------------------------

struct Input {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  Uint16 mod = KMOD_NONE;
  const char* text = nullptr;  // a text input event instead of a key press
};
Input Key(SDL_Scancode s, Uint16 mod = KMOD_NONE) {
  return {s, mod, nullptr};
}
Input Text(const char* utf8) {
  return {SDL_SCANCODE_UNKNOWN, KMOD_NONE, utf8};
}

struct KeyCase {
  const char* name;
  std::vector<Input> input;
  std::vector<BiosKey> expected;
};

TEST_F(WindowTest, KeysArriveAsTheBiosPairsOfThePc) {
  using namespace pc::keys;
  const KeyCase cases[] = {
      {"Up", {Key(SDL_SCANCODE_UP)}, {kUp}},
      {"cursor and editing keys",
       {Key(SDL_SCANCODE_DOWN), Key(SDL_SCANCODE_LEFT), Key(SDL_SCANCODE_RIGHT),
        Key(SDL_SCANCODE_HOME), Key(SDL_SCANCODE_END), Key(SDL_SCANCODE_PAGEUP),
        Key(SDL_SCANCODE_PAGEDOWN), Key(SDL_SCANCODE_INSERT), Key(SDL_SCANCODE_DELETE)},
       {kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel}},
      {"Ctrl-Left, Ctrl-Right",
       {Key(SDL_SCANCODE_LEFT, KMOD_LCTRL), Key(SDL_SCANCODE_RIGHT, KMOD_RCTRL)},
       {kCtrlLeft, kCtrlRight}},
      {"Ctrl-Home, Ctrl-End, Ctrl-PgUp",
       {Key(SDL_SCANCODE_HOME, KMOD_LCTRL), Key(SDL_SCANCODE_END, KMOD_LCTRL),
        Key(SDL_SCANCODE_PAGEUP, KMOD_LCTRL)},
       {kCtrlHome, kCtrlEnd, kCtrlPgUp}},
      {"F1, F10, F11, F12",
       {Key(SDL_SCANCODE_F1), Key(SDL_SCANCODE_F10), Key(SDL_SCANCODE_F11), Key(SDL_SCANCODE_F12)},
       {F(1), F(10), kF11, kF12}},
      {"Shift-, Ctrl-, Alt-F1",
       {Key(SDL_SCANCODE_F1, KMOD_LSHIFT), Key(SDL_SCANCODE_F1, KMOD_LCTRL),
        Key(SDL_SCANCODE_F1, KMOD_LALT)},
       {ShiftF(1), CtrlF(1), AltF(1)}},
      {"Enter, keypad Enter, Esc, Backspace, Tab, Shift-Tab",
       {Key(SDL_SCANCODE_RETURN), Key(SDL_SCANCODE_KP_ENTER), Key(SDL_SCANCODE_ESCAPE),
        Key(SDL_SCANCODE_BACKSPACE), Key(SDL_SCANCODE_TAB), Key(SDL_SCANCODE_TAB, KMOD_LSHIFT)},
       {kEnter, kEnter, kEsc, kBackspace, kTab, kShiftTab}},
      {"Ctrl-S, and SDL's text for the same press is dropped",
       {Key(SDL_SCANCODE_S, KMOD_LCTRL), Text("s")},
       {kCtrlS}},
      {"Ctrl-Q, Ctrl-C",
       {Key(SDL_SCANCODE_Q, KMOD_RCTRL), Key(SDL_SCANCODE_C, KMOD_LCTRL)},
       {kCtrlQ, kCtrlC}},
      {"Alt-X by the key's place", {Key(SDL_SCANCODE_X, KMOD_LALT), Text("ч")}, {kAltX}},
      {"a letter comes as text with its scan code",
       {Key(SDL_SCANCODE_A), Text("a"), Key(SDL_SCANCODE_A, KMOD_LSHIFT), Text("A")},
       {{'a', 0x1E}, {'A', 0x1E}}},
      {"Space and digits", {Key(SDL_SCANCODE_SPACE), Text(" "), Text("7")}, {kSpace, {'7', 0x08}}},
      {"Cyrillic letters as CP866",
       {Key(SDL_SCANCODE_SEMICOLON), Text("ж"), Text("Ж"), Text("ё"), Text("Ё"), Text("№")},
       {Char(0xA6), Char(0x86), Char(0xF1), Char(0xF0), Char(0xFC)}},
      {"several characters in one text event",
       {Text("Да!")},
       {Char(0x84), Char(0xA0), {'!', 0x02}}},
      {"characters CP866 lacks and the PC glyphs of control codes are dropped",
       {Text("€"), Text("♪"), Text("☺")},
       {}},
      {"the keypad without Num Lock is the cursor keys",
       {Key(SDL_SCANCODE_KP_8), Key(SDL_SCANCODE_KP_1), Key(SDL_SCANCODE_KP_PERIOD)},
       {kUp, kEnd, kDel}},
      {"the keypad with Num Lock types digits",
       {Key(SDL_SCANCODE_KP_8, KMOD_NUM), Text("8")},
       {{'8', 0x09}}},
      {"AltGr (right Alt) leaves the character to the layout",
       {Key(SDL_SCANCODE_Q, KMOD_RALT), Text("@")},
       {{'@', 0x03}}},
      {"keys the PC does not have give nothing",
       {Key(SDL_SCANCODE_CAPSLOCK), Key(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT),
        Key(SDL_SCANCODE_APPLICATION)},
       {}},
  };
  Open();
  for (const KeyCase& c : cases) {
    for (const Input& in : c.input) {
      if (in.text)
        PushText(in.text);
      else
        PushKey(in.scancode, in.mod);
    }
    Gather();
    EXPECT_EQ(TakeBiosKeys(), c.expected) << c.name;
  }
}

TEST_F(WindowTest, KeysPastAFullBiosBufferWaitBehindIt) {
  Open();
  PushText("abcdefghijklmnopqrst");
  Gather();
  const std::vector<BiosKey> keys = TakeBiosKeys();
  ASSERT_EQ(keys.size(), 15u);
  EXPECT_EQ(keys.front(), (BiosKey{'a', 0x1E}));
  EXPECT_EQ(keys.back(), (BiosKey{'o', 0x18}));
  // The rest move in as the program looks for keys again.
  EXPECT_TRUE(pc::KeyPressed());
  const std::vector<BiosKey> rest = TakeBiosKeys();
  ASSERT_EQ(rest.size(), 5u);
  EXPECT_EQ(rest.front(), (BiosKey{'p', 0x19}));
  EXPECT_EQ(rest.back(), (BiosKey{'t', 0x14}));
}

// --- Mouse ---------------------------------------------------------------------

// The driver's queued changes as (x, y, buttons), taken out.
using Change = std::array<int, 3>;
std::vector<Change> TakeMouseQueue() {
  pc::MouseDriverState& d = pc::TheHardware().mouse;
  std::vector<Change> out;
  for (const pc::MouseChange& c : d.queue) out.push_back({c.x, c.y, static_cast<int>(c.buttons)});
  d.queue.clear();
  return out;
}

// The window pixel `within` pixels into cell (column, row), 0-based, of the
// text screen in the window as it is now.
std::pair<int, int> CellPixel(int column, int row, int within_x = 1, int within_y = 1) {
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(1), &w, &h);
  const Layout l = pc::win::TextLayout(w, h);
  return {l.left + column * l.cell_width + within_x, l.top + row * l.cell_height + within_y};
}

// The window pixel where page pixel (x, y) starts, in the window as it is now.
std::pair<int, int> PagePixel(int x, int y) {
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(1), &w, &h);
  const Layout l = pc::win::GraphicsLayout(w, h, 640, 350);
  return {l.left + (x * l.width + 639) / 640, l.top + (y * l.height + 349) / 350};
}

TEST_F(WindowTest, ClicksReachTheDriverInItsUnits) {
  Open();
  pc::Hardware& m = pc::TheHardware();
  ASSERT_TRUE(m.mouse.installed) << "installed unless KVALIKS_MOUSE says off";
  // Text mode: cell (12, 3), its top left and bottom right pixels, is units (96, 24).
  const auto [x0, y0] = CellPixel(12, 3, 0, 0);
  const auto [x1, y1] = CellPixel(12, 4, 0, -1);
  const auto [x2, y2] = CellPixel(13, 3, -1, 0);
  PushMouseButton(true, SDL_BUTTON_LEFT, x0, y0);
  PushMouseButton(false, SDL_BUTTON_LEFT, x1, y1);
  PushMouseButton(true, SDL_BUTTON_LEFT, x2, y2);
  PushMouseButton(false, SDL_BUTTON_LEFT, x2, y2);
  // The window's bottom right corner lies in the black: the last cell.
  PushMouseButton(true, SDL_BUTTON_RIGHT, 920, 689);
  PushMouseButton(false, SDL_BUTTON_RIGHT, 920, 689);
  Gather();
  EXPECT_EQ(TakeMouseQueue(),
            (std::vector<Change>{
                {96, 24, 1}, {96, 24, 0}, {96, 24, 1}, {96, 24, 0}, {632, 192, 2}, {632, 192, 0}}));
  // Motion alone moves the pointer at once, by whole cells.
  const auto [mx, my] = CellPixel(40, 12, 5, 20);
  PushMotion(mx, my);
  Gather();
  EXPECT_TRUE(TakeMouseQueue().empty());
  EXPECT_EQ(m.mouse.x, 320);
  EXPECT_EQ(m.mouse.y, 96);

  // Graphics: pixels of the page, which fills the 921 x 690 window.
  m.graphics_active = true;
  const auto [gx, gy] = PagePixel(100, 25);
  const auto [ex, ey] = PagePixel(639, 349);
  PushMouseButton(true, SDL_BUTTON_LEFT, gx, gy);
  PushMouseButton(false, SDL_BUTTON_LEFT, gx, 0);
  PushMouseButton(true, SDL_BUTTON_LEFT, ex, ey);
  PushMouseButton(false, SDL_BUTTON_LEFT, 920, 689);
  Gather();
  EXPECT_EQ(TakeMouseQueue(),
            (std::vector<Change>{{100, 25, 1}, {100, 0, 0}, {639, 349, 1}, {639, 349, 0}}));
  m.graphics_active = false;
}

TEST_F(WindowTest, InFullScreenTheMouseStillLandsOnTheCellUnderIt) {
  Open();
  PushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
  Gather();
  ASSERT_TRUE(FullScreen());
  window_.Present(pc::FrameOf(pc::TheHardware()), pc::MachineInput());
  struct Click {
    std::pair<int, int> at;
    Change change;
  };
  const SDL_Rect d = DisplayBounds();
  const Click clicks[] = {
      {CellPixel(0, 0, 0, 0), {0, 0, 1}},
      {CellPixel(80, 25, -1, -1), {632, 192, 1}},  // the last pixel of the last cell
      {CellPixel(40, 12), {320, 96, 1}},
      {CellPixel(7, 20, -1, -1), {48, 152, 1}},  // the last pixel of cell (6, 19)
      {{0, d.h / 2}, {0, 96, 1}},                // the black beside row 12
      {{d.w - 1, 0}, {632, 0, 1}},
  };
  for (const Click& c : clicks) {
    PushMouseButton(true, SDL_BUTTON_LEFT, c.at.first, c.at.second);
    PushMouseButton(false, SDL_BUTTON_LEFT, c.at.first, c.at.second);
    Gather();
    const Change up = {c.change[0], c.change[1], 0};
    EXPECT_EQ(TakeMouseQueue(), (std::vector<Change>{c.change, up}))
        << "at " << c.at.first << ", " << c.at.second;
  }
}

// The graphics screen and the text screen lie differently in the window:
// when the text comes back, the pointer goes to the cell under the mouse.
TEST_F(WindowTest, AfterGraphicsThePointerIsUnderTheMouse) {
  Open();
  pc::Hardware& m = pc::TheHardware();
  m.graphics_active = true;
  window_.Present(pc::FrameOf(m), pc::MachineInput());
  const auto [x, y] = PagePixel(100, 25);  // in cell (11, 1) of the text screen
  PushMotion(x, y);
  Gather();
  EXPECT_EQ(std::pair(m.mouse.x, m.mouse.y), std::pair(100, 25));
  m.graphics_active = false;
  pc::MouseVideoModeChanged(true);  // as the graphics library does
  EXPECT_EQ(std::pair(m.mouse.x, m.mouse.y), std::pair(96, 8)) << "the same place of the screen";
  window_.Present(pc::FrameOf(m), pc::MachineInput());
  const Layout text = pc::win::TextLayout(921, 690);
  ASSERT_EQ((x - text.left) / text.cell_width, 11);
  ASSERT_EQ((y - text.top) / text.cell_height, 1);
  EXPECT_EQ(std::pair(m.mouse.x, m.mouse.y), std::pair(88, 8));
  EXPECT_TRUE(TakeMouseQueue().empty());
  // Later text frames leave the driver to the mouse's own reports.
  m.mouse.x = 0;
  window_.Present(pc::FrameOf(m), pc::MachineInput());
  EXPECT_EQ(m.mouse.x, 0);
}

TEST_F(WindowTest, MotionDoesNotPushAWaitingClickOut) {
  Open();
  const auto [x, y] = CellPixel(1, 0);
  PushMouseButton(true, SDL_BUTTON_LEFT, x, y);
  PushMouseButton(false, SDL_BUTTON_LEFT, x, y);
  for (int i = 0; i < 200; ++i) PushMotion(i % 921, (i * 3) % 690);
  Gather();
  EXPECT_EQ(TakeMouseQueue(), (std::vector<Change>{{8, 0, 1}, {8, 0, 0}}));
}

TEST_F(WindowTest, WithoutTheDriverTheMouseIsIgnored) {
  setenv("KVALIKS_MOUSE", "off", 1);
  Open();
  unsetenv("KVALIKS_MOUSE");
  EXPECT_FALSE(pc::TheHardware().mouse.installed);
  PushMouseButton(true, SDL_BUTTON_LEFT, 10, 10);
  Gather();
  EXPECT_TRUE(TakeMouseQueue().empty());
}

// --- Paste ---------------------------------------------------------------------

// SDL's dummy video driver keeps the clipboard and the selection in the
// process, as a desktop would keep them.
TEST_F(WindowTest, CtrlShiftVTypesTheClipboardsText) {
  using namespace pc::keys;
  Open();
  ASSERT_EQ(SDL_SetClipboardText("c:\\Ж\r\n\x1b\ty€"), 0) << SDL_GetError();
  const std::vector<BiosKey> pasted = {{'c', 0x2E}, {':', 0x27}, {'\\', 0x2B}, Char(0x86),
                                       kEnter,      kTab,        {'y', 0x15}};
  struct Case {
    const char* name;
    Uint16 mod;
    std::vector<BiosKey> expected;
  };
  const Case cases[] = {
      {"left Ctrl and Shift", KMOD_LCTRL | KMOD_LSHIFT, pasted},
      {"right Ctrl and Shift", KMOD_RCTRL | KMOD_RSHIFT, pasted},
      {"Ctrl-V alone is the PC's Ctrl-V", KMOD_LCTRL, {{22, 0x2F}}},
      {"with Alt as well no paste: the layout's text",
       KMOD_LCTRL | KMOD_LSHIFT | KMOD_LALT,
       {{'V', 0x2F}}},
  };
  for (const Case& c : cases) {
    PushKey(SDL_SCANCODE_V, c.mod);
    PushText("V");  // as a layout might send for the press: dropped
    Gather();
    EXPECT_EQ(TakeBiosKeys(), c.expected) << c.name;
  }
  // The key held down pastes once.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = 1;
  e.key.keysym.scancode = SDL_SCANCODE_V;
  e.key.keysym.mod = KMOD_LCTRL | KMOD_LSHIFT;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  Gather();
  EXPECT_TRUE(TakeBiosKeys().empty());
}

// The selection's text itself is pasted on a real X server
// (tests/e2e/window_paste_e2e_test.cpp): SDL 2.26 keeps a selection set on
// the dummy driver past its end, which the leak check would report.
TEST_F(WindowTest, TheMiddleButtonNeverReachesTheDriver) {
  Open();
  const auto [x, y] = CellPixel(12, 3);  // units (96, 24)
  PushMouseButton(true, SDL_BUTTON_MIDDLE, x, y);
  PushMouseButton(false, SDL_BUTTON_MIDDLE, x, y);
  Gather();
  EXPECT_TRUE(TakeMouseQueue().empty()) << "no press, no release for the program";
  EXPECT_TRUE(TakeBiosKeys().empty()) << "no selection, nothing typed";
  // Pressed during a left click, it leaves the left button's changes alone.
  PushMouseButton(true, SDL_BUTTON_LEFT, x, y);
  PushMouseButton(true, SDL_BUTTON_MIDDLE, x, y);
  PushMouseButton(false, SDL_BUTTON_MIDDLE, x, y);
  PushMouseButton(false, SDL_BUTTON_LEFT, x, y);
  Gather();
  EXPECT_EQ(TakeMouseQueue(), (std::vector<Change>{{96, 24, 1}, {96, 24, 0}}));
}

// --- Sound ---------------------------------------------------------------------

std::vector<std::int16_t> ReadSamples(const fs::path& path) {
  const std::string bytes = testsupport::ReadBytes(path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

TEST_F(WindowTest, ToneIsASquareWaveOfItsFrequencyInTheRecordedAudio) {
  Open();
  window_.Tone(440, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the platform waits the duration
  window_.Stop();  // closes the audio device, which writes the file out
  const std::vector<std::int16_t> s = ReadSamples(audio_file_);
  ASSERT_FALSE(s.empty()) << audio_file_;
  const auto first = std::find_if(s.begin(), s.end(), [](std::int16_t v) { return v != 0; });
  ASSERT_NE(first, s.end()) << "no sound recorded";
  const auto last = std::find_if(s.rbegin(), s.rend(), [](std::int16_t v) { return v != 0; });
  const std::vector<std::int16_t> tone(first, last.base());
  // 200 ms at 48,000 samples a second, all of them sounding.
  EXPECT_EQ(tone.size(), 9600u);
  EXPECT_EQ(std::count(tone.begin(), tone.end(), 0), 0);
  int rises = 0;
  for (std::size_t i = 1; i < tone.size(); ++i) rises += tone[i - 1] < 0 && tone[i] > 0;
  // 88 periods in 200 ms; the last one's rise may fall after the end.
  EXPECT_GE(rises, 87);
  EXPECT_LE(rises, 88);
}

// --- Closing the window -----------------------------------------------------

fs::path g_records_path;
int g_records_written = 0;
bool g_reached_poll = false;

// Writes records with a progress line each, presenting as long output does;
// the user closes the window after the third record.
void RecordWriter() {
  pc::RecordFile file(4);
  if (file.Create(pc::ShortString::FromUtf8(g_records_path.string())) != pc::kDosOk) return;
  for (int i = 0; i < 10; ++i) {
    const std::uint8_t record[4] = {static_cast<std::uint8_t>(i), 1, 2, 3};
    std::size_t written = 0;
    file.Write(record, written);
    pc::ConsoleWrite(pc::ShortString::FromUtf8("record " + std::to_string(i)));
    pc::ConsoleWriteLn();
    if (i == 2) PushWindowClose();
    pc::PresentNow();  // as the pacing of output presents does
    ++g_records_written;
  }
  file.Flush();
  g_reached_poll = true;
  for (;;) pc::KeyPressed();
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgramAtItsNextInputPollWithExitCodeZero) {
  g_records_path = dir_ / "records.dat";
  g_records_written = 0;
  g_reached_poll = false;
  std::vector<std::string> log;
  pc::SetFileOperationLog(&log);
  pc::InstallMouseAsSet();
  const pc::ProgramResult r = pc::RunProgramOn(window_, {"writer"}, RecordWriter);
  pc::SetFileOperationLog(nullptr);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.error_report, "");
  EXPECT_EQ(g_records_written, 10) << "the output went on to its end";
  EXPECT_TRUE(g_reached_poll);
  EXPECT_EQ(fs::file_size(g_records_path), 40u);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2].rfind("flush ", 0), 0u) << log[log.size() - 2];
  EXPECT_EQ(log.back(), "close " + g_records_path.string()) << "closed on the way out";
}

TEST_F(WindowTest, KarveloClosedAtItsMenuClosesTheCentralFileAndExitsWithZero) {
  const fs::path teacher = dir_ / "teacher", floppy = dir_ / "floppy";
  fs::create_directories(teacher);
  fs::create_directories(floppy);
  testsupport::WriteBytes(teacher / "dozorn.pth", "x\r\n.\r\n");
  std::optional<testsupport::ScopedCwd> cwd(teacher);
  std::optional<testsupport::ScopedEnv> drive_a(std::in_place, "KVALIKS_DRIVE_A", floppy.string());
  // The user closes the window once Karvelo has its central file open.
  std::thread user([&teacher] {
    for (int i = 0;
         i < 10000 && !(SDL_WasInit(SDL_INIT_VIDEO) && fs::exists(teacher / "prohod.out")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    PushWindowClose();
  });
  std::vector<std::string> log;
  pc::SetFileOperationLog(&log);
  pc::InstallMouseAsSet();
  const pc::ProgramResult r = pc::RunProgramOn(window_, {"Karvelo", "a:\\"}, karvelo::KarveloMain);
  pc::SetFileOperationLog(nullptr);
  user.join();
  cwd.reset();
  drive_a.reset();
  EXPECT_EQ(r.exit_code, 0);
  const std::string central = (teacher / "prohod.out").string();
  const auto opened = std::find_if(log.begin(), log.end(), [&](const std::string& l) {
    return l == "create ./prohod.out" || l.find("prohod.out") != std::string::npos;
  });
  ASSERT_NE(opened, log.end()) << "the central file was opened at start-up";
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().rfind("close ", 0), 0u) << log.back();
  EXPECT_NE(log.back().find("prohod.out"), std::string::npos) << log.back();
  EXPECT_TRUE(fs::exists(teacher / "prohod.out"));
}

}  // namespace
