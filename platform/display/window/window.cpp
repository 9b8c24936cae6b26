#include "platform/display/window/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/display/frontends.h"
#include "platform/display/signal_roles.h"
#include "platform/display/window/sdl_api.h"
#include "platform/display/window/window_icon.h"
#include "platform/display/window/window_keys.h"
#include "platform/display/window/window_layout.h"
#include "platform/display/window/window_paste.h"
#include "platform/display/window/window_render.h"
#include "platform/display/window/window_scale.h"
#include "platform/display/window/window_sound.h"
#include "platform/poll.h"

namespace pc {

namespace win {

namespace {

using Clock = std::chrono::steady_clock;

// Longest single wait, so that a stop asked by a signal is seen soon.
constexpr auto kLongestWait = std::chrono::milliseconds(50);
// Audio queued beyond this is dropped: the device has stalled.
constexpr std::uint32_t kMaxQueuedBytes = kSampleRate * 2 * 2;  // two seconds

struct SdlDeleter {
  void operator()(SDL_Window* w) const { Sdl().DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { Sdl().DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { Sdl().DestroyTexture(t); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

std::string WindowTitle(const std::string& program) {
  if (program.empty()) return "КВАЛИКС";
  return std::filesystem::path(program).filename().string();
}

constexpr const char* kNoDisplay =
    "No display to open a window on. Use KVALIKS_DISPLAY=terminal in a terminal.";

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// The environment names the display a window can open on: an X server by
// DISPLAY, a Wayland compositor by WAYLAND_DISPLAY. Without either, SDL would
// only probe in vain (the Wayland library writing its own complaint on
// standard error before our message) and fall back to drivers that show
// nothing. A driver named by SDL_VIDEODRIVER (a console's kmsdrm, or the
// tests' dummy) is tried as asked.
bool DisplayNamed() {
  return IsSet("SDL_VIDEODRIVER") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

// The smallest window: the text screen's 8 x 16 cells as 8 x 19 in 4:3.
constexpr WindowSize kSmallestWindow = {640, 480};

// Alt+Enter (either Alt, either Enter) switches full screen on and off; the
// PC gave Alt+Enter no key, and F11 stays the program's.
bool FullScreenKey(const SDL_Keysym& key) {
  const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  return enter && (key.mod & KMOD_ALT) && !(key.mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI));
}

unsigned ButtonBit(std::uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    default:  // the middle button pastes (window_paste.h)
      return 0;
  }
}

}  // namespace

struct WindowFrontend::Impl {
  WindowOptions options;
  const DisplayFrame* record = nullptr;  // as handed by the call at work
  InputSink* input = nullptr;
  bool started = false;
  bool sdl_video = false;
  SdlPtr<SDL_Window> window;
  SdlPtr<SDL_Renderer> renderer;
  SdlPtr<SDL_Texture> texture;  // the scaled picture, 1:1
  int texture_width = 0, texture_height = 0;
  SDL_AudioDeviceID audio = 0;
  SquareWave wave;
  StopSignals stop_signals;

  Clock::time_point opened{};
  Frame frame;          // the screen at its own size
  ScaledScreen scaled;  // the frame at the window's size
  TextView shown;       // what the text screen shows, while shown_text
  bool shown_text = false;
  bool shown_graphics = false;
  std::uint64_t shown_graphics_generation = 0;
  int system_cursor = -1;  // SDL_ShowCursor state last set
  WindowSize windowed{};   // the size to come back to from full screen

  bool closed_by_user = false;  // the window was closed: the program did not end by itself
  bool text_consumed = false;   // the last key press made its key: drop its text input
  unsigned buttons = 0;         // mouse buttons held
  int last_mouse_x = -1, last_mouse_y = -1;
  int mouse_window_x = 0, mouse_window_y = 0;  // window pixel of the latest mouse event
  bool pointer_after_graphics = false;         // that event came over graphics
  unsigned last_queued_buttons = 0;

  void Use(const DisplayFrame& frame_record, InputSink& sink) {
    record = &frame_record;
    input = &sink;
  }

  bool Start(std::string& error) {
    if (!DisplayNamed()) {
      error = kNoDisplay;
      return false;
    }
    std::string why;
    if (!LoadSdl(why)) {
      error = "Cannot open a window: SDL2 cannot be loaded (" + why +
              "). Use KVALIKS_DISPLAY=terminal in a terminal.";
      return false;
    }
    Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    Sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // A full screen stays when the user turns to another window.
    Sdl().SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("Cannot open a window (") + Sdl().GetError() +
              "). Use KVALIKS_DISPLAY=terminal in a terminal.";
      return false;
    }
    sdl_video = true;
    // Without a display SDL falls back to drivers that show nothing; a window
    // there would leave the user before a program that cannot be seen.
    const std::string driver = Sdl().GetCurrentVideoDriver() ? Sdl().GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
      error = kNoDisplay;
      Stop();
      return false;
    }
    WindowSize size = kSmallestWindow;
    SDL_Rect usable{};
    if (Sdl().GetDisplayUsableBounds(0, &usable) == 0) size = OpeningSize(usable.w, usable.h);
    const std::string title = WindowTitle(options.program);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window.reset(Sdl().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    size.width, size.height, flags));
    if (window) renderer.reset(Sdl().CreateRenderer(window.get(), -1, 0));
    if (!window || !renderer) {
      error = std::string("Cannot open a window (") + Sdl().GetError() + ").";
      Stop();
      return false;
    }
    windowed = size;
    Sdl().SetWindowMinimumSize(window.get(), std::min(size.width, kSmallestWindow.width),
                               std::min(size.height, kSmallestWindow.height));
    SetIcon();
    Sdl().StartTextInput();
    OpenAudio();
    stop_signals.Install();
    started = true;
    closed_by_user = false;
    opened = Clock::now();
    Draw(true);
    return true;
  }

