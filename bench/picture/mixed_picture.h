// The text form of a mixed picture for the benchmarks: every record kind,
// flood fills of small boxes and texts in three fonts among them.
#pragma once

#include <string>

namespace bench {

// The text form of a picture of `groups` groups of 10 records each, spread
// over a grid of boxes, each filled inside its solid outline.
inline std::string MixedPicture(int groups, bool fills) {
  std::string s = "version 1.01\norigin 10 5\n";
  auto n = [](int v) { return std::to_string(v); };
  for (int i = 0; i < groups; ++i) {
    const int x = 20 + (i % 12) * 50, y = 15 + (i / 12 % 13) * 25;
    const int c = 1 + i % 15;
    s += "colour " + n(c) + "\n";
    s += "fill colour " + n(15 - c) + "\n";
    s += "line style 0 1 0xFFFF\n";  // a closed outline for the fill
    s += "rectangle " + n(x) + " " + n(y) + " " + n(x + 40) + " " + n(y + 20) + "\n";
    s +=
        fills ? "fill " + n(x + 20) + " " + n(y + 10) + " " + n(c) + "\n" : "colour " + n(c) + "\n";
    switch (i % 5) {
      case 0:
        s += "font 1 1 1\n";
        break;
      case 1:
        s += "font 3 2 2\n";
        break;
      case 2:
        s += "pattern 0xAA 0x55 0xAA 0x55 0xAA 0x55 0xAA 0x55 font 0\n";
        break;
      case 3:
        s += "line style " + n(1 + i % 4) + " " + n(i % 2 ? 1 : 3) + " 0xF0F0\n";
        break;
      default:
        s += "fill style " + n(i % 12) + "\n";
        break;
    }
    s += "line " + n(x) + " " + n(y + 22) + " " + n(x + 45) + " " + n(y + 2) + "\n";
    s += "arc " + n(x + 20) + " " + n(y + 10) + " 18 8 " + n(i % 360) + " " + n(i % 360 + 200) +
         " " + n(i % 3 == 0 ? 0 : 15 * (i % 7)) + "\n";
    s += "sector " + n(x + 30) + " " + n(y + 12) + " 30 " + n(60 + i % 250) + " 9 6\n";
    s += "text " + n(x + 2) + " " + n(y + 4) + " \"Тест " + n(i) + "\"\n";
  }
  return s;
}

}  // namespace bench
