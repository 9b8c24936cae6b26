// PNG files of screenshots for the window tests: pixels as 0xRRGGBB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wintest {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows top to bottom
};

// False with the reason in error when the file cannot be read.
bool ReadPng(const std::string& path, Image& image, std::string& error);
// Written with a colour map (screens have at most 16 colours), else as RGB.
bool WritePng(const std::string& path, const Image& image);

}  // namespace wintest
