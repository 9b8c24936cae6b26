// The visual page as a PNG file, for tests and tools. A library of its own
// (page_png), which no program links.
#pragma once

#include <string>

namespace pc {

// Writes the visual page as an indexed PNG file with the palette's colours.
// False when the file cannot be written.
bool WriteVisualPagePng(const std::string& host_path);

}  // namespace pc
