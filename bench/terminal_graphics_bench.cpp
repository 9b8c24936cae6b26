// One terminal present of a graphics frame, in each form: the visual page
// read from the planes and turned into the terminal's bytes (cells of
// 10 x 20: a sixel image of the page at 1 x 1 in the 800 x 500 area, or
// smoothly scaled to all of it; block characters, whole and as the change
// from the previous frame). The installer's opening picture, drawn from its
// picture file, and the star field. Counters: bytes per frame. The encoders
// alone, ours beside libsixel's, on the same scaled frames.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/picture.h"
#include "graphics/toolkit.h"
#include "platform/display/terminal/graphics_presenter.h"
#include "platform/display/terminal/graphics_sixel.h"
#include "platform/dos/clock.h"
#include "platform/graph/ega.h"
#include "platform/graph/graph.h"
#include "platform/machine.h"
#include "tests/support/libsixel_reference.h"

namespace {

using namespace pc::term;
using pc::PageImage;

void PutPixel(int x, int y, int colour) {
  auto& planes = pc::TheHardware().graph.ega.planes;
  const auto at = static_cast<std::size_t>(y * pc::kBytesPerLine + x / 8);
  const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
  for (std::size_t k = 0; k < 4; ++k) {
    if (colour & (1 << k))
      planes[k][at] |= bit;
    else
      planes[k][at] &= static_cast<std::uint8_t>(~bit);
  }
}

void ClearPage() {
  for (auto& plane : pc::TheHardware().graph.ega.planes) plane.fill(0);
}

// 500 one-pixel stars, as the idle effect draws them; `frame` moves them.
void DrawStars(int frame) {
  ClearPage();
  std::uint32_t seed = 7;
  for (int i = 0; i < 500; ++i) {
    seed = seed * 134775813u + 1u;
    const int x = static_cast<int>(seed % 640u), y = static_cast<int>((seed >> 12) % 350u);
    const int dx = (x - 320) * frame / 60, dy = (y - 175) * frame / 60;
    const int px = x + dx, py = y + dy;
    if (px >= 0 && px < 640 && py >= 0 && py < 350) PutPixel(px, py, i % 3 == 0 ? 15 : 7);
  }
}

// A picture: rings and stripes in all 16 colours, like a drawn title page.
void DrawPicture() {
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      const int dx = x - 320, dy = (y - 175) * 2;
      const int ring = static_cast<int>((dx * dx + dy * dy) / 1600);
      PutPixel(x, y, y > 300 ? (x / 40) % 16 : ring % 16);
    }
}

namespace fs = std::filesystem;

// The installer's opening picture on the page, drawn by LoadPicture in a
// scratch directory that holds the driver marker, the fonts and the file.
void DrawOpeningPicture() {
  const fs::path dir =
      fs::temp_directory_path() / ("kvaliks-graphics-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "EgaVga.Bgi") << "marker";
  for (const auto& e : fs::directory_iterator(KVALIKS_FONT_DIR))
    if (e.path().extension() == ".Chr")
      fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
  fs::copy_file(fs::path(KVALIKS_PICTURE_DIR) / "inst_01.pic", dir / "inst_01.pic",
                fs::copy_options::overwrite_existing);
  const fs::path old_dir = fs::current_path();
  fs::current_path(dir);
  pc::ResetMachine();
  pc::UseVirtualClock(9, 0, 0);
  gfx::InitToolkit();
  gfx::StartGraphics();
  pc::RecordFile file;
  gfx::OpenWithRetry(file, pc::ShortString("inst_01.pic"));
  const std::int16_t result = gfx::LoadPicture(file, 0, 0);
  file.Close();
  fs::current_path(old_dir);
  fs::remove_all(dir);
  if (result != gfx::kPictureDrawn) std::abort();
}

enum class Content { kStars, kRings, kOpening };

void Draw(Content content) {
  pc::ResetMachine();
  if (content == Content::kOpening)
    DrawOpeningPicture();
  else if (content == Content::kRings)
    DrawPicture();
  else
    DrawStars(0);
}

std::array<pc::Rgb, 16> Palette() {
  std::array<pc::Rgb, 16> p{};
  for (int i = 0; i < 16; ++i) p[static_cast<std::size_t>(i)] = pc::PaletteRgb(i);
  return p;
}

GraphicsPresenter Presenter(GraphicsKind kind, GraphicsScale scale = GraphicsScale::kExact) {
  GraphicsPresenter p;
  GraphicsPresenter::Terminal t;
  t.kind = kind;
  t.scale = scale;
  t.answers_queries = true;
  p.SetTerminal(t);
  p.SetWindow(80, 25, 10, 20);
  return p;
}

void Whole(benchmark::State& state, GraphicsKind kind, Content content,
           GraphicsScale scale = GraphicsScale::kExact) {
  Draw(content);
  GraphicsPresenter p = Presenter(kind, scale);
  const auto palette = Palette();
  std::size_t bytes = 0;
  std::uint64_t generation = 0;
  for (auto _ : state) {
    p.Invalidate();
    const std::string out =
        p.Frame(pc::ReadVisualPage(), palette, ++generation, GraphicsPresenter::Clock::now());
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Frames of moving stars one after another: the blocks send the cells that
// changed, the sixel image is whole every time.
void Moving(benchmark::State& state, GraphicsKind kind) {
  pc::ResetMachine();
  GraphicsPresenter p = Presenter(kind);
  const auto palette = Palette();
  std::size_t bytes = 0, frames = 0;
  std::uint64_t generation = 0;
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DrawStars(++frame % 30);
    state.ResumeTiming();
    const std::string out =
        p.Frame(pc::ReadVisualPage(), palette, ++generation, GraphicsPresenter::Clock::now());
    bytes += out.size();
    ++frames;
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(frames);
}

BENCHMARK_CAPTURE(Whole, sixel_opening, GraphicsKind::kSixel, Content::kOpening)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Whole, sixel_opening_smooth, GraphicsKind::kSixel, Content::kOpening,
                  GraphicsScale::kSmooth)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Whole, sixel_stars, GraphicsKind::kSixel, Content::kStars)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Whole, sixel_rings, GraphicsKind::kSixel, Content::kRings)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Whole, blocks_opening, GraphicsKind::kBlocks, Content::kOpening)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Whole, blocks_stars, GraphicsKind::kBlocks, Content::kStars)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Whole, blocks_rings, GraphicsKind::kBlocks, Content::kRings)
    ->Unit(benchmark::kMillisecond);

