// The package's icons, drawn by us from plain shapes (icon_raster.h):
// - "kvaliks": a PC whose blue screen shows a window and a check mark, for
//   the package, its installer and the window's own icon;
// - "kvaliks-karvelo": a floppy disk and an arrow to the results, for the
//   collector's launcher.
#pragma once

#include <string_view>
#include <vector>

#include "tools/icons/icon_raster.h"

namespace icons {

struct NamedArt {
  std::string_view name;   // the icon's name in the icon theme
  std::string_view title;  // the SVG's title
  Art art;
};

std::vector<NamedArt> PackageIcons();

}  // namespace icons
