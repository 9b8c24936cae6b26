// A short look at the text screen layer: background, frames of each style,
// colours, Cyrillic and the PC glyphs. Any key ends it.
#include "platform/input/keyboard.h"
#include "platform/program.h"
#include "tui/screen.h"

namespace {
using namespace tui;

void Demo() {
  InitTextUi();
  ShowCursor(false);
  SetInk(7);
  SetPaper(0);
  FillCharRect(0xB1, 1, 2, 80, 24);
  SetInk(15);
  WriteAt(" КВАЛИКС: экран 80 x 25, кодовая страница 866 "_cp, 1, 1);
  SetPaper(1);
  SetInk(15);
  FillCharRect(' ', 6, 4, 36, 10);
  DrawLineFrame(1, 6, 4, 36, 10);
  WriteAt(" Двойная рамка "_cp, 14, 4);
  WriteAt("► Копировать ◄"_cp, 14, 7);
  SetPaper(4);
  FillCharRect(' ', 44, 4, 74, 10);
  DrawLineFrame(2, 44, 4, 74, 10);
  WriteAt(" Одинарная рамка "_cp, 51, 4);
  WriteAt("░▒▓█ ☺☻♥♦♣♠ ↑↓→←"_cp, 50, 7);
  SetPaper(0);
  SetInk(14);
  DrawCharFrame('*', 6, 13, 74, 19);
  for (int ink = 0; ink < 16; ++ink) {
    SetInk(static_cast<std::uint8_t>(ink));
    SetPaper(static_cast<std::uint8_t>(ink == 0 ? 7 : 0));
    WriteAt(IntToText(ink) + " "_cp, 9 + ink * 4, 16);
  }
  PaintAttrRun(1, 20, 7, 6, 0, 7);
  SetPaper(0);
  SetInk(15);
  WriteAt("      Нажмите любую клавишу"_cp, 1, 25);
  pc::ReadKey();
  ShowCursor(true);
}

}  // namespace

int main(int argc, char** argv) { return pc::RunProgram(argc, argv, Demo); }
