// Plane images in memory: capture from and put onto a display page through
// the adapter's registers.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "graphics/display_layout.h"
#include "graphics/screen_image.h"
#include "platform/graph/ega.h"

namespace gfx {

namespace {

// The index port chooses the register that the next write to the data port reaches, so the index
// must go first.
void SelectReadPlane(int plane) {
  pc::PortOut(pc::kGcIndexPort, pc::kGcReadMap);
  pc::PortOut(pc::kGcDataPort, static_cast<std::uint8_t>(plane));
}

void SelectWritePlanes(std::uint8_t map_mask) {
  pc::PortOut(pc::kSeqIndexPort, pc::kSeqMapMask);
  pc::PortOut(pc::kSeqDataPort, map_mask);
}

std::size_t PlaneBytes(const PlaneImage& image) {
  return static_cast<std::size_t>(image.width) * image.height;
}

}  // namespace

void FreePlaneImage(PlaneImage& image) {
  if (image.width == 0) return;
  for (pc::HeapBlock& plane : image.planes) plane.Release();
  image.width = 0;
}

// The old buffers are gone even if the new capture then fails. Corners 10 and 3 give a width of |3
// - 10| + 1 = 8 columns; the 64-bit arithmetic keeps the difference of two ints from overflowing.
void CapturePlanes(int left, int top, int right, int bottom, int page, PlaneImage& image) {
  FreePlaneImage(image);
  const int column = std::min(left, right);
  const int line = std::min(top, bottom);
  const std::int64_t width = std::abs(std::int64_t{right} - left) + 1;
  const std::int64_t height = std::abs(std::int64_t{bottom} - top) + 1;
  const DisplayLayout display = DisplayLayout::Current();
  if (!display.Fits(page, column, line, width, height)) return;

  const auto bytes = static_cast<std::size_t>(width * height);
  // The blocks are collected here and moved into the image only when all four are filled, so a
  // failure cannot leave it with some of its planes.
  std::array<pc::HeapBlock, 4> planes;
  for (pc::HeapBlock& plane : planes) {
    plane = pc::TryAllocate(bytes);
    if (plane.size() != bytes) return;  // the blocks taken so far go with `planes`
  }
  for (std::int64_t i = 0; i < height; ++i) {
    // Offset is used without a test because Fits has already accepted the whole rectangle.
    const std::uint32_t start = *display.Offset(page, column, line + i);
    for (int k = 0; k < pc::kPlaneCount; ++k) {
      SelectReadPlane(k);
      auto row = planes[k].bytes().subspan(static_cast<std::size_t>(i * width));
      for (std::int64_t c = 0; c < width; ++c)
        row[static_cast<std::size_t>(c)] =
            pc::ReadDisplayMemory(start + static_cast<std::uint32_t>(c));
    }
  }
  SelectReadPlane(0);
  image.planes = std::move(planes);
  image.width = static_cast<std::uint16_t>(width);
  image.height = static_cast<std::uint16_t>(height);
}

void PutPlanes(const PlaneImage& image, int column, int line, int page, int line_step) {
  if (image.width == 0) return;
  const std::size_t bytes = PlaneBytes(image);
  // A plane shorter than width x height would let the row spans below reach past its end.
  for (const pc::HeapBlock& plane : image.planes)
    if (plane.size() < bytes) return;

  const DisplayLayout display = DisplayLayout::Current();
  for (std::int64_t i = 0; i < image.height; ++i) {
    const std::int64_t dest_line = (std::int64_t{line} + i) * line_step;
    for (int k = 0; k < pc::kPlaneCount; ++k) {
      SelectWritePlanes(static_cast<std::uint8_t>(1u << k));
      auto row =
          image.planes[k].bytes().subspan(static_cast<std::size_t>(i) * image.width, image.width);
      // Each byte is tested by itself, so an image hanging over the edge is cut off there, not
      // refused whole.
      for (std::size_t c = 0; c < row.size(); ++c) {
        const auto offset =
            display.Offset(page, std::int64_t{column} + static_cast<std::int64_t>(c), dest_line);
        if (offset) pc::WriteDisplayMemory(*offset, row[c]);
      }
    }
  }
  // Without this, later writes would reach plane 3 only, the last one selected above.
  SelectWritePlanes(0x0F);
}

}  // namespace gfx
