// Pages as images: colour numbers for tests, tools and the PNG writer.
#include "platform/graph/draw.h"

namespace pc {

PageImage ReadPageImage(int page) {
  PlanarPage p;
  p.width = graph::kScreenWidth;
  p.height = graph::ScreenHeight();
  const EgaState& e = graph::Ega();
  for (std::size_t k = 0; k < p.planes.size(); ++k) p.planes[k] = e.planes.Bytes(k);
  p.offset = PageOffset(page);
  return p.Read();
}

PageImage ReadVisualPage() {
  return ReadPageImage(graph::Lib().visual_page);
}

}  // namespace pc
