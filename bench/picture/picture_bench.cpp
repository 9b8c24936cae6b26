// Time to open and draw a picture file with LoadPicture on a page of the
// machine model: a picture of 5,000 mixed records (every record kind, flood
// fills of small boxes and texts in three fonts among them), and the
// installer's opening picture.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/picture/mixed_picture.h"
#include "graphics/picture.h"
#include "graphics/toolkit.h"
#include "platform/dos/clock.h"
#include "platform/graph/graph.h"
#include "platform/machine.h"
#include "tools/picture/picture_text.h"

namespace {

namespace fs = std::filesystem;

// Graphics mode 1 on a fresh machine in a scratch directory that holds the
// driver marker, the fonts and the picture files.
class Machine {
 public:
  Machine() {
    dir_ = fs::temp_directory_path() / ("kvaliks-picture-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "EgaVga.Bgi") << "marker";
    for (const auto& e : fs::directory_iterator(KVALIKS_FONT_DIR))
      if (e.path().extension() == ".Chr")
        fs::copy_file(e.path(), dir_ / e.path().filename(), fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(KVALIKS_PICTURE_DIR) / "inst_01.pic", dir_ / "inst_01.pic",
                  fs::copy_options::overwrite_existing);
    for (bool fills : {true, false}) {
      const pictext::CompileResult mixed = pictext::CompilePicture(bench::MixedPicture(500, fills));
      if (!mixed.ok) std::abort();
      std::ofstream(dir_ / (fills ? "mixed.pic" : "nofills.pic"), std::ios::binary)
          .write(reinterpret_cast<const char*>(mixed.bytes.data()),
                 static_cast<std::streamsize>(mixed.bytes.size()));
    }
    old_dir_ = fs::current_path();
    fs::current_path(dir_);

    pc::ResetMachine();
    pc::UseVirtualClock(9, 0, 0);
    gfx::InitToolkit();
    gfx::StartGraphics();
    gfx::SetTextFont(1, 0, 1, 1);
  }
  ~Machine() {
    pc::CloseGraph();
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
  }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

 private:
  fs::path dir_, old_dir_;
};

void Draw(benchmark::State& state, const char* name, int records) {
  Machine m;
  std::int16_t result = 0;
  for (auto _ : state) {
    pc::ClearDevice();
    pc::RecordFile file;
    gfx::OpenWithRetry(file, pc::ShortString(name));
    result = gfx::LoadPicture(file, 0, 0);
    file.Close();
    benchmark::DoNotOptimize(result);
  }
  if (result != gfx::kPictureDrawn) state.SkipWithError("the picture did not load");
  // Records drawn a second (the inverse is the time per record).
  state.counters["records_per_s"] = benchmark::Counter(
      static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MixedPicture5000Records(benchmark::State& state) {
  Draw(state, "mixed.pic", 5000);
}
BENCHMARK(BM_MixedPicture5000Records)->Unit(benchmark::kMillisecond);

// The same picture with each flood fill replaced by a colour record: what the
// 500 fills cost is the difference.
void BM_MixedPicture5000RecordsWithoutFills(benchmark::State& state) {
  Draw(state, "nofills.pic", 5000);
}
BENCHMARK(BM_MixedPicture5000RecordsWithoutFills)->Unit(benchmark::kMillisecond);

void BM_InstallerPicture(benchmark::State& state) {
  Draw(state, "inst_01.pic", 115);
}
BENCHMARK(BM_InstallerPicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
