// Screen-image files: writing a captured rectangle, and the waiting open and
// checked read of a file that puts one back.
#include <algorithm>
#include <array>
#include <span>

#include "graphics/display_layout.h"
#include "graphics/dump_key.h"
#include "graphics/screen_image.h"
#include "platform/dos/files.h"
#include "tui/keys.h"

namespace gfx {

namespace {

using pc::operator""_cp;

constexpr int kOpenTries = 601;
constexpr std::size_t kSignatureBytes = 20;

// Built at compile time as a length byte of 19 followed by the 19 characters. The same 20 bytes
// are written on saving and compared on loading.
constexpr std::array<std::uint8_t, kSignatureBytes> Signature() {
  constexpr ShortString text = "QZ Soft. Scr format"_cp;
  static_assert(text.size() == kSignatureBytes - 1);
  std::array<std::uint8_t, kSignatureBytes> bytes{};
  bytes[0] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + 1);
  return bytes;
}
constexpr std::array<std::uint8_t, kSignatureBytes> kSignature = Signature();

// A write can report success and still store fewer bytes, for instance on a full disk, so the
// count is checked as well.
bool WriteAll(pc::RecordFile& file, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  return file.Write(bytes, written) == pc::kDosOk && written == bytes.size();
}

bool ReadAll(pc::RecordFile& file, std::span<std::uint8_t> bytes) {
  std::size_t read = 0;
  return file.Read(bytes, read) == pc::kDosOk && read == bytes.size();
}

// Low byte first: 300 (012Ch) is written as 2Ch 01h. ReadWord puts the two together again in the
// same order.
bool WriteWord(pc::RecordFile& file, std::uint16_t value) {
  const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(value & 0xFF),
                                          static_cast<std::uint8_t>(value >> 8)};
  return WriteAll(file, bytes);
}

// On a failed read the value is left as it was.
bool ReadWord(pc::RecordFile& file, std::uint16_t& value) {
  std::array<std::uint8_t, 2> bytes{};
  if (!ReadAll(file, bytes)) return false;
  value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
  return true;
}

// Stops at the first failed write, and the result tells which part of the file it was.
std::int16_t WriteImage(pc::RecordFile& file, const PlaneImage& image) {
  if (!WriteAll(file, kSignature)) return kImageSignature;
  if (!WriteWord(file, image.width)) return kImageWidth;
  if (!WriteWord(file, image.height)) return kImageHeight;
  const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height;
  for (const pc::HeapBlock& plane : image.planes)
    if (!WriteAll(file, plane.bytes().first(bytes))) return kImagePlane;
  return kImageOk;
}

// A size the format holds, whose rows all land inside the page at the place
// asked for.
bool Acceptable(std::uint16_t width, std::uint16_t height, int column, int line, int page,
                int line_step) {
  // At width 80, a height of 819 gives 65520 bytes and passes; 820 gives 65600 and is refused.
  if (width > kImageMaxWidth || std::uint32_t{width} * height > kImageMaxBytes) return false;
  const DisplayLayout display = DisplayLayout::Current();
  if (!display.HasPage(page)) return false;
  // An empty image has no corners to test; the formulas below would give it a last row or column
  // before its first.
  if (width == 0 || height == 0) return true;
  const std::int64_t first = std::int64_t{line} * line_step;
  const std::int64_t last = (std::int64_t{line} + height - 1) * line_step;
  const std::int64_t right = std::int64_t{column} + width - 1;
  return display.Offset(page, column, first) && display.Offset(page, right, last) &&
         display.Offset(page, column, last) && display.Offset(page, right, first);
}

// The event is polled only after a failed try, so a file that opens at once is never held up by a
// waiting event.
bool OpenWaiting(pc::RecordFile& file, const ShortString& file_name) {
  for (int tries = 0; tries < kOpenTries; ++tries) {
    if (file.Open(file_name) == pc::kDosOk) return true;
    if (GetEventOrDump() != tui::kKeyNone) return false;
  }
  return false;
}

// The size is judged before it is used to allocate anything. Width and height are stored only
// after the last plane is read, so on failure the image still counts as empty, though it may own
// blocks that its destruction must release.
std::int16_t ReadImage(pc::RecordFile& file, int column, int line, int page, int line_step,
                       PlaneImage& image) {
  std::array<std::uint8_t, kSignatureBytes> head{};
  if (!ReadAll(file, head) || head != kSignature) return kImageSignature;
  std::uint16_t width = 0, height = 0;
  if (!ReadWord(file, width)) return kImageWidth;
  if (!ReadWord(file, height)) return kImageHeight;
  if (!Acceptable(width, height, column, line, page, line_step)) return kImageSignature;

  const std::size_t bytes = static_cast<std::size_t>(width) * height;
  for (pc::HeapBlock& plane : image.planes) {
    plane = pc::TryAllocate(bytes);
    // A block of the wrong size is how a refused allocation shows, so this is tested before
    // reading into it.
    if (plane.size() != bytes || !ReadAll(file, plane.bytes())) return kImagePlane;
  }
  image.width = width;
  image.height = height;
  return kImageOk;
}

}  // namespace

std::int16_t SaveScreenImage(int left, int top, int right, int bottom, int page,
                             const ShortString& file_name) {
  PlaneImage image;
  // The capture comes before Create, which would already have replaced an existing file.
  CapturePlanes(left, top, right, bottom, page, image);
  if (image.width == 0) return kImagePlane;
  pc::RecordFile file(1);
  if (file.Create(file_name) != pc::kDosOk) return kImageNoFile;
  std::int16_t result = WriteImage(file, image);
  FreePlaneImage(image);
  // Close runs whatever the result so far, but its failure is reported only if no earlier step
  // failed.
  if (file.Close() != pc::kDosOk && result == kImageOk) result = kImageClose;
  return result;
}

std::int16_t LoadScreenImage(const ShortString& file_name, int column, int line, int page,
                             int line_step) {
  // Keys typed earlier would otherwise end the waiting after the first failed try.
  tui::FlushInput();
  pc::RecordFile file(1);
  if (!OpenWaiting(file, file_name)) return kImageNoFile;
  PlaneImage image;
  std::int16_t result = ReadImage(file, column, line, page, line_step, image);
  if (result != kImageOk) {
    file.Close();
    return result;  // the buffers taken go with `image`
  }
  // The place must be the one ReadImage checked, with the same column, line, page and step.
  PutPlanes(image, column, line, page, line_step);
  // A failed close gives 6 although the image is already on the screen.
  result = file.Close() == pc::kDosOk ? kImageOk : kImageClose;
  FreePlaneImage(image);
  return result;
}

}  // namespace gfx