  // The package's icon for the window's frame and the task bar, where the
  // window system takes one from the program (X11 does; Wayland takes it
  // from the desktop entry).
  void SetIcon() {
    std::vector<std::uint32_t> pixels(kWindowIcon.begin(), kWindowIcon.end());
    SDL_Surface* icon =
        Sdl().CreateRGBSurfaceWithFormatFrom(pixels.data(), kWindowIconSize, kWindowIconSize, 32,
                                             kWindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;  // the window goes on without one
    Sdl().SetWindowIcon(window.get(), icon);
    Sdl().FreeSurface(icon);
  }

  void OpenAudio() {
    if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    audio = Sdl().OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio != 0) Sdl().PauseAudioDevice(audio, 0);
  }

  void Stop() {
    stop_signals.Uninstall();
    started = false;
    if (audio != 0) {
      // The last tone plays to its end before the device closes.
      const auto until = Clock::now() + std::chrono::milliseconds(500);
      while (Sdl().GetQueuedAudioSize(audio) > 0 && Clock::now() < until) Sdl().Delay(5);
      Sdl().Delay(30);  // the device's own buffer
      Sdl().CloseAudioDevice(audio);
      audio = 0;
    }
    texture.reset();
    renderer.reset();
    window.reset();
    texture_width = texture_height = 0;
    scaled = ScaledScreen{};
    shown_text = shown_graphics = false;
    system_cursor = -1;
    if (sdl_video) {
      Sdl().StopTextInput();
      Sdl().QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_VIDEO);
      Sdl().Quit();
      sdl_video = false;
    }
  }

  BlinkPhase Phase() const {
    if (options.steady_blink) return {};
    return BlinkPhaseAt(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - opened));
  }

