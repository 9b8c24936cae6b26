#include "platform/display/terminal/graphics_zlib.h"

#include <dlfcn.h>

#include <optional>

namespace pc::term {

namespace {

std::optional<ZlibApi> Load() {
  void* library = dlopen(kZlibLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  ZlibApi api;
  api.deflateInit2_ =
      reinterpret_cast<decltype(api.deflateInit2_)>(dlsym(library, "deflateInit2_"));
  api.deflate = reinterpret_cast<decltype(api.deflate)>(dlsym(library, "deflate"));
  api.deflateEnd = reinterpret_cast<decltype(api.deflateEnd)>(dlsym(library, "deflateEnd"));
  api.crc32 = reinterpret_cast<decltype(api.crc32)>(dlsym(library, "crc32"));
  if (!api.deflateInit2_ || !api.deflate || !api.deflateEnd || !api.crc32) return std::nullopt;
  return api;  // the library stays loaded for the rest of the process
}

}  // namespace

const ZlibApi* LoadZlib() {
  static const std::optional<ZlibApi> loaded = Load();
  return loaded ? &*loaded : nullptr;
}

}  // namespace pc::term
