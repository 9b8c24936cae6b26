// The page copy of the idle effect: display memory to display memory in
// write mode 1, one byte per 8 pixels of all four planes.
#include <algorithm>

#include "graphics/display_layout.h"
#include "graphics/idle_effect.h"
#include "platform/graph/ega.h"
#include "platform/graph/graph.h"

namespace gfx {

void CopyPageRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                  std::int32_t source_page, std::int32_t dest_column, std::int32_t dest_line,
                  std::int32_t dest_page) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  pc::PortOut(pc::kGcIndexPort, pc::kGcMode);
  pc::PortOut(pc::kGcDataPort, 1);
  const DisplayLayout display = DisplayLayout::Current();
  const std::int64_t width = std::int64_t{right} - left + 1;
  for (std::int64_t i = 0; i <= std::int64_t{bottom} - top; ++i) {
    for (std::int64_t c = 0; c < width; ++c) {
      const auto from = display.Offset(source_page, left + c, top + i);
      const auto to = display.Offset(dest_page, dest_column + c, dest_line + i);
      if (!from || !to) continue;
      pc::WriteDisplayMemory(*to, pc::ReadDisplayMemory(*from));
    }
  }
  pc::PutPixel(0, 0, 0);
}

}  // namespace gfx
