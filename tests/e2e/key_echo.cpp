// A small program of the platform layer for the end-to-end tests and the
// benchmarks: it shows every CP866 glyph and the colours, then reports each
// key and mouse button change it reads, as a DOS program would see them.
//
//   key_echo [cursor=START,END] [leave] [exit=N] [runerror=N] [menu] [farewell]
//
// Screen: row 1 title; rows 2-5 the 256 glyphs, 64 a row; row 6 the 16 inks
// on black (columns 1-16) and white on the 8 papers (17-24), a blinking cell
// at column 30; row 10 "c=C" (character key) or "x=S" (extended key, scan
// code S) with the count "#NNN" at column 20, right of it, so that a report
// is complete once its count is on the screen; rows 12-19 a log of "mouse #NNN b=B cell=C,R".
// Ctrl-D ends it; with "leave" it writes a last message in row 20 first; with "exit=N" it ends with
// that code. "menu" shows a ten-item menu instead (Up and Down move the highlight), polling as the
// programs' menus do. "farewell" leaves kFarewell as the words for after its end, from the start
// on, so that every way out shows them.
#include <cstdio>
#include <string>

#include "platform/cp866.h"
#include "platform/dos/exit_text.h"
#include "platform/dos/system.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/runner/program.h"
#include "platform/text/console.h"
#include "platform/text/video.h"

namespace {

using pc::CellOffset;
using pc::PokeVideo;

void Put(int column, int row, std::string_view ascii, std::uint8_t attr) {
  for (char c : ascii) {
    if (column > 80) break;
    PokeVideo(CellOffset(column, row), static_cast<std::uint8_t>(c));
    PokeVideo(CellOffset(column, row) + 1, attr);
    ++column;
  }
}

void Blank(int row) {
  Put(1, row, std::string(80, ' '), 0x07);
}

std::string Arg(int i) {
  pc::ShortString s = pc::ParamStr(i);
  return std::string(s.bytes());
}

constexpr const char* kFarewell = "key_echo: слова после конца\nsecond line\n";

struct Options {
  bool leave = false, menu = false, farewell = false;
  int exit_code = 0;
  int run_error = 0;
  int cursor_start = 6, cursor_end = 7;
};

Options ReadOptions() {
  Options o;
  for (int i = 1; i <= pc::ParamCount(); ++i) {
    std::string a = Arg(i);
    if (a == "leave") o.leave = true;
    if (a == "menu") o.menu = true;
    if (a == "farewell") o.farewell = true;
    if (a.rfind("exit=", 0) == 0) o.exit_code = std::stoi(a.substr(5));
    if (a.rfind("runerror=", 0) == 0) o.run_error = std::stoi(a.substr(9));
    if (a.rfind("cursor=", 0) == 0)
      std::sscanf(a.c_str() + 7, "%d,%d", &o.cursor_start, &o.cursor_end);
  }
  return o;
}

void DrawMenuItem(int i, bool selected) {
  char text[32];
  std::snprintf(text, sizeof text, "  Item number %-2d    ", i + 1);
  Put(30, 5 + i, text, selected ? 0x70 : 0x1F);
}

void RunMenu() {
  Put(1, 1, "menu ready", 0x0F);
  int selected = 0;
  for (int i = 0; i < 10; ++i) DrawMenuItem(i, i == selected);
  for (;;) {
    // One poll as a menu does it: the keyboard, then the mouse.
    if (pc::KeyPressed()) {
      std::uint8_t c = pc::ReadKey();
      if (c == 4) return;
      if (c == 0) {
        std::uint8_t s = pc::ReadKey();
        int next = s == 80 ? (selected + 1) % 10 : s == 72 ? (selected + 9) % 10 : selected;
        if (next != selected) {
          DrawMenuItem(selected, false);
          DrawMenuItem(next, true);
          selected = next;
        }
      }
    }
    pc::MouseDriverQuery();
  }
}

void RunEcho() {
  Put(1, 1, "key_echo ready", 0x1F);
  for (int i = 0; i < 256; ++i) {
    const int column = 1 + i % 64, row = 2 + i / 64;
    PokeVideo(CellOffset(column, row), static_cast<std::uint8_t>(i));
    PokeVideo(CellOffset(column, row) + 1, 0x07);
  }
  for (int ink = 0; ink < 16; ++ink) Put(1 + ink, 6, "#", static_cast<std::uint8_t>(ink));
  for (int paper = 0; paper < 8; ++paper)
    Put(17 + paper, 6, "#", static_cast<std::uint8_t>(paper << 4 | 0x0F));
  Put(30, 6, "B", 0x8E);
  Put(1, 25, "Ctrl-D ends", 0x07);
  int keys = 0, clicks = 0;
  unsigned last_buttons = 0;
  for (;;) {
    if (pc::KeyPressed()) {
      std::uint8_t c = pc::ReadKey();
      char line[16], tag[8];
      if (c == 0) {
        std::snprintf(line, sizeof line, "x=%d", pc::ReadKey());
      } else {
        std::snprintf(line, sizeof line, "c=%d", c);
      }
      std::snprintf(tag, sizeof tag, "#%03d", ++keys % 1000);
      Blank(10);
      Put(1, 10, line, 0x07);
      Put(20, 10, tag, 0x07);
      if (c == 4) return;
    }
    pc::MouseQueryResult q = pc::MouseDriverQuery();
    if (q.bx != last_buttons) {
      last_buttons = q.bx;
      char line[48];
      std::snprintf(line, sizeof line, "mouse #%03d b=%u cell=%d,%d", ++clicks % 1000, q.bx,
                    q.cx / 8 + 1, q.dx / 8 + 1);
      const int row = 12 + (clicks - 1) % 8;  // a log, so a quick press and release both stay
      Blank(row);
      Put(1, row, line, 0x07);
    }
  }
}

void KeyEchoMain() {
  const Options o = ReadOptions();
  pc::SetCtrlBreakCheck(false);
  pc::ConsoleTextMode();
  pc::BiosSetCursorType(static_cast<std::uint8_t>(o.cursor_start),
                        static_cast<std::uint8_t>(o.cursor_end));
  pc::BiosSetCursorPosition(23, 0);
  if (pc::MouseDriverReset().ax != 0) pc::MouseDriverShow();
  if (o.farewell) pc::SetExitText(kFarewell);
  if (o.menu) {
    RunMenu();
  } else {
    RunEcho();
  }
  // As the programs do: the screen as it was at the start, the pointer hidden.
  pc::MouseDriverHide();
  pc::ConsoleClear();
  if (o.leave) Put(1, 20, "Goodbye: this line stays.", 0x07);
  if (o.run_error) pc::RunError(o.run_error);
  pc::Halt(o.exit_code);
}

}  // namespace

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, KeyEchoMain);
}