  // Brings the frame and the texture up to the machine's state; shows it
  // when anything changed (or always, with force).
  void Draw(bool force) {
    if (!started) return;
    const DisplayFrame& m = *record;
    DirtyRect dirty;
    if (m.graphics) {
      if (force || !shown_graphics || shown_graphics_generation != m.page_generation) {
        dirty = DrawGraphics(m, frame);
        shown_graphics = true;
        shown_graphics_generation = m.page_generation;
      }
      shown_text = false;
    } else {
      PlacePointerAfterGraphics();
      TextView now = ComposeTextView(m, Phase());
      dirty = DrawText(now, shown_text && !force ? &shown : nullptr, frame);
      shown = now;
      shown_text = true;
      shown_graphics = false;
    }
    UpdateSystemCursor(m.graphics);
    const Layout l = CurrentLayout();
    const bool same_place = scaled.Shows(l) && texture;
    if (dirty.empty() && !force && same_place) return;
    if (same_place) Upload(scaled.Update(frame, dirty));
    Compose(l);
    Sdl().RenderPresent(renderer.get());
  }

  // The window's pixels (the display's, on a high-density display).
  std::pair<int, int> OutputSize() const {
    int w = 0, h = 0;
    Sdl().GetRendererOutputSize(renderer.get(), &w, &h);
    return {w, h};
  }

  // The frame's place in the window as it is now.
  Layout CurrentLayout() const {
    const auto [w, h] = OutputSize();
    if (shown_text) return TextLayout(w, h);
    return GraphicsLayout(w, h, frame.width, frame.height);
  }

  // The picture's pixels in `r` into the texture.
  void Upload(DirtyRect r) {
    if (r.empty() || !texture) return;
    const Frame& p = scaled.Picture();
    const SDL_Rect rect{r.x, r.y, r.width, r.height};
    const std::uint32_t* first =
        &p.pixels[static_cast<std::size_t>(r.y) * static_cast<std::size_t>(p.width) +
                  static_cast<std::size_t>(r.x)];
    Sdl().UpdateTexture(texture.get(), &rect, first,
                        p.width * static_cast<int>(sizeof(std::uint32_t)));
  }

