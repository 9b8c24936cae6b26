// SDL2 opened at run time: the window front-end calls SDL through this table,
// filled in by dlopen and dlsym the first time a window is wanted, so that a
// program that runs in the terminal (or headless) never loads SDL2 and the
// libraries it pulls in. Only the window front-end's files include it.
#pragma once

#include <SDL.h>

#include <string>
#include <type_traits>

namespace pc::win {

// Every SDL function the window front-end calls.
#define KVALIKS_SDL_FUNCTIONS(X)    \
  X(ClearQueuedAudio)               \
  X(CloseAudioDevice)               \
  X(CreateRenderer)                 \
  X(CreateRGBSurfaceWithFormatFrom) \
  X(CreateTexture)                  \
  X(CreateWindow)                   \
  X(Delay)                          \
  X(DestroyRenderer)                \
  X(DestroyTexture)                 \
  X(DestroyWindow)                  \
  X(FreeSurface)                    \
  X(GetClipboardText)               \
  X(GetCurrentVideoDriver)          \
  X(GetDisplayUsableBounds)         \
  X(GetError)                       \
  X(GetQueuedAudioSize)             \
  X(GetRendererOutputSize)          \
  X(GetWindowFlags)                 \
  X(GetWindowSize)                  \
  X(InitSubSystem)                  \
  X(OpenAudioDevice)                \
  X(PauseAudioDevice)               \
  X(PollEvent)                      \
  X(QueueAudio)                     \
  X(Quit)                           \
  X(QuitSubSystem)                  \
  X(RenderClear)                    \
  X(RenderCopy)                     \
  X(RenderPresent)                  \
  X(RenderReadPixels)               \
  X(SetHint)                        \
  X(SetRenderDrawColor)             \
  X(SetTextureScaleMode)            \
  X(SetWindowFullscreen)            \
  X(SetWindowIcon)                  \
  X(SetWindowMinimumSize)           \
  X(SetWindowSize)                  \
  X(ShowCursor)                     \
  X(StartTextInput)                 \
  X(StopTextInput)                  \
  X(UpdateTexture)                  \
  X(WaitEventTimeout)               \
  X(free)

// Functions of SDL2 versions later than the oldest the front-end runs on,
// with their types spelled out (older headers lack them): null in the table
// where the library has none, and the front-end goes without them.
// GetPrimarySelectionText came with 2.26.
#define KVALIKS_SDL_LATER_FUNCTIONS(X) X(GetPrimarySelectionText, char*(SDLCALL*)(void))

struct SdlApi {
#define KVALIKS_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
  KVALIKS_SDL_FUNCTIONS(KVALIKS_SDL_MEMBER)
#undef KVALIKS_SDL_MEMBER
#define KVALIKS_SDL_LATER_MEMBER(name, type) std::type_identity_t<type> name = nullptr;
  KVALIKS_SDL_LATER_FUNCTIONS(KVALIKS_SDL_LATER_MEMBER)
#undef KVALIKS_SDL_LATER_MEMBER
};

// The shared library looked for.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Loads SDL2 once per process (it stays loaded); nullptr with the reason in
// `why` when the library or one of its functions is missing (the later ones
// aside).
const SdlApi* LoadSdl(std::string& why);
// The loaded table; only after LoadSdl succeeded.
const SdlApi& Sdl();

}  // namespace pc::win
