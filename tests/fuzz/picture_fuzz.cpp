// The picture reader over arbitrary bytes, drawn on a machine in graphics
// mode 1 with the stroked fonts at hand. LoadPicture must return 0..3, the
// result that the text form's lister (a separate decoding of the layout)
// predicts, draw nothing at all for results 1 and 2, and never touch the
// page that is not being drawn on. When the lister reads every record, its
// listing must compile back to the same bytes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "graphics/picture.h"
#include "graphics/toolkit.h"
#include "platform/dos/clock.h"
#include "platform/graph/graph.h"
#include "platform/machine.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tools/picture/picture_text.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory with the driver marker and the fonts for the whole run,
// removed at its end. The current directory stays (libFuzzer reads its
// corpus relative to it).
struct Scratch : testsupport::ScratchDir {
  Scratch() : ScratchDir("kvaliks-fuzz") {
    testsupport::WriteBytes(path() / "EgaVga.Bgi", std::string_view());
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(KVALIKS_FONT_DIR, ec))
      if (e.path().extension() == ".Chr") fs::copy_file(e.path(), path() / e.path().filename(), ec);
  }
};

bool Blank(int page) {
  const auto image = pc::ReadPageImage(page);
  return std::all_of(image.pixels.begin(), image.pixels.end(),
                     [](std::uint8_t p) { return p == 0; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch;
  const std::span<const std::uint8_t> bytes(data, size);
  testsupport::WriteBytes(scratch.path() / "p.pic", bytes);

  pc::ResetMachine();
  pc::UseVirtualClock(8, 0, 0);
  gfx::InitToolkit();
  int driver = pc::kDetect, mode = 0;
  pc::InitGraph(driver, mode, pc::ShortString::FromUtf8(scratch.path().string()));
  gfx::SetTextFont(1, 0, 1, 1);

  pc::RecordFile file;
  gfx::OpenWithRetry(file, pc::ShortString::FromUtf8((scratch.path() / "p.pic").string()));
  if (!file.IsOpen()) std::abort();
  const std::int16_t result = gfx::LoadPicture(file, 0, 0);
  file.Close();

  if (result < 0 || result > 3) std::abort();
  const pictext::Listing listing = pictext::ListPicture(bytes);
  if (listing.reader_result != result) std::abort();
  if ((result == 1 || result == 2) && !Blank(0)) std::abort();
  if (!Blank(1)) std::abort();

  if (listing.complete) {
    const pictext::CompileResult again = pictext::CompilePicture(listing.text);
    if (!again.ok || listing.trailing > size) std::abort();
    if (!std::equal(again.bytes.begin(), again.bytes.end(), bytes.begin(),
                    bytes.end() - static_cast<std::ptrdiff_t>(listing.trailing)))
      std::abort();
  }
  pc::ResetMachine();
  return 0;
}
