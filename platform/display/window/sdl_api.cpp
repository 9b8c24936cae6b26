#include "platform/display/window/sdl_api.h"

#include <dlfcn.h>

namespace pc::win {

namespace {

struct Loaded {
  SdlApi api;
  std::string error;  // empty when the table is complete
};

Loaded Load() {
  Loaded l;
  void* library = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* e = dlerror();
    l.error = e ? e : kSdlLibrary;
    return l;
  }
  // Each function by its exported name; the first one missing ends the load.
#define KVALIKS_SDL_LOAD(name)                                                         \
  if (l.error.empty()) {                                                               \
    l.api.name = reinterpret_cast<decltype(l.api.name)>(dlsym(library, "SDL_" #name)); \
    if (!l.api.name) l.error = std::string(kSdlLibrary) + " has no SDL_" #name;        \
  }
  KVALIKS_SDL_FUNCTIONS(KVALIKS_SDL_LOAD)
#undef KVALIKS_SDL_LOAD
  // The later functions where the library has them.
#define KVALIKS_SDL_LOAD_LATER(name, type) \
  l.api.name = reinterpret_cast<type>(dlsym(library, "SDL_" #name));
  KVALIKS_SDL_LATER_FUNCTIONS(KVALIKS_SDL_LOAD_LATER)
#undef KVALIKS_SDL_LOAD_LATER
  return l;  // the library stays loaded for the rest of the process
}

const Loaded& TheLoad() {
  static const Loaded loaded = Load();
  return loaded;
}

}  // namespace

const SdlApi* LoadSdl(std::string& why) {
  const Loaded& l = TheLoad();
  if (!l.error.empty()) {
    why = l.error;
    return nullptr;
  }
  return &l.api;
}

const SdlApi& Sdl() {
  return TheLoad().api;
}

}  // namespace pc::win
