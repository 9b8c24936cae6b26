// Draws a sample sheet of the graphics library (primitives, fill patterns,
// the built-in font and the stroked fonts) and writes it as a PNG file:
//
//   graph_sheet FONT_DIR OUTPUT.png
//
// FONT_DIR holds the .Chr files; the driver marker is made there if missing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/graph/graph.h"
#include "platform/graph/page_png.h"
#include "platform/machine.h"

using pc::operator""_cp;

// Returns 2 for a wrong argument count and 1 if graphics do not start or the PNG cannot be
// written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: graph_sheet FONT_DIR OUTPUT.png\n");
    return 2;
  }
  pc::ResetMachine();
  const std::filesystem::path dir = argv[1];
  // The temporary stream closes at the end of the statement, so the marker is written out before
  // InitGraph gets the directory.
  if (!std::filesystem::exists(dir / "EgaVga.Bgi")) std::ofstream(dir / "EgaVga.Bgi") << "marker";
  int driver = pc::kDetect, mode = 0;
  pc::InitGraph(driver, mode, pc::ShortString(dir.string()));
  if (pc::GraphResult() != pc::kGrOk) {
    std::fprintf(stderr, "graph_sheet: graphics did not start\n");
    return 1;
  }
  // Each bar takes 26 pixels including its gap; the last one, p = 11, spans x from 290 to 312 and
  // stays clear of the lines that start at 330.
  for (int p = 0; p < 12; ++p) {
    pc::SetFillStyle(p, 1 + p % 15);
    pc::Bar(4 + p * 26, 4, 26 + p * 26, 30);
  }
  pc::SetColor(14);
  for (int s = 0; s < 4; ++s) {
    pc::SetLineStyle(s, 0, s % 2 ? pc::kThickWidth : pc::kNormWidth);
    pc::Line(330, 6 + s * 7, 630, 6 + s * 7);
  }
  pc::SetLineStyle(pc::kSolidLn, 0, pc::kNormWidth);
  pc::SetColor(15);
  pc::Rectangle(4, 36, 120, 100);
  pc::SetFillStyle(8, 4);
  // The fill spreads from (10, 40) until it meets colour 15, so the rectangle must already be
  // drawn, closed and in that colour.
  pc::FloodFill(10, 40, 15);
  pc::SetColor(10);
  pc::Ellipse(180, 68, 30, 300, 50, 30);
  pc::SetFillStyle(pc::kSolidFill, 3);
  pc::FillEllipse(290, 68, 45, 28);
  pc::SetFillStyle(9, 12);
  // Angles run counterclockwise from three o'clock, so 45 to 315 leaves the open wedge on the
  // right.
  pc::Sector(400, 68, 45, 315, 40, 30);
  pc::SetColor(11);
  pc::SetTextStyle(pc::kDefaultFont, pc::kVertDir, 1);
  pc::OutTextXY(460, 36, "Вверх"_cp);
  pc::SetTextStyle(pc::kDefaultFont, pc::kHorizDir, 2);
  pc::OutTextXY(480, 40, "КВАЛИКС"_cp);
  pc::SetTextStyle(pc::kDefaultFont, pc::kHorizDir, 1);
  // The 256 codes form a 16 by 16 table with cells of 9 pixels: code 65 is in column 1, row 4, at
  // (489, 98).
  for (int c = 0; c < 256; ++c) {
    pc::SetColor(7);
    pc::OutTextXY(480 + (c % 16) * 9, 62 + (c / 16) * 9,
                  pc::ShortString::Char(static_cast<std::uint8_t>(c)));
  }
  const char* names[] = {"Litt", "Sans", "Tscr", "Goth", "Bold", "Trip", "Simp", "Lcom", "Scri"};
  int y = 108;
  for (const char* name : names) {
    // The number returned for the installed font is what SetTextStyle needs to select it.
    const int font = pc::InstallUserFont(pc::ShortString(name));
    pc::SetTextStyle(font, pc::kHorizDir, 4);
    pc::SetColor(15);
    pc::OutTextXY(4, y,
                  pc::ShortString(name).Append(
                      ": The quick fox, Съешь ещё этих мягких французских булок, йЙ"_cp.bytes()));
    // The height is asked for while this font is still selected, so the step to the next line
    // suits the font just drawn.
    y += pc::TextHeight(pc::ShortString()) + 2;
  }
  if (!pc::WriteVisualPagePng(argv[2])) {
    std::fprintf(stderr, "graph_sheet: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
