// The picture reader: header, kind table, and the records one by one, each
// with its own seek into the kind table and one into the data area.
#include <algorithm>
#include <array>
#include <cstdint>

#include "graphics/picture.h"
#include "graphics/picture_input.h"
#include "graphics/picture_records.h"
#include "platform/dos/clock.h"
#include "platform/graph/graph.h"

namespace gfx {

namespace {

constexpr int kOpenTries = 400;
constexpr unsigned kOpenWaitMs = 5;

bool Equals(std::span<const std::uint8_t> bytes, std::string_view text) {
  return std::equal(bytes.begin(), bytes.end(), text.begin(), text.end(),
                    [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
}

}  // namespace

void OpenWithRetry(pc::RecordFile& file, const pc::ShortString& name) {
  file = pc::RecordFile(1);
  for (int i = 0; i < kOpenTries; ++i) {
    if (file.OpenToRead(name) == pc::kDosOk) return;
    pc::Delay(kOpenWaitMs);
  }
}

std::int16_t LoadPicture(pc::RecordFile& file, std::int16_t x, std::int16_t y) {
  return LoadPicture(file, x, y, kPictureWorkBudget);
}

std::int16_t LoadPicture(pc::RecordFile& file, std::int16_t x, std::int16_t y,
                         std::uint64_t work_budget) {
  PictureState state;
  if (!file.IsOpen() || file.RecordSize() != 1) return kPictureNoSignature;
  PictureInput in(file);

  std::array<std::uint8_t, kPictureSignatureSize> signature{};
  in.Seek(0);
  if (!in.Read(signature)) return kPictureNoSignature;
  PictureVersion version;
  if (Equals(signature, kPictureSignature100))
    version = PictureVersion::k100;
  else if (Equals(signature, kPictureSignature101))
    version = PictureVersion::k101;
  else
    return kPictureNoSignature;

  in.Word();  // not interpreted
  if (version == PictureVersion::k101) {
    state.origin_x = static_cast<std::int16_t>(in.Word());
    state.origin_y = static_cast<std::int16_t>(in.Word());
    std::array<std::uint8_t, 3> unused{};
    in.Read(unused);
  }
  if (in.Failed()) return kPictureBadHeader;

  const std::uint16_t count = in.Word();
  if (in.Failed()) return kPictureBadRecord;
  std::int64_t kind_position = in.Position();
  std::int64_t data_position = kind_position + count + 2;
  const PictureOffset offset{x - state.origin_x, y - state.origin_y};

  // Work done so far: the graphics library's since the start, and the reader's own.
  const std::uint64_t work_at_start = pc::DrawingWork();
  std::uint64_t own_work = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (pc::DrawingWork() - work_at_start + own_work >= work_budget) return kPictureDrawn;
    in.Seek(kind_position);
    const std::uint8_t kind_byte = in.Byte();
    in.Seek(data_position);
    pc::PutPixel(0, 0, 0);
    if (in.Failed()) return kPictureBadRecord;
    const auto kind = DefinedKind(kind_byte);
    // An undefined kind does not advance the kind position: every later
    // repetition would meet it again and only set pixel (0, 0) once more.
    if (!kind) return kPictureDrawn;
    own_work += kRecordWork + RunRecord(*kind, in, state, offset);
    if (in.Failed()) return kPictureBadRecord;
    ++kind_position;
    data_position = in.Position();
  }
  return kPictureDrawn;
}

}  // namespace gfx
