#include "platform/display/sharp_axis.h"

#include <algorithm>

namespace pc {

void MakeSharpAxis(int source, int n, SharpAxis& axis) {
  axis.first.resize(static_cast<std::size_t>(std::max(0, n)));
  axis.share.resize(axis.first.size());
  for (int i = 0; i < n; ++i) {
    // The screen pixel covers [a, b) in units of 1/n source pixels.
    // Enlarging by a whole number first changes none of these places.
    const long long a = static_cast<long long>(i) * source, b = a + source;
    long long first = a / n;
    const long long edge = (first + 1) * n;
    int share = 0;
    if (b > edge) {
      // Across the edge: the two source pixels' parts (a picture smaller
      // than the source may reach further; the next pixel takes the rest).
      const long long mine = edge - a, next = std::min(b, edge + n) - edge;
      share = static_cast<int>((next * 256 + (mine + next) / 2) / (mine + next));
      if (share >= 256) {
        ++first;
        share = 0;
      }
    }
    axis.first[static_cast<std::size_t>(i)] = static_cast<int>(first);
    axis.share[static_cast<std::size_t>(i)] = share;
  }
}

}  // namespace pc
