// An icon's pixels (icon_raster.h: RGBA rows) as a PNG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace icons {

// False when the file cannot be written.
bool WritePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba, int size);

}  // namespace icons