// The opening picture with one pixel changed frame after frame, in turn on
// two page rows far apart: a sixel frame of the changed bands.
void Changed(benchmark::State& state, GraphicsScale scale) {
  Draw(Content::kOpening);
  GraphicsPresenter p = Presenter(GraphicsKind::kSixel, scale);
  const auto palette = Palette();
  std::uint64_t generation = 0;
  auto now = GraphicsPresenter::Clock::now();
  p.Frame(pc::ReadVisualPage(), palette, ++generation, now);
  std::size_t bytes = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int row = generation % 2 ? 40 : 300;
    PutPixel(static_cast<int>(generation % 640), row, static_cast<int>(generation % 16));
    state.ResumeTiming();
    p.OnReply();
    now += std::chrono::seconds(1);  // past the pacing
    const std::string out = p.Frame(pc::ReadVisualPage(), palette, ++generation, now);
    bytes += out.size();
    ++frames;
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK_CAPTURE(Changed, sixel_opening, GraphicsScale::kExact)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Changed, sixel_opening_smooth, GraphicsScale::kSmooth)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Moving, sixel_stars, GraphicsKind::kSixel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Moving, blocks_stars, GraphicsKind::kBlocks)->Unit(benchmark::kMillisecond);

// One 800 x 480 image of the already scaled page, by each encoder.
void Encoder(benchmark::State& state, bool ours, bool picture) {
  pc::ResetMachine();
  if (picture)
    DrawPicture();
  else
    DrawStars(0);
  const PageImage scaled = ScalePage(pc::ReadVisualPage(), 800, 480);
  const auto palette = Palette();
  SixelEncoder encoder;
  std::size_t bytes = 0;
  for (auto _ : state) {
    if (ours) {
      const std::string out = encoder.Encode(scaled, palette, false);
      bytes = out.size();
      benchmark::DoNotOptimize(out.data());
    } else {
      const std::string out = testsupport::EncodeSixelWithLibsixel(scaled, palette);
      bytes = out.size();
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(Encoder, ours_picture, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encoder, libsixel_picture, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encoder, ours_stars, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encoder, libsixel_stars, false, false)->Unit(benchmark::kMillisecond);

void Scale(benchmark::State& state) {
  pc::ResetMachine();
  DrawPicture();
  const PageImage page = pc::ReadVisualPage();
  PageImage scaled;
  for (auto _ : state) {
    ScalePageInto(page, 800, 480, scaled);
    benchmark::DoNotOptimize(scaled.pixels.data());
  }
}
BENCHMARK(Scale)->Unit(benchmark::kMillisecond);

void ReadPage(benchmark::State& state) {
  pc::ResetMachine();
  DrawPicture();
  for (auto _ : state) benchmark::DoNotOptimize(pc::ReadVisualPage().pixels.data());
}
BENCHMARK(ReadPage)->Unit(benchmark::kMillisecond);

// The forms that place one PNG at a cell: the kitty graphics protocol and
// inline images, the opening picture whole (exact and, for kitty, smooth),
// and the star field whole and moving.
BENCHMARK_CAPTURE(Whole, kitty_opening, GraphicsKind::kKitty, Content::kOpening)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Whole, kitty_opening_smooth, GraphicsKind::kKitty, Content::kOpening,
                  GraphicsScale::kSmooth)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Whole, inline_opening, GraphicsKind::kInline, Content::kOpening)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Whole, kitty_stars, GraphicsKind::kKitty, Content::kStars)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Moving, kitty_stars, GraphicsKind::kKitty)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
