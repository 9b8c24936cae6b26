// The graphics adapter and the graphics library's state inside the machine
// model (Machine::graph), reset with the machine. The library's own files use
// it through draw.h; everything else calls ega.h and graph.h.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/graph/chr_font.h"
#include "platform/graph/ega.h"

namespace pc {

struct InstalledFont {
  std::string name;  // the base name as given (UTF-8 of its CP866 text)
  enum class Load { kNotTried, kLoaded, kFailed } load = Load::kNotTried;
  int error = 0;  // the GraphResult of a failed load
  std::optional<StrokeFont> font;
};

struct GraphLibState {
  int result = 0;  // GraphResult
  int mode = 1;
  int active_page = 0;
  int visual_page = 0;
  std::filesystem::path directory;  // of the driver and font files
  int cp_x = 0, cp_y = 0;

  int colour = 15;
  int line_style = 0;
  std::uint16_t line_pattern = 0xFFFF;  // the pattern in use (style's or user's)
  int thickness = 1;
  int fill_style = 1;
  int fill_colour = 15;
  std::array<std::uint8_t, 8> user_pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

  int font = 0;
  int direction = 0;
  int size = 1;  // 0: the user size
  int mult_x = 1, div_x = 1, mult_y = 1, div_y = 1;
  int stroke_font = 0;  // the font number whose strokes are drawn; 0: the built-in font

  std::vector<InstalledFont> fonts;  // font numbers 1.., kept across InitGraph

  std::uint64_t work = 0;             // DrawingWork, since the machine's reset
  std::uint64_t next_stop_point = 0;  // the work at which the next stop point is passed
};

struct GraphState {
  EgaState ega;
  GraphLibState lib;
};

// The size of the mode's pages, and where a page starts in every plane.
inline constexpr int kPageWidth = 640;
constexpr int PageHeight(const GraphLibState& lib) {
  return lib.mode == 0 ? 200 : 350;  // mode 0 is 640 x 200, mode 1 640 x 350
}
constexpr std::uint32_t PageStart(const GraphLibState& lib, int page) {
  return static_cast<std::uint32_t>(page) * 16384u * static_cast<std::uint32_t>(lib.mode + 1);
}

}  // namespace pc
