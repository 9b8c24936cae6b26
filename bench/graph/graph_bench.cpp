// Speed of the graphics library's heavy calls on the machine model.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/graph/graph.h"
#include "platform/machine.h"

namespace {

using pc::operator""_cp;

// Graphics started in a scratch directory holding the driver marker and the
// fonts.
class Graphics {
 public:
  Graphics() {
    pc::ResetMachine();
    dir_ = std::filesystem::temp_directory_path() /
           ("kvaliks-graph-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "EgaVga.Bgi") << "marker";
    for (const char* f : {"Sans.Chr", "Litt.Chr"})
      std::filesystem::copy_file(std::filesystem::path(KVALIKS_FONT_DIR) / f, dir_ / f,
                                 std::filesystem::copy_options::overwrite_existing);
    int driver = pc::kDetect, mode = 0;
    pc::InitGraph(driver, mode, pc::ShortString(dir_.string()));
  }
  ~Graphics() {
    pc::CloseGraph();
    std::filesystem::remove_all(dir_);
  }
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

 private:
  std::filesystem::path dir_;
};

void BM_FloodFillWholePage(benchmark::State& state) {
  Graphics g;
  pc::SetFillStyle(static_cast<int>(state.range(0)), 14);
  for (auto _ : state) {
    pc::FloodFill(320, 175, 15);  // nothing of colour 15: the whole page
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloodFillWholePage)->Arg(pc::kSolidFill)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_TenThousandLines(benchmark::State& state) {
  Graphics g;
  pc::SetLineStyle(static_cast<int>(state.range(0)), 0, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      pc::SetColor(i & 15);
      pc::Line((i * 37) % 640, (i * 11) % 350, (i * 53 + 200) % 640, (i * 29 + 100) % 350);
    }
  }
}
BENCHMARK(BM_TenThousandLines)
    ->Args({pc::kSolidLn, 1})
    ->Args({pc::kDottedLn, 3})
    ->Unit(benchmark::kMillisecond);

void BM_ThousandTexts(benchmark::State& state) {
  Graphics g;
  const int font = state.range(0) == 0 ? 0 : pc::InstallUserFont("Sans"_cp);
  pc::SetTextStyle(font, pc::kHorizDir, font == 0 ? 1 : 4);
  const auto text = "Установка КВАЛИКС 1994"_cp;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) pc::OutTextXY((i * 7) % 400, (i * 13) % 320, text);
  }
}
BENCHMARK(BM_ThousandTexts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Hostile shapes, as a damaged or crafted picture file can ask for them.

// Lines of full 16-bit length across the screen (a rotated arc of radius
// 32,767 whose segments cross the coordinates' wrap), dashed and thick.
void BM_FullLengthLines(benchmark::State& state) {
  Graphics g;
  pc::SetLineStyle(pc::kUserBitLn, 0xF0F0, pc::kThickWidth);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      pc::SetColor(1 + i % 15);
      pc::Line(-32768 + 65 * i, -32768, 32767 - 65 * i, 32767);
    }
  }
  state.counters["lines_per_s"] =
      benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullLengthLines)->Unit(benchmark::kMillisecond);

// 100 arcs of radius 65,535 (thickness 1 or 3) around points of the screen.
void BM_LargestArcs(benchmark::State& state) {
  Graphics g;
  pc::SetLineStyle(pc::kSolidLn, 0, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i)
      pc::Ellipse((i * 37) % 640, (i * 11) % 350, i * 7, i * 7 + 200, 65535, i % 2 ? 65535 : 33000);
  }
}
BENCHMARK(BM_LargestArcs)->Arg(pc::kNormWidth)->Arg(pc::kThickWidth)->Unit(benchmark::kMillisecond);

// 100 sectors of radius 65,535 over the whole screen, in a hatch.
void BM_LargestSectors(benchmark::State& state) {
  Graphics g;
  pc::SetFillStyle(7, 14);
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i)
      pc::Sector((i * 37) % 640, (i * 11) % 350, i * 7, i * 7 + 200, 65535, i % 2 ? 65535 : 30000);
  }
}
BENCHMARK(BM_LargestSectors)->Unit(benchmark::kMillisecond);

// 100 filled ellipses of radius 65,535 or 40,000 centred near the screen.
void BM_LargestFilledEllipses(benchmark::State& state) {
  Graphics g;
  pc::SetFillStyle(9, 3);
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i)
      pc::FillEllipse((i * 370) % 4000 - 2000, (i * 110) % 4000 - 2000, i % 2 ? 65535 : 40000,
                      i % 3 ? 65535 : 20000);
  }
}
BENCHMARK(BM_LargestFilledEllipses)->Unit(benchmark::kMillisecond);

// 500 flood fills of small boxes, as in a picture of many filled shapes.
void BM_SmallFloodFills(benchmark::State& state) {
  Graphics g;
  pc::SetColor(15);
  for (int i = 0; i < 500; ++i) {
    const int x = (i % 25) * 25, y = (i / 25) * 17;
    pc::Rectangle(x, y, x + 20, y + 12);
  }
  for (auto _ : state) {
    for (int i = 0; i < 500; ++i) {
      pc::SetFillStyle(1 + i % 11, 1 + i % 14);
      pc::FloodFill((i % 25) * 25 + 10, (i / 25) * 17 + 6, 15);
    }
  }
}
BENCHMARK(BM_SmallFloodFills)->Unit(benchmark::kMillisecond);

// 100 texts of 255 characters: the built-in font at size 10, a stroked font
// at the largest user size.
void BM_HugeTexts(benchmark::State& state) {
  Graphics g;
  const bool stroked = state.range(0) != 0;
  if (stroked) {
    pc::SetTextStyle(pc::InstallUserFont("Sans"_cp), pc::kHorizDir, 0);
    pc::SetUserCharSize(65535, 1, 65535, 1);
  } else {
    pc::SetTextStyle(pc::kDefaultFont, pc::kHorizDir, 10);
  }
  std::string chars;
  for (int i = 0; i < 255; ++i) chars += static_cast<char>(i);
  const pc::ShortString text(chars);
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) pc::OutTextXY(-(i * 97) % 2000, (i * 13) % 320, text);
  }
}
BENCHMARK(BM_HugeTexts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
