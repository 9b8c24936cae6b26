// Speed of the graphics library's heavy calls on the machine model.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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

}  // namespace

BENCHMARK_MAIN();