  // The whole frame scaled for l into a texture of the picture's size.
  bool ScaleAll(const Layout& l) {
    scaled.Rescale(frame, l);
    const Frame& p = scaled.Picture();
    if (p.pixels.empty()) return false;
    if (!texture || texture_width != p.width || texture_height != p.height) {
      texture.reset(Sdl().CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STATIC, p.width, p.height));
      if (!texture) return false;
      Sdl().SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
      texture_width = p.width;
      texture_height = p.height;
    }
    Upload({0, 0, p.width, p.height});
    return true;
  }

  // The screen in its place on black, scaled anew where the place changed
  // (a new size, full screen, another mode); not yet presented.
  void Compose(const Layout& l) {
    Sdl().SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
    Sdl().RenderClear(renderer.get());
    if (!(scaled.Shows(l) && texture) && !ScaleAll(l)) return;
    const SDL_Rect dst{l.left, l.top, l.width, l.height};
    Sdl().RenderCopy(renderer.get(), texture.get(), nullptr, &dst);
  }

  void Repaint() {
    if (!started) return;
    Compose(CurrentLayout());
    Sdl().RenderPresent(renderer.get());
  }

  // Alt+Enter: desktop full screen on or off; the picture follows the new
  // size as the window's size changes. Back from full screen the window
  // takes its size of before again where the video driver leaves it at the
  // display's (unless it is maximised).
  void ToggleFullScreen() {
    const Uint32 flags = Sdl().GetWindowFlags(window.get());
    if ((flags & SDL_WINDOW_FULLSCREEN) == 0) {
      Sdl().GetWindowSize(window.get(), &windowed.width, &windowed.height);
      Sdl().SetWindowFullscreen(window.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      Sdl().SetWindowFullscreen(window.get(), 0);
      WindowSize now{};
      Sdl().GetWindowSize(window.get(), &now.width, &now.height);
      if (windowed.width > 0 && now != windowed && (flags & SDL_WINDOW_MAXIMIZED) == 0)
        Sdl().SetWindowSize(window.get(), windowed.width, windowed.height);
    }
    Repaint();
  }

  void UpdateSystemCursor(bool graphics) {
    const int want = graphics || !input->MouseInstalled() ? SDL_ENABLE : SDL_DISABLE;
    if (want == system_cursor) return;
    Sdl().ShowCursor(want);
    system_cursor = want;
  }

  // Past a full BIOS buffer the key waits in the platform's queue; a key
  // beyond that queue sounds the drop beep through Tone().
  void PushKey(BiosKey k, bool& arrived) { arrived |= input->TypeKey(k); }

  void Mouse(int window_x, int window_y, bool& arrived) {
    if (!input->MouseInstalled() || !renderer) return;
    mouse_window_x = window_x;
    mouse_window_y = window_y;
    pointer_after_graphics = record->graphics;
    // Window coordinates to the renderer's pixels (they differ on high-density screens).
    int ww = 0, wh = 0;
    Sdl().GetWindowSize(window.get(), &ww, &wh);
    const auto [ow, oh] = OutputSize();
    const int x = ww > 0 ? window_x * ow / ww : window_x;
    const int y = wh > 0 ? window_y * oh / wh : window_y;
    const bool graphics = record->graphics;
    // The mode's screen, also when the program has not presented its change yet.
    const int screen_height = !graphics        ? kTextScreenHeight
                              : shown_graphics ? frame.height
                                               : kGraphicsScreenHeight;
    const Layout l =
        graphics ? GraphicsLayout(ow, oh, kScreenWidth, screen_height) : TextLayout(ow, oh);
    const ScreenPoint p = DriverUnits(ScreenPointAt(l, x, y), graphics);
    if (buttons == last_queued_buttons) {
      if (p.x == last_mouse_x && p.y == last_mouse_y) return;
      // Motion while button changes still wait for the program is left out,
      // so a burst of motion cannot push a click out of the driver's queue.
      if (input->MouseChangesWaiting()) return;
    }
    input->MouseChange(p.x, p.y, buttons);
    last_mouse_x = p.x;
    last_mouse_y = p.y;
    last_queued_buttons = buttons;
    arrived = true;
  }

  // The mouse moved over graphics, which has ended: the text screen lies
  // elsewhere in the window than the graphics screen did, so the driver takes
  // the cell under the mouse before the text is drawn.
  void PlacePointerAfterGraphics() {
    if (!pointer_after_graphics) return;
    last_mouse_x = last_mouse_y = -1;
    bool arrived = false;
    Mouse(mouse_window_x, mouse_window_y, arrived);
    pointer_after_graphics = false;
  }

  // Takes every waiting event; true when keys, mouse changes or a close came.
  bool DrainEvents() {
    bool arrived = false, repaint = false;
    SDL_Event e;
    while (Sdl().PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          RequestClose();
          closed_by_user = arrived = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            RequestClose();
            closed_by_user = arrived = true;
          } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                     e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            repaint = true;
          }
          break;
        case SDL_KEYDOWN: {
          if (FullScreenKey(e.key.keysym)) {
            if (e.key.repeat == 0) ToggleFullScreen();
            text_consumed = true;
            break;
          }
          if (IsPasteKey(e.key.keysym.scancode, e.key.keysym.mod)) {
            text_consumed = true;
            if (!e.key.repeat) arrived |= Paste(PasteSource::kClipboard, *input);
            break;
          }
          const KeyPress p = KeyFromPress(e.key.keysym.scancode, e.key.keysym.mod);
          text_consumed = p.consumes_text;
          if (p.key) PushKey(*p.key, arrived);
          break;
        }
        case SDL_TEXTINPUT:
          if (text_consumed) {
            text_consumed = false;
            break;
          }
          for (const BiosKey& k : KeysFromText(e.text.text)) PushKey(k, arrived);
          break;
        case SDL_MOUSEMOTION:
          Mouse(e.motion.x, e.motion.y, arrived);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          if (IsPasteButton(e.button.button)) {
            if (e.type == SDL_MOUSEBUTTONDOWN) arrived |= Paste(PasteSource::kSelection, *input);
            break;
          }
          const unsigned bit = ButtonBit(e.button.button);
          if (bit == 0) break;
          if (e.type == SDL_MOUSEBUTTONDOWN)
            buttons |= bit;
          else
            buttons &= ~bit;
          Mouse(e.button.x, e.button.y, arrived);
          break;
        }
        default:
          break;
      }
    }
    if (repaint) Repaint();
    return arrived;
  }

  void WaitInput(std::chrono::milliseconds timeout) {
    if (!started) return;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      if (DrainEvents() || StopRequested()) break;
      if (shown_text && shown.blinks) Draw(false);  // the blink phase may have moved on
      const auto now = Clock::now();
      if (now >= deadline) break;
      auto until = std::min(deadline, now + kLongestWait);
      if (shown_text && shown.blinks && !options.steady_blink) {
        const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - opened);
        until = std::min(until, opened + NextBlinkChange(since));
      }
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now);
      Sdl().WaitEventTimeout(nullptr, static_cast<int>(std::max<std::int64_t>(1, wait.count())));
    }
  }

  void PlayTone(unsigned frequency_hz, unsigned duration_ms) {
    if (audio == 0) return;
    if (Sdl().GetQueuedAudioSize(audio) > kMaxQueuedBytes) Sdl().ClearQueuedAudio(audio);
    const std::vector<std::int16_t> samples = wave.Tone(frequency_hz, duration_ms);
    if (samples.empty()) return;
    Sdl().QueueAudio(audio, samples.data(),
                     static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t)));
  }

  Screenshot Shot(const DisplayFrame& frame_record) {
    Screenshot s;
    if (!started) return s;
    record = &frame_record;
    Draw(false);
    Compose(CurrentLayout());
    const auto [w, h] = OutputSize();
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (Sdl().RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                               w * static_cast<int>(sizeof(std::uint32_t))) == 0) {
      s.width = w;
      s.height = h;
      s.pixels.reserve(argb.size());
      for (std::uint32_t p : argb) s.pixels.push_back(p & 0xFFFFFF);
    }
    Sdl().RenderPresent(renderer.get());
    return s;
  }
};

