// Cost of the terminal front-end's work per input byte and per present.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/display/terminal/input_decoder.h"
#include "platform/display/terminal/text_frame.h"
#include "platform/machine.h"

namespace {

// Typing and pasting: letters, Cyrillic, cursor keys, function keys, clicks.
std::string MixedInput() {
  std::string s;
  for (int i = 0; i < 64; ++i) {
    s += "abc Привет \x1b[A\x1bOP\x1b[1;5D\x1b[15~\r";
    s += "\x1b[<0;10;5M\x1b[<0;10;5m";
  }
  return s;
}

void BM_DecodeMixedInput(benchmark::State& state) {
  const std::string input = MixedInput();
  pc::term::KeyDecoder decoder;
  std::vector<pc::term::InputEvent> out;
  for (auto _ : state) {
    out.clear();
    decoder.Feed(std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_DecodeMixedInput);

// The per-present work before ncurses: composing the page and comparing it
// with what is shown.
void BM_ComposeAndCompareFrame(benchmark::State& state) {
  pc::ResetMachine();
  pc::term::TextFrame shown = pc::term::ComposeTextFrame(pc::FrameOf(pc::TheHardware()));
  for (auto _ : state) {
    pc::TheHardware().video[160 * 12 + 40] ^= 1;
    pc::term::TextFrame now = pc::term::ComposeTextFrame(pc::FrameOf(pc::TheHardware()));
    int changed = 0;
    for (std::size_t i = 0; i < now.cells.size(); ++i) changed += now.cells[i] != shown.cells[i];
    benchmark::DoNotOptimize(changed);
    shown = now;
  }
}
BENCHMARK(BM_ComposeAndCompareFrame);

}  // namespace

BENCHMARK_MAIN();
