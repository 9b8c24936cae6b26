// zlib opened at run time: the PNG writer (graphics_png.h) calls it through
// this table, filled in by dlopen and dlsym the first time a PNG is written,
// so that a program showing its pictures as sixel images or block
// characters never loads zlib. Only graphics_png.cpp includes it.
#pragma once

#include <zlib.h>

namespace pc::term {

// Every zlib function the PNG writer calls.
struct ZlibApi {
  decltype(&::deflateInit2_) deflateInit2_ = nullptr;
  decltype(&::deflate) deflate = nullptr;
  decltype(&::deflateEnd) deflateEnd = nullptr;
  decltype(&::crc32) crc32 = nullptr;
};

// The shared library looked for.
inline constexpr const char* kZlibLibrary = "libz.so.1";

// Loads zlib once per process (it stays loaded); nullptr when the library
// or one of its functions is missing.
const ZlibApi* LoadZlib();

}  // namespace pc::term
