// The screen-image file reader over arbitrary bytes. The first four bytes
// choose where the image goes (column, line, page, line step), the rest is
// the file. LoadScreenImage must give the result of a plain reference reading,
// keep no memory, change nothing at all when it fails, and on success change
// exactly the bytes of the rectangle at the place asked for, to the file's.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include "graphics/screen_image.h"
#include "platform/dos/clock.h"
#include "platform/graph/ega.h"
#include "platform/machine.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace {

constexpr int kLines = 350, kPages = 2, kPageBytes = 32768;
constexpr char kSignature[] = "\x13QZ Soft. Scr format";

struct Place {
  int column, line, page, step;
};

// Where byte c of row i lands, or -1 when it would fall outside the page.
long Destination(const Place& at, long i, long c) {
  const long line = (at.line + i) * at.step;
  const long column = at.column + c;
  if (at.page < 0 || at.page >= kPages || line < 0 || line >= kLines || column < 0 || column >= 80)
    return -1;
  return at.page * kPageBytes + line * 80 + column;
}

// The result a correct reader gives.
int Reference(std::span<const std::uint8_t> file, const Place& at, long& width, long& height) {
  if (file.size() < 20 || std::memcmp(file.data(), kSignature, 20) != 0) return 2;
  if (file.size() < 22) return 3;
  if (file.size() < 24) return 4;
  width = file[20] | file[21] << 8;
  height = file[22] | file[23] << 8;
  if (width > 80 || width * height > 65535) return 2;
  if (at.page < 0 || at.page >= kPages) return 2;
  for (long i = 0; i < height && width > 0; ++i)
    if (Destination(at, i, 0) < 0 || Destination(at, i, width - 1) < 0) return 2;
  if (file.size() < 24 + 4 * static_cast<std::size_t>(width * height)) return 5;
  return 0;
}

std::uint8_t Background(int plane, std::size_t offset) {
  return static_cast<std::uint8_t>(offset * 31 + plane * 7 + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  static const testsupport::ScratchDir scratch("kvaliks-fuzz");
  const std::filesystem::path path = scratch.path() / "image.scr";
  const Place at{static_cast<std::int8_t>(data[0]), data[1] * 2 - 16, data[2] % 4 - 1,
                 data[3] % 5 - 1};
  const std::span<const std::uint8_t> file(data + 4, size - 4);
  testsupport::WriteBytes(path, file);

  pc::ResetMachine();
  pc::UseVirtualClock(10, 0, 0);
  pc::EgaState& ega = pc::TheHardware().graph.ega;
  for (int k = 0; k < 4; ++k)
    for (std::size_t o = 0; o < pc::kPlaneSize; ++o) ega.planes[k][o] = Background(k, o);

  long width = 0, height = 0;
  const int expected = Reference(file, at, width, height);
  const int result = gfx::LoadScreenImage(pc::ShortString::FromUtf8(path.string()), at.column,
                                          at.line, at.page, at.step);
  if (result != expected) std::abort();
  if (pc::TheProcess().heap_in_use != 0) std::abort();

  // What each byte of display memory must hold now.
  static std::array<std::array<std::uint8_t, pc::kPlaneSize>, 4> want;
  for (int k = 0; k < 4; ++k)
    for (std::size_t o = 0; o < pc::kPlaneSize; ++o) want[k][o] = Background(k, o);
  if (result == 0) {
    for (int k = 0; k < 4; ++k)
      for (long i = 0; i < height; ++i)
        for (long c = 0; c < width; ++c)
          want[k][static_cast<std::size_t>(Destination(at, i, c))] =
              file[24 + static_cast<std::size_t>(k * width * height + i * width + c)];
  }
  for (int k = 0; k < 4; ++k)
    if (ega.planes[k] != want[k]) std::abort();
  return 0;
}
