// A small program of the platform layer for the end-to-end tests and the
// benchmarks of graphics in the terminal. Needs EgaVga.Bgi in its directory.
//
// Text screen: row 1 "graph_show ready", rows 2-19 coloured lines that must
// come back unchanged after graphics. Keys:
//   g  graphics: the top left quarter red (4), the bottom right one yellow
//      (14), a white line across at y = 100; keys typed meanwhile and the
//      pixel of each left press are kept; t takes the mouse changes still
//      queued and goes back to text, shows them in
//      row 20 ("keys: ..."), 21 ("mouse: X,Y ...") and the frame count in 22
//   a  animation: a white bar moves one cell right every frame, Delay(10)
//      between frames, until a key, which is discarded; then as t
//   s  the idle effect's way: 500 one-pixel stars moving outwards, frames
//      without a delay, each ending with a keyboard test, until a key
//   q  ends the program
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/dos/clock.h"
#include "platform/graph/graph.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/runner/graphics_program.h"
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

void Line(int row, const std::string& text) {
  Put(1, row, std::string(80, ' '), 0x07);
  Put(1, row, text, 0x0F);
}

bool StartGraph() {
  int driver = pc::kDetect, mode = 0;
  pc::InitGraph(driver, mode, pc::ShortString());
  return pc::GraphResult() == pc::kGrOk;
}

struct Log {
  std::string keys;
  std::string mouse;
  int frames = 0;
  bool was_down = false;

  void Poll() {
    const pc::MouseQueryResult q = pc::MouseDriverQuery();
    const bool down = (q.bx & 1) != 0;
    if (down && !was_down) mouse += std::to_string(q.cx) + "," + std::to_string(q.dx) + " ";
    was_down = down;
  }
  void Show() const {
    Line(20, "keys: " + keys);
    Line(21, "mouse: " + mouse);
    Line(22, "frames=" + std::to_string(frames));
  }
};

void Still(Log& log) {
  pc::SetFillStyle(pc::kSolidFill, 4);
  pc::Bar(0, 0, 319, 174);
  pc::SetFillStyle(pc::kSolidFill, 14);
  pc::Bar(320, 175, 639, 349);
  pc::SetColor(15);
  pc::Line(0, 100, 639, 100);
  log.frames = 1;
  for (;;) {
    log.Poll();
    if (!pc::KeyPressed()) continue;
    const std::uint8_t k = pc::ReadKey();
    if (k == 't') {
      // The driver applies one queued change a poll: take what is still queued.
      for (int i = 0; i < 64 && !pc::TheHardware().mouse.queue.empty(); ++i) {
        pc::KeyPressed();
        log.Poll();
      }
      return;
    }
    log.keys += static_cast<char>(k);
  }
}

void Moving(Log& log) {
  while (!pc::KeyPressed()) {
    pc::ClearDevice();
    const int x = (log.frames * 8) % 640;
    pc::SetFillStyle(pc::kSolidFill, 15);
    pc::Bar(x, 100, x + 7, 250);
    ++log.frames;
    pc::Delay(10);
  }
  pc::ReadKey();
}

void Stars(Log& log) {
  struct Star {
    int x, y;
  };
  std::vector<Star> stars(500);
  std::uint32_t seed = 1;
  auto random = [&](int n) {
    seed = seed * 134775813u + 1u;
    return static_cast<int>((std::uint64_t{seed} * static_cast<std::uint32_t>(n)) >> 32);
  };
  for (Star& s : stars) s = {random(640), random(350)};
  do {
    pc::ClearDevice();
    for (Star& s : stars) {
      s.x += (s.x - 320) / 15 + random(4);
      s.y += (s.y - 175) / 15 + random(4);
      if (s.x < 0 || s.x > 639 || s.y < 0 || s.y > 349) s = {random(640), random(350)};
      pc::PutPixel(s.x, s.y, 15);
    }
    ++log.frames;
  } while (!pc::KeyPressed());
  pc::ReadKey();
}

}  // namespace

void GraphShowMain() {
  Line(1, "graph_show ready");
  for (int r = 2; r <= 19; ++r) {
    char text[64];
    std::snprintf(text, sizeof text, "line %02d of the text screen, to come back intact", r);
    Put(3, r, text, static_cast<std::uint8_t>(0x10 * (r % 8) + (15 - r % 16)));
  }
  for (;;) {
    const std::uint8_t k = pc::ReadKey();
    if (k == 'q' || k == 4) return;
    if (k != 'g' && k != 'a' && k != 's') continue;
    if (!StartGraph()) {
      Line(20, "no graphics");
      continue;
    }
    Log log;
    if (k == 'g') Still(log);
    if (k == 'a') Moving(log);
    if (k == 's') Stars(log);
    pc::CloseGraph();
    log.Show();
  }
}

int main(int argc, char** argv) {
  return pc::RunGraphicsProgram(argc, argv, GraphShowMain);
}
