// The sharp scale along one axis, for the front-ends that show the PC's
// screen at a size of their own: the terminal's graphics images
// (terminal/graphics_sharp.h) and the window (window/window_scale.h). No I/O.
//
// An axis of `source` pixels over `n` screen pixels is the source enlarged
// by the largest whole number that fits and then stretched by what remains,
// a fraction below 2: a screen pixel that lies on one source pixel takes it
// alone, one that lies across the edge of two (at most one screen pixel per
// edge) blends them by the part of it each covers. Where n is below source
// a screen pixel blends the two source pixels it lies on most.
#pragma once

#include <vector>

namespace pc {

// For each screen pixel the source pixel it starts on and the share (of 256)
// that the next source pixel has in it: 0 where it lies on one only.
struct SharpAxis {
  std::vector<int> first;
  std::vector<int> share;  // 0..255
};
void MakeSharpAxis(int source, int n, SharpAxis& axis);

}  // namespace pc