Screenshot WindowFrontend::TakeScreenFrame(const DisplayFrame& frame) {
  Screenshot s;
  if (!impl_->started) return s;
  impl_->record = &frame;
  impl_->Draw(false);
  s.width = impl_->frame.width;
  s.height = impl_->frame.height;
  s.pixels.reserve(impl_->frame.pixels.size());
  for (std::uint32_t p : impl_->frame.pixels) s.pixels.push_back(p & 0xFFFFFF);
  return s;
}

WindowFrontend::WindowFrontend(WindowOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}

WindowFrontend::~WindowFrontend() {
  Stop();
}

bool WindowFrontend::Start(const DisplayFrame& frame, InputSink& input, std::string& error) {
  impl_->Use(frame, input);
  return impl_->Start(error);
}
void WindowFrontend::Stop() {
  impl_->Stop();
}

void WindowFrontend::Present(const DisplayFrame& frame, InputSink& input) {
  if (!impl_->started) return;
  impl_->Use(frame, input);
  impl_->DrainEvents();
  impl_->Draw(false);
}

void WindowFrontend::WaitInput(const DisplayFrame& frame, InputSink& input,
                               std::chrono::milliseconds timeout) {
  impl_->Use(frame, input);
  impl_->WaitInput(timeout);
}

void WindowFrontend::Tone(unsigned frequency_hz, unsigned duration_ms) {
  impl_->PlayTone(frequency_hz, duration_ms);
}

void WindowFrontend::LeaveText(const std::string& rows) {
  // A program closed with its window leaves its whole screen: nothing to keep.
  if (!rows.empty() && !impl_->closed_by_user) std::fputs(rows.c_str(), stdout);
}

Screenshot WindowFrontend::TakeScreenshot(const DisplayFrame& frame) {
  return impl_->Shot(frame);
}

}  // namespace win

std::unique_ptr<Frontend> MakeWindowFrontend(const std::string& program, bool full_screen,
                                             std::string& why) {
  if (!win::LoadSdl(why)) {
    why = "The window front-end needs SDL2 (" + why + ").";
    return nullptr;
  }
  return std::make_unique<win::WindowFrontend>(
      win::WindowOptions{.program = program, .full_screen = full_screen});
}

}  // namespace pc
